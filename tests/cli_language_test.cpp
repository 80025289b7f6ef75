/*
 * Runs the built kelo-cli as a separate process to check that its messages follow the user's
 * language: English when LANGUAGE or LANG asks for it, Czech otherwise. Output meant for scripts
 * and the files that commands write must stay byte-identical across languages. The fixture copies
 * the sample base and writes two small grids the core refuses into a temporary folder. Run starts
 * the program through env -i with only the given variables, swaps placeholders for those paths and
 * returns the exit code, output and error. The drawing and report tests skip without KELO_DRAWING.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

// The user's environment, alone: kelo-cli is started through env -i.
using Environment = std::vector<std::string>;
// LANGUAGE alone, LANG alone, a Czech LANG and an empty environment: English must follow either
// variable, and Czech must appear when nothing is set.
const Environment kEnglish = {"LANGUAGE=en"};
const Environment kEnglishLocale = {"LANG=en_US.UTF-8"};
const Environment kCzech = {"LANG=cs_CZ.UTF-8"};
const Environment kNothing = {};

// What one run of kelo-cli left behind: its exit code and the full bytes of its standard output
// and error.
struct Ran {
  int code = -1;
  std::string out, err;
};

class CliLanguageTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Each test gets fresh copies of the sample base's three files, so edits never touch the
    // examples folder.
    for (const char* file : {"dovolena.tab", "dovolena.O", "dovolena.kon"})
      fs::copy_file(fs::path(KELO_EXAMPLES) / file, dir / file);
    // A grid whose lines the core refuses, each with its reason.
    testing::WriteBytes(dir / "bad.tab", "cheap\texpensive\t50\r\nbig\tsmall\t1\tx\r\n");
    testing::WriteBytes(dir / "bad.O", "A\r\nB\r\n");
    // One object, a line rating two: the count takes its singular.
    testing::WriteBytes(dir / "one.tab", "cheap\texpensive\t50\t60\r\n");
    // One object but two ratings on the line, which makes the count message take its singular
    // form.
    testing::WriteBytes(dir / "one.O", "A\r\n");
  }

  // `{base}` in an argument stands for the copied sample base, `{bad}` and
  // `{one}` for the refused grids.
  Ran Run(const Environment& environment, std::vector<std::string> args) const {
    // env -i clears the inherited environment and sets exactly the given variables before starting
    // KELO_CLI, so the test runner's own locale cannot leak in.
    std::vector<std::string> words = {"-i"};
    words.insert(words.end(), environment.begin(), environment.end());
    words.push_back(KELO_CLI);
    // Only whole arguments equal to a placeholder are replaced; args is taken by value, so the
    // caller's list stays as it was.
    for (auto& arg : args) {
      if (arg == "{base}") arg = (dir / "dovolena.tab").string();
      if (arg == "{bad}") arg = (dir / "bad.tab").string();
      if (arg == "{one}") arg = (dir / "one.tab").string();
    }
    words.insert(words.end(), args.begin(), args.end());
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    Ran ran;
    // Output goes through files in the temporary folder, which each run overwrites, and is read
    // back after the program has exited.
    ran.code = testing::WaitProgram(testing::StartProgram("/usr/bin/env", words, out, err));
    ran.out = testing::ReadBytes(out);
    ran.err = testing::ReadBytes(err);
    return ran;
  }
};

// One case: its label, the arguments with placeholders, the exit code expected in every language,
// and the exact output and error in English and in Czech, placeholders included.
struct MessageCase {
  const char* what;
  std::vector<std::string> args;
  int code;
  std::string englishOut, englishErr;
  std::string czechOut, czechErr;
};

// gtest prints a failing parameter through PrintTo; this prints the label instead of the struct's
// raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.what; }

class CliMessagesTest : public CliLanguageTest, public ::testing::WithParamInterface<MessageCase> {};

// English when the environment asks for it; Czech, today's text, otherwise.
TEST_P(CliMessagesTest, FollowTheUsersLanguage) {
  const MessageCase& c = GetParam();
  // out and err are copies, so putting the real paths in place of the placeholders leaves the
  // shared parameter untouched; each placeholder is replaced until none is left.
  const auto expect = [&](const Environment& environment, std::string out, std::string err) {
    for (auto* text : {&out, &err})
      for (const auto& [name, file] : {std::pair<std::string, std::string>{"{base}", "dovolena.tab"},
                                       {"{bad}", "bad.tab"},
                                       {"{one}", "one.tab"}})
        for (std::size_t at; (at = text->find(name)) != std::string::npos;)
          text->replace(at, name.size(), (dir / file).string());
    const Ran ran = Run(environment, c.args);
    // The first variable names the environment in failure messages, and the empty one is labelled
    // "nothing set".
    const std::string said = environment.empty() ? "nothing set" : environment[0];
    EXPECT_EQ(ran.code, c.code) << c.what << ", " << said;
    EXPECT_EQ(ran.out, out) << c.what << ", " << said;
    EXPECT_EQ(ran.err, err) << c.what << ", " << said;
  };
  expect(kEnglish, c.englishOut, c.englishErr);
  expect(kEnglishLocale, c.englishOut, c.englishErr);
  expect(kCzech, c.czechOut, c.czechErr);
  expect(kNothing, c.czechOut, c.czechErr);
}

// Exit code 0 for help; 2 for a misused command line, which also prints the usage to the error
// stream; 1 for refused input or a file that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliMessagesTest,
    ::testing::Values(
        MessageCase{"a command's help",
                    {"rename-object", "--help"},
                    0,
                    "Usage: kelo-cli rename-object FILE.tab NAME NEW\n  renames an object\n",
                    "",
                    "Použití: kelo-cli rename-object SOUBOR.tab NÁZEV NOVÝ\n  přejmenuje objekt\n",
                    ""},
        MessageCase{"a usage error",
                    {"show"},
                    2,
                    "",
                    "kelo-cli: command show needs exactly one .tab file\nUsage: kelo-cli show FILE.tab\n",
                    "",
                    "kelo-cli: příkaz show potřebuje právě jeden soubor .tab\nPoužití: kelo-cli show SOUBOR.tab\n"},
        MessageCase{"wrong arguments to a known command",
                    {"similar", "pairs", "x.tab"},
                    2,
                    "",
                    "kelo-cli: wrong arguments to command similar\nUsage: kelo-cli similar objects FILE.tab\n"
                    "Usage: kelo-cli similar constructs FILE.tab\n",
                    "",
                    "kelo-cli: nesprávné argumenty příkazu similar\nPoužití: kelo-cli similar objects SOUBOR.tab\n"
                    "Použití: kelo-cli similar constructs SOUBOR.tab\n"},
        MessageCase{"a blank new name refused",
                    {"rename-object", "{base}", "Bali", " "},
                    1,
                    "",
                    "The object name “ ” has spaces at the start or the end\n",
                    "",
                    "Název objektu „ “ má mezery na začátku nebo na konci\n"},
        MessageCase{"an empty new name refused",
                    {"rename-object", "{base}", "Bali", ""},
                    1,
                    "",
                    "The object name is empty\n",
                    "",
                    "Název objektu je prázdný\n"},
        MessageCase{"an object the base lacks",
                    {"remove-object", "{base}", "Atlantida"},
                    1,
                    "",
                    "{base}: there is no object “Atlantida” in the base.\n",
                    "",
                    "{base}: objekt „Atlantida“ v bázi není.\n"},
        MessageCase{"a grid's refused lines",
                    {"show", "{bad}"},
                    1,
                    "",
                    "{bad}, line 1: expected ratings of 2 objects, the line has 1\n"
                    "{bad}, line 2: value 2: 'x' is not a valid integer value\n",
                    "",
                    "{bad}, řádek 1: očekáváno hodnocení 2 objektů, řádek jich má 1\n"
                    "{bad}, řádek 2: hodnota 2: 'x' is not a valid integer value\n"},
        MessageCase{"a count of one",
                    {"show", "{one}"},
                    1,
                    "",
                    "{one}, line 1: expected ratings of 1 object, the line has 2\n",
                    "",
                    "{one}, řádek 1: očekáváno hodnocení 1 objektu, řádek jich má 2\n"},
        MessageCase{"a missing file",
                    {"show", "/nonexistent/base.tab"},
                    1,
                    "",
                    "Cannot open file /nonexistent/base.O (No such file or directory)\n",
                    "",
                    "Cannot open file /nonexistent/base.O (No such file or directory)\n"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return "Case" + std::to_string(info.index); });

// The list of commands: only its first lines are fixed here, the rest is
// the table the help test checks.
TEST_F(CliLanguageTest, OverviewOfCommandsFollowsTheLanguage) {
  // rfind at position 0 checks that the overview starts with the usage heading, followed directly
  // by the show call.
  const Ran english = Run(kEnglish, {"--help"});
  EXPECT_EQ(english.code, 0);
  EXPECT_EQ(english.out.rfind("Usage:\n  kelo-cli show FILE.tab", 0), 0u) << english.out;
  EXPECT_NE(english.out.find("  lists the knowledge base's objects (O) and constructs (K)\n"), std::string::npos);
  const Ran czech = Run(kCzech, {"--help"});
  EXPECT_EQ(czech.out.rfind("Použití:\n  kelo-cli show SOUBOR.tab", 0), 0u) << czech.out;
  // Each letter must be absent from the English overview and present in the Czech one: the
  // comparison is true for English exactly when the letter is missing.
  for (const Ran* ran : {&english, &czech})
    for (const char* czechOnly : {"á", "é", "í", "ř", "š", "ž", "ů"})
      EXPECT_EQ(ran == &english, ran->out.find(czechOnly) == std::string::npos) << czechOnly << " in\n" << ran->out;
}

// What scripts read is the same in every language, to the byte.
TEST_F(CliLanguageTest, OutputThatScriptsReadIsTheSameInEveryLanguage) {
  const std::vector<std::vector<std::string>> commands = {
      {"show", "{base}"}, {"order", "{base}"}, {"recommend", "{base}", "Rodinná dovolená u moře"}, {"stats", "{base}"},
      {"advice", "{base}"}, {"similar", "objects", "{base}"}};
  for (const auto& args : commands) {
    const Ran czech = Run(kCzech, args);
    ASSERT_EQ(czech.code, 0) << args[0] << czech.err;
    // Non-empty Czech output keeps the comparisons below from passing on two empty strings.
    EXPECT_FALSE(czech.out.empty()) << args[0];
    for (const Environment& other : {kEnglish, kEnglishLocale, kNothing}) {
      const Ran ran = Run(other, args);
      EXPECT_EQ(ran.code, 0) << args[0];
      EXPECT_EQ(ran.out, czech.out) << args[0];
    }
  }
}

// Every file a command writes is the same in every language, to the byte:
// the same edits and exports made in Czech and in English.
TEST_F(CliLanguageTest, FilesWrittenAreTheSameInEveryLanguage) {
  // Run in this order on each language's copy: the import reads the CSV that an earlier export
  // wrote, and the edits change the base before any export.
  const std::vector<std::vector<std::string>> edits = {
      {"rename-object", "{base}", "Bali", "Jáva"},       {"remove-construct", "{base}", "klidná"},
      {"remove-object", "{base}", "Řím"},                {"export", "{base}", "{folder}/grid.csv"},
      {"export", "{base}", "{folder}/grid.txt"},         {"import", "{folder}/grid.csv", "{folder}/imported.tab"},
      {"export", "{base}", "{folder}/grid.xml"}};
  std::vector<std::vector<std::pair<std::string, std::string>>> written;
  for (const Environment& language : {kCzech, kEnglish}) {
    // Each language works in its own subfolder on fresh copies of the fixture's base files, so
    // neither run sees the other's results.
    const fs::path folder = dir / (language == kCzech ? "cs" : "en");
    fs::create_directory(folder);
    for (const char* file : {"dovolena.tab", "dovolena.O", "dovolena.kon"}) fs::copy_file(dir / file, folder / file);
    for (std::vector<std::string> args : edits) {
      for (auto& arg : args) {
        if (arg == "{base}") arg = (folder / "dovolena.tab").string();
        // A leading {folder} is replaced by the subfolder's path; substr(8) keeps what follows the
        // placeholder's eight characters, such as /grid.csv.
        if (arg.rfind("{folder}", 0) == 0) arg = folder.string() + arg.substr(8);
      }
      const Ran ran = Run(language, args);
      ASSERT_EQ(ran.code, 0) << args[0] << ": " << ran.err;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder))
      files.emplace_back(entry.path().filename().string(), testing::ReadBytes(entry.path()));
    // Sorting by name lines the two lists up whatever order the directory is iterated in.
    std::sort(files.begin(), files.end());
    written.push_back(std::move(files));
  }
  // More than the three copied files must be present, so the commands' outputs are part of the
  // comparison.
  ASSERT_GE(written[0].size(), 8u);
  ASSERT_EQ(written[0].size(), written[1].size());
  for (std::size_t i = 0; i < written[0].size(); ++i) {
    EXPECT_EQ(written[1][i].first, written[0][i].first);
    // EXPECT_TRUE on the comparison names the differing file without printing the whole contents
    // of both files.
    EXPECT_TRUE(written[1][i].second == written[0][i].second) << written[0][i].first << " differs";
  }
}

// The drawing program's messages follow the language also when only
// LANGUAGE names it, although Qt's start sets the process's locale again.
TEST_F(CliLanguageTest, DrawingMessagesFollowTheLanguage) {
#ifndef KELO_DRAWING
  // GTEST_SKIP returns from the test, so nothing below runs in a build without KELO_DRAWING.
  GTEST_SKIP() << "built without the windows: no drawing program";
#endif
  const std::vector<std::string> args = {"picture", "{base}", "/nonexistent/x.bmp"};
  for (const Environment& english : {kEnglish, kEnglishLocale}) {
    const Ran ran = Run(english, args);
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err, "A picture is saved as .png, .svg or .pdf: /nonexistent/x.bmp\n") << english[0];
  }
  for (const Environment& czech : {kCzech, kNothing})
    EXPECT_EQ(Run(czech, args).err, "Obrázek se ukládá jako .png, .svg nebo .pdf: /nonexistent/x.bmp\n");
}

// The printed report's PDF speaks the language: its headings, its entry
// lines and its title, around the base's own names (English in this base).
TEST_F(CliLanguageTest, ReportFollowsTheLanguage) {
#ifndef KELO_DRAWING
  GTEST_SKIP() << "built without the windows: no report";
#endif
  const std::string pdftotext = "/usr/bin/pdftotext";
  // The report is checked through pdftotext's plain text, and the test is skipped when that tool
  // is not installed.
  if (!fs::exists(pdftotext)) GTEST_SKIP() << "pdftotext is missing (apt-get install poppler-utils)";
  // A base with English names, so any Czech word or letter in the English report must come from
  // the program itself.
  for (const char* file : {"pets.tab", "pets.O", "pets.kon"})
    fs::copy_file(fs::path(KELO_TEST_DATA) / "english" / file, dir / file);
  const auto reportText = [&](const Environment& language) {
    const fs::path pdf = dir / "report.pdf";
    const Ran ran = Run(language, {"report", (dir / "pets.tab").string(), "Pet", pdf.string()});
    EXPECT_EQ(ran.code, 0) << ran.err;
    const fs::path text = dir / "report.txt";
    // pdftotext writes the extracted text to report.txt, and its own output streams go to the
    // files o and e.
    EXPECT_EQ(testing::WaitProgram(testing::StartProgram(pdftotext.c_str(), {pdf.string(), text.string()}, dir / "o", dir / "e")), 0);
    // Removing the PDF means that a later run which writes nothing cannot be read from this run's
    // file.
    fs::remove(pdf);
    return testing::ReadBytes(text);
  };
  const std::string english = reportText(kEnglish);
  for (const char* expected : {"CONSULTATION Pet", "Entry:", "very important: domestic (100)", "KELO recommends:"})
    EXPECT_NE(english.find(expected), std::string::npos) << expected << " not in\n" << english;
  // None of the report's fixed Czech words, and no Czech letter, may appear in the English text.
  for (const char* czech : {"KONZULTACE", "Zadání", "důležité", "doporučuje", "Nelze", "á", "é", "í", "ř", "ž", "ů"})
    EXPECT_EQ(english.find(czech), std::string::npos) << czech << " in\n" << english;
  const std::string czech = reportText(kCzech);
  for (const char* expected : {"KONZULTACE Pet", "Zadání :", "důležité : domestic (100)", "KELO doporučuje :"})
    EXPECT_NE(czech.find(expected), std::string::npos) << expected << " not in\n" << czech;
}

}  // namespace
}  // namespace kelo
