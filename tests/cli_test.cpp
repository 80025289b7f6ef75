/*
 * Tests kelo-cli in-process through RunCli, with string streams standing in for standard output
 * and error. The main table pairs each argument list with an expected exit code, the whole of
 * standard output, and error fragments that must each appear exactly once; arguments starting with
 * "@" are first expanded to the fixture folder. Further suites check several other behaviours:
 * usage lines for wrong arguments, the help and version text, problems check finds in bases
 * written on the fly, and off-scale ratings stopping every command that reads the grid. One test
 * uses the testOnlyCheckBetweenFiles hook to start a save in the middle of check and records the
 * order of events under a mutex.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"
#include "model/BaseFiles.h"
#include "model/KnowledgeBase.h"

namespace kelo {
namespace {

// The trailing slash lets Expand append a bare file name directly.
const std::string kData = std::string(KELO_TEST_DATA) + "/cli/";

// One row of the main table; an exitCode of 0 also requires standard error to be empty (see
// ExitCodeAndOutput).
struct CliCase {
  const char* label;
  std::vector<std::string> args;  // "@" at the start of an argument stands for the fixture folder
  int exitCode;
  const char* out;                   // the whole of standard output
  std::vector<std::string> errParts;  // fragments standard error must hold, each once
};

// Lets gtest print a parameter by its label in test names and failure messages instead of dumping
// its bytes.
std::ostream& operator<<(std::ostream& os, const CliCase& c) { return os << c.label; }

// Only the first character is examined: "@zdrava.tab" becomes kData + "zdrava.tab", while an empty
// argument or one with '@' elsewhere passes through unchanged.
std::string Expand(const std::string& arg) { return !arg.empty() && arg[0] == '@' ? kData + arg.substr(1) : arg; }

// Counts non-overlapping matches, because each search resumes just past the previous match:
// Count("aaaa", "aa") is 2, not 3.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The whole expected output of show for zdrava.tab: one "O" line per object, then one "K" line per
// construct with its two poles, all tab-separated. Its 3 objects and 2 constructs agree with the
// counts that check_sound expects.
constexpr const char* kSoundShow =
    "O\tBrno\n"
    "O\tČeské Budějovice\n"
    "O\tOstrava\n"
    "K\tčisté\tšpinavé\n"
    "K\tvelké\tmalé\n";

// Exit codes in the table: 0 for success, 1 for a base that fails to load or check, 2 for an
// argument error, which also prints "Použití:". Fragments must occur exactly once, so a problem
// reported twice fails its case as surely as one not reported at all.
const CliCase kCases[] = {
    {"show_sound", {"show", "@zdrava.tab"}, 0, kSoundShow, {}},
    {"check_sound",
     {"check", "@zdrava.tab"},
     0,
     "Báze znalostí je v pořádku. Počet objektů: 3, počet konstruktů: 2, počet konzultací: 1.\n",
     {}},
    {"check_bad_values_all_reported",
     {"check", "@spatna_hodnota.tab"},
     1,
     "",
     {"spatna_hodnota.tab, řádek 1: hodnota 1: '5x'", "spatna_hodnota.tab, řádek 2: hodnota 2: ''"}},
    {"show_bad_value", {"show", "@spatna_hodnota.tab"}, 1, "", {"spatna_hodnota.tab, řádek 1:"}},
    {"check_rating_off_scale",
     {"check", "@mimo_rozsah.tab"},
     1,
     "",
     {"mimo_rozsah.tab, řádek 2: hodnota 2: hodnocení 150 je mimo rozsah"}},
    {"check_short_line",
     {"check", "@kratky_radek.tab"},
     1,
     "",
     {"kratky_radek.tab, řádek 2: očekáváno hodnocení 3 objektů, řádek jich má 2"}},
    {"check_missing_object_file", {"check", "@bez_objektu.tab"}, 1, "", {"Cannot open file", "bez_objektu.O"}},
    {"show_missing_object_file", {"show", "@bez_objektu.tab"}, 1, "", {"bez_objektu.O"}},
    {"check_missing_grid", {"check", "@neni.tab"}, 1, "", {"Cannot open file"}},
    {"check_malformed_consultations", {"check", "@vadna_kon.tab"}, 1, "", {"vadna_kon.kon, řádek 2"}},
    {"check_consultation_values_off_scale",
     {"check", "@kon_mimo.tab"},
     1,
     "",
     {"kon_mimo.kon, řádek 2: váha 2: 70", "kon_mimo.kon, řádek 3: přání 2: -300"}},
    {"check_grid_and_consultations_both_reported",
     {"check", "@vse_spatne.tab"},
     1,
     "",
     {"vse_spatne.tab, řádek 1", "vse_spatne.kon, řádek 3"}},
    {"no_arguments", {}, 2, "", {"chybí příkaz", "Použití:", "kelo-cli show SOUBOR.tab"}},
    {"unknown_command", {"list", "@zdrava.tab"}, 2, "", {"neznámý příkaz 'list'", "Použití:", "kelo-cli --version"}},
    {"help_with_an_argument", {"--help", "show"}, 2, "", {"neznámý příkaz '--help'"}},
    {"missing_file_argument", {"show"}, 2, "", {"Použití: kelo-cli show SOUBOR.tab"}},
    {"too_many_arguments", {"check", "@zdrava.tab", "@zdrava.tab"}, 2, "", {"Použití: kelo-cli check SOUBOR.tab"}},
};

class CliTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliTest, ExitCodeAndOutput) {
  const CliCase& c = GetParam();
  std::vector<std::string> args;
  // Arguments are expanded one by one, so the table does not depend on where the test data lives.
  for (const auto& arg : c.args) args.push_back(Expand(arg));
  std::ostringstream out, err;
  // Appending err.str() puts the CLI's own explanation into the failure message when the exit code
  // differs.
  EXPECT_EQ(RunCli(args, out, err), c.exitCode) << err.str();
  EXPECT_EQ(out.str(), c.out);
  // Only a successful run is held to an empty standard error; for failing runs the errParts
  // fragments are checked instead.
  if (c.exitCode == 0) {
    EXPECT_EQ(err.str(), "");
  }
  // Counting rather than a plain find makes a duplicated message fail as well.
  for (const auto& part : c.errParts) EXPECT_EQ(Count(err.str(), part), 1u) << part << "\nin:\n" << err.str();
}

// Each label becomes a test name, so labels must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CliTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A save that comes while `check` is between the grid and its other files
// waits until check has read them all: check reports one state of the base,
// never the grid of one save and the consultations of the next.
TEST(CliCheckLock, ASaveWaitsUntilCheckHasReadItsLastFile) {
  namespace fs = std::filesystem;
  // MakeScratchFolder returns an empty path when it fails, which the next line turns into a fatal
  // failure.
  const fs::path dir = testing::MakeScratchFolder("kelo-check-lock");
  ASSERT_FALSE(dir.empty());
  // The copies keep the shared fixtures untouched when the saver thread rewrites the base.
  for (const char* name : {"zdrava.tab", "zdrava.O", "zdrava.kon"}) fs::copy_file(kData + name, dir / name);
  const fs::path grid = dir / "zdrava.tab";
  KnowledgeBase base;
  // The base is loaded first so that the concurrent save writes a valid state of the same files.
  ASSERT_TRUE(LoadBase(grid, base));

  std::mutex mutex;
  std::condition_variable saved;
  std::vector<std::string> events;
  // Called from both the saver thread and the main thread; every event is appended under the
  // mutex, and each one wakes the waits inside pause.
  const auto record = [&](const char* event) {
    const std::lock_guard<std::mutex> lock(mutex);
    events.emplace_back(event);
    saved.notify_all();
  };
  std::thread saver;
  // Static so that the captureless lambda given to the hook can reach it. It is reset to nullptr
  // after the join, so that references to this frame's locals do not outlive them.
  static std::function<void()> pause;
  pause = [&] {
    // Runs while check sits in the hook between files, so the save is attempted mid-check.
    saver = std::thread([&] {
      record("save started");
      EXPECT_TRUE(SaveBase(base, grid));
      record("save done");
    });
    // Not a timing assertion: a save that did not wait is seen at once, and
    // one that waits (as it should) only makes this pause last.
    std::unique_lock<std::mutex> lock(mutex);
    // First ensures the saver has begun ("save started") before check is allowed to continue.
    saved.wait(lock, [&] { return !events.empty(); });
    // If the save waits for check, the two seconds run out and check resumes. If the save does not
    // wait, "save done" arrives early and the expected order below fails.
    saved.wait_for(lock, std::chrono::seconds(2), [&] { return events.size() == 2; });
  };
  testOnlyCheckBetweenFiles = [] { pause(); };
  std::ostringstream out, err;
  const int code = RunCli({"check", grid.string()}, out, err);
  // Recorded after RunCli returns; with a save that waits, it falls between "save started" and
  // "save done".
  record("check done");
  // The hook is cleared before the join and pause only after it, because the saver thread still
  // uses captured references until then.
  testOnlyCheckBetweenFiles = nullptr;
  saver.join();
  pause = nullptr;
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_EQ(events, (std::vector<std::string>{"save started", "check done", "save done"}));
  fs::remove_all(dir);
}

// Every command given wrong arguments names the problem and prints its own
// usage line, and no other, on standard error; nothing on standard output.
struct WrongArguments {
  const char* label;
  std::vector<std::string> args;
  std::vector<std::string> usage;  // the whole usage lines, in order
};

std::ostream& operator<<(std::ostream& os, const WrongArguments& c) { return os << c.label; }

// The similar rows expect both similar usage lines, because any misuse of similar prints the two
// together. The picture rows exist only when KELO_PICTURE is defined.
const WrongArguments kWrongArguments[] = {
    {"show", {"show", "a.tab", "b.tab"}, {"show SOUBOR.tab"}},
    {"check", {"check"}, {"check SOUBOR.tab"}},
    {"advice", {"advice", "a.tab", "x"}, {"advice SOUBOR.tab"}},
    {"implications", {"implications"}, {"implications SOUBOR.tab"}},
    {"similar_without_kind", {"similar"}, {"similar objects SOUBOR.tab", "similar constructs SOUBOR.tab"}},
    {"similar_unknown_kind", {"similar", "cities", "a.tab"}, {"similar objects SOUBOR.tab", "similar constructs SOUBOR.tab"}},
    {"similar_objects", {"similar", "objects"}, {"similar objects SOUBOR.tab", "similar constructs SOUBOR.tab"}},
    {"recommend", {"recommend", "a.tab"}, {"recommend SOUBOR.tab NÁZEV"}},
    {"report", {"report", "a.tab", "Letní"}, {"report SOUBOR.tab NÁZEV VÝSTUP.pdf"}},
    {"export", {"export", "a.tab"}, {"export [--sep ';'] SOUBOR.tab VÝSTUP.csv|.xlsx|.txt|.xml"}},
    {"import", {"import", "a.csv"}, {"import [--force] [--scale MIN MAX] VSTUP VÝSTUP.tab"}},
    {"import_force", {"import", "--force", "a.csv", "b.tab", "c"}, {"import [--force] [--scale MIN MAX] VSTUP VÝSTUP.tab"}},
    {"order", {"order"}, {"order SOUBOR.tab"}},
    {"map", {"map", "a.tab", "b.tab"}, {"map SOUBOR.tab"}},
    {"rename_object", {"rename-object", "a.tab", "Brno"}, {"rename-object SOUBOR.tab NÁZEV NOVÝ"}},
    {"remove_object", {"remove-object", "a.tab"}, {"remove-object SOUBOR.tab NÁZEV"}},
    {"remove_construct", {"remove-construct", "a.tab", "x", "y"}, {"remove-construct SOUBOR.tab NÁZEV"}},
#ifdef KELO_PICTURE
    {"picture", {"picture", "a.tab"}, {"picture SOUBOR.tab VÝSTUP.png|.svg|.pdf [--order similarity] [--map]"}},
    {"picture_unknown_option", {"picture", "a.tab", "b.png", "--colour"},
     {"picture SOUBOR.tab VÝSTUP.png|.svg|.pdf [--order similarity] [--map]"}},
#endif
    {"version_with_an_argument", {"--version", "x"}, {"--version"}},
};

class WrongArgumentsTest : public ::testing::TestWithParam<WrongArguments> {};

TEST_P(WrongArgumentsTest, PrintTheCommandsUsageLineAndExitTwo) {
  const WrongArguments& c = GetParam();
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(c.args, out, err), 2);
  EXPECT_EQ(out.str(), "");
  std::string usage;
  // Builds the expected tail of standard error: each usage line prefixed with "Použití: kelo-cli "
  // and ended by a newline.
  for (const auto& line : c.usage) usage += "Použití: kelo-cli " + line + "\n";
  const std::string text = err.str();
  // One line naming the problem, then the usage lines and nothing after them.
  ASSERT_GE(text.size(), usage.size()) << text;
  EXPECT_EQ(text.substr(text.size() - usage.size()), usage) << text;
  // Equality with the number of expected lines rules out another command's usage line being
  // printed as well.
  EXPECT_EQ(Count(text, "Použití:"), c.usage.size()) << text;
  // rfind(..., 0) == 0 is a starts-with test: the problem line comes first and begins with
  // "kelo-cli".
  EXPECT_EQ(text.rfind("kelo-cli", 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(Commands, WrongArgumentsTest, ::testing::ValuesIn(kWrongArguments),
                         [](const auto& info) { return std::string(info.param.label); });

// --help and help list every command, a line each, on standard output.
TEST(CliHelp, ListsEveryCommandALineEachAndExitsZero) {
  std::ostringstream out, err, outHelp, errHelp;
  EXPECT_EQ(RunCli({"--help"}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(RunCli({"help"}, outHelp, errHelp), 0);
  // help and --help must print byte-for-byte the same text.
  EXPECT_EQ(outHelp.str(), out.str());
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("Použití:\n", 0), 0u) << text;
  for (const char* call : {"show SOUBOR.tab ", "check SOUBOR.tab ", "advice SOUBOR.tab ", "implications SOUBOR.tab ",
                           "similar objects SOUBOR.tab ", "similar constructs SOUBOR.tab ",
                           "recommend SOUBOR.tab NÁZEV ", "report SOUBOR.tab NÁZEV VÝSTUP.pdf ",
                           "export [--sep ';'] SOUBOR.tab ", "import [--force] ", "order SOUBOR.tab ",
                           "map SOUBOR.tab ", "rename-object SOUBOR.tab ", "remove-object SOUBOR.tab ",
                           "remove-construct SOUBOR.tab ", "--version "}) {
    // The leading "\n  " and the trailing space anchor each match to the start of a line and to a
    // whole word, so one command's text cannot be counted inside another's. A count of exactly 1
    // means one line per command.
    EXPECT_EQ(Count(text, "\n  kelo-cli " + std::string(call)), 1u) << call << "\nin:\n" << text;
  }
  // Every line after the first is a command with its description.
  std::istringstream lines(text);
  std::string line;
  // Skips the "Použití:" heading, which is checked on its own above.
  std::getline(lines, line);
  int commands = 0;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.rfind("  kelo-cli ", 0), 0u) << line;
    ++commands;
  }
  // A floor rather than an exact count, so a new command adds lines without breaking this test.
  EXPECT_GE(commands, 12);
}

TEST(CliHelp, VersionIsPrintedAndExitsZero) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--version"}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  // regex_match must cover the whole string: the name, two or three dotted numbers, one newline
  // and nothing else, so "kelo-cli 1.2\n" passes.
  EXPECT_TRUE(std::regex_match(out.str(), std::regex("kelo-cli [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << out.str();
}

struct CheckCase {
  const char* label;
  std::string grid, objects;
  const char* consultations;  // nullptr: no file
  std::vector<std::string> errParts;
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.label; }

// Combines TempFolderTest's scratch dir with a CheckCase parameter.
class CheckReports : public testing::TempFolderTest, public ::testing::WithParamInterface<CheckCase> {};

// What opens but misbehaves is reported too, each at its file and line.
TEST_P(CheckReports, WhatOpensButMisbehaves) {
  const auto& row = GetParam();
  testing::WriteBytes(dir / "b.tab", row.grid);
  testing::WriteBytes(dir / "b.O", row.objects);
  // A null consultations field leaves b.kon unwritten, so that case tests the absence of the file.
  if (row.consultations) testing::WriteBytes(dir / "b.kon", row.consultations);
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(std::vector<std::string>{"check", (dir / "b.tab").string()}, out, err), 1);
  for (const auto& part : row.errParts) EXPECT_EQ(Count(err.str(), part), 1u) << part << "\nin:\n" << err.str();
}

// Every row must make check exit with 1 and report each fragment once at its file and line.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckReports,
    ::testing::Values(
        CheckCase{"NulEndsTheFileEarly", std::string("k\tne\t1\r\nl\tne\t2\0\r\nm\tne\t3\r\n", 23), "a\r\n", nullptr,
                  {"b.tab, řádek 2: znak NUL na bajtu 14"}},
        CheckCase{"EmptyObjectName", "k\tne\t1\t2\r\n", "a\r\n\r\n", nullptr, {"b.O, řádek 2: prázdný název objektu"}},
        CheckCase{"NamesEqualWithoutRegardToCase", "k\tne\t1\t2\t3\r\n", "Pes\r\nkos\r\npes\r\n", nullptr,
                  {"b.O, řádek 3: objekt „pes“ se bez ohledu na velikost písmen jmenuje stejně jako na řádku 1"}},
        CheckCase{"ConstructNamesEqualWithoutRegardToCase", "Velk\xe9\tne\t1\r\nvelk\xc9\tne\t2\r\n", "a\r\n", nullptr,
                  {"b.tab, řádek 2: konstrukt „velkÉ“ se bez ohledu na velikost písmen jmenuje stejně jako na řádku 1"}},
        CheckCase{"ByteOrderMark", "k\tne\t1\r\n", "\xEF\xBB\xBF" "a\r\n", nullptr, {"b.O, řádek 1: soubor začíná značkou UTF-8"}},
        CheckCase{"Utf8Text", "k\tne\t1\t2\r\n", "a\r\n\xC4\x8D\xC3\xA1p\r\n", nullptr,
                  {"b.O, řádek 2: text v kódování UTF-8 místo Windows-1250 (řádků: 1)"}},
        CheckCase{"ConsultationsCutShort", "k\tne\t1\r\n", "a\r\n", "x\r\n1\r\n2\r\ny\r\n",
                  {"b.kon, řádek 4: konzultaci „y“ chybí řádek vah a řádek přání."}},
        CheckCase{"ConsultationNameWithTab", "k\tne\t1\r\n", "a\r\n", "x\ty\r\n1\r\n2\r\n", {"b.kon, řádek 1: Název konzultace"}},
        CheckCase{"AFloodOfBadLinesIsCapped", std::string(100000, '\n'), "a\r\n", nullptr,
                  {"b.tab, řádek 1000:", "celkem 100000"}}),
    [](const auto& info) { return std::string(info.param.label); });

using CheckOutput = testing::TempFolderTest;

TEST_F(CheckOutput, PrintsAtMostAThousandProblems) {
  testing::WriteBytes(dir / "b.tab", std::string(100000, '\n'));
  testing::WriteBytes(dir / "b.O", "a\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(std::vector<std::string>{"check", (dir / "b.tab").string()}, out, err), 1);
  // At most 1002 newlines: the thousand problem lines plus room for two more.
  EXPECT_LE(Count(err.str(), "\n"), 1002u);
  EXPECT_EQ(Count(err.str(), "řádek 1001:"), 0u);
}

// A rating beyond -100..100 stops every command that reads the grid, in the
// words of `check`, whether the value fits the grid's byte (101) or is kept
// aside (150, -300); nothing is computed on a clamped value.
struct OffScaleCommand {
  const char* label;
  std::vector<std::string> args;  // "@" stands for the base, "%" for a file to write
};

std::ostream& operator<<(std::ostream& os, const OffScaleCommand& c) { return os << c.label; }

class OffScaleRatings : public testing::TempFolderTest,
                        public ::testing::WithParamInterface<std::tuple<OffScaleCommand, const char*>> {};

TEST_P(OffScaleRatings, StopTheCommandWithChecksMessage) {
  // Each parameter is a (command, rating) pair from the Combine below.
  const auto& [command, rating] = GetParam();
  namespace fs = std::filesystem;
  const fs::path grid = dir / "b.tab";
  testing::WriteBytes(dir / "b.O", "Brno\r\nKolin\r\nPraha\r\n");
  testing::WriteBytes(grid, std::string("cena\tne cena\t10\t20\t30\r\nhluk\tticho\t5\t") + rating + "\t-5\r\n");
  testing::WriteBytes(dir / "b.kon", "Leto\r\n100\t50\r\n80\t-20\r\n");
  std::vector<std::string> args;
  for (const auto& arg : command.args)
    args.push_back(arg == "@" ? grid.string() : arg == "%" ? (dir / "out.csv").string() : arg);
  const std::string expected =
      grid.string() + ", řádek 2: hodnota 2: hodnocení " + rating + " je mimo rozsah -100 až 100\n";

  std::ostringstream checkOut, checkErr;
  // check runs first and must produce the exact expected message, so the command under test is
  // compared with check's own words.
  ASSERT_EQ(RunCli({"check", grid.string()}, checkOut, checkErr), 1);
  ASSERT_EQ(checkErr.str(), expected);
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(args, out, err), 1) << out.str();
  EXPECT_EQ(err.str(), expected);
  EXPECT_EQ(out.str(), "");
  // A refused export must not leave a partial output file behind.
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

const OffScaleCommand kReadingCommands[] = {
    {"show", {"show", "@"}},
    {"advice", {"advice", "@"}},
    {"implications", {"implications", "@"}},
    {"similar_objects", {"similar", "objects", "@"}},
    {"similar_constructs", {"similar", "constructs", "@"}},
    {"recommend", {"recommend", "@", "Leto"}},
    {"order", {"order", "@"}},
    {"map", {"map", "@"}},
    {"stats", {"stats", "@"}},
    {"distances", {"distances", "@"}},
    {"export", {"export", "@", "%"}},
    {"rename_object", {"rename-object", "@", "Brno", "Brnoo"}},
};

// 12 commands × 4 ratings give 48 tests.
INSTANTIATE_TEST_SUITE_P(Commands, OffScaleRatings,
                         ::testing::Combine(::testing::ValuesIn(kReadingCommands),
                                            ::testing::Values("101", "-101", "150", "-300")),
                         [](const auto& info) {
                           std::string rating = std::get<1>(info.param);
                           // '-' is not allowed in a test name, so "-300" becomes "minus300".
                           if (rating[0] == '-') rating = "minus" + rating.substr(1);
                           return std::string(std::get<0>(info.param).label) + "_" + rating;
                         });

}  // namespace
}  // namespace kelo
