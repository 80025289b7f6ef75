// Oversized inputs within the file cap, each given to kelo-cli with its
// address space limited to 1 GB: each gives its message or its streamed
// output and never aborts. Not under AddressSanitizer, which reserves far
// more address space than that for itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "analysis/Similarity.h"
#include "foundation/TextFile.h"
#include "model/KnowledgeBase.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELO_UNDER_ASAN 1
#endif
#endif

namespace kelo {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kAddressSpace = rlim_t{1} << 30;

// Writes `count` copies of `piece` after `head` and before `tail`.
void WriteRepeated(const fs::path& file, const std::string& head, const std::string& piece, std::size_t count,
                   const std::string& tail = "") {
  std::ofstream out(file, std::ios::binary);
  out << head;
  std::string block;
  while (block.size() < (std::size_t{1} << 20)) block += piece;
  const std::size_t perBlock = block.size() / piece.size();
  for (std::size_t done = 0; done < count; done += perBlock)
    out.write(block.data(), static_cast<std::streamsize>(std::min(perBlock, count - done) * piece.size()));
  out << tail;
}

struct Outcome {
  bool signalled = false;
  int code = 0;
  std::string err;
  std::size_t outLines = 0;
  std::size_t peakBytes = 0;  // the resident set at its largest
};

Outcome RunLimited(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{kAddressSpace, kAddressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
    ::freopen(out.c_str(), "w", stdout);
    ::freopen(err.c_str(), "w", stderr);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KELO_CLI));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KELO_CLI, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Outcome outcome;
  outcome.peakBytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  outcome.signalled = WIFSIGNALED(status);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Its start and its end: a count of what was left out closes it.
  const std::string errors = testing::ReadBytes(err);
  outcome.err = errors.size() <= 4000 ? errors : errors.substr(0, 2000) + "\n…\n" + errors.substr(errors.size() - 2000);
  std::ifstream lines(out, std::ios::binary);
  std::string line;
  while (std::getline(lines, line)) ++outcome.outLines;
  fs::remove(out);
  return outcome;
}

struct Oversized {
  const char* label;
  std::function<std::vector<std::string>(const fs::path&)> make;  // writes the input, gives the arguments
  int code;
  const char* message;        // in the error output; "" when none
  std::size_t minOutLines;    // streamed lines at least
};

std::ostream& operator<<(std::ostream& os, const Oversized& o) { return os << o.label; }

// A base of `objects` objects and `constructs` constructs, every rating 0.
void Unrated(const fs::path& grid, int objects, int constructs) {
  std::string names;
  for (int o = 0; o < objects; ++o) names += "objekt " + std::to_string(100000 + o) + "\r\n";
  testing::WriteBytes(grid.parent_path() / (grid.stem().string() + ".O"), names);
  std::string line;
  for (int o = 0; o < objects; ++o) line += "\t0";
  std::string grid_text;
  for (int k = 0; k < constructs; ++k) grid_text += "k" + std::to_string(k) + "\tne" + line + "\r\n";
  testing::WriteBytes(grid, grid_text);
}

// A grid of `lines` lines of the names and `objects` copies of `piece`.
void GridOf(const fs::path& grid, int objects, std::size_t lines, const std::string& piece) {
  std::string names;
  for (int o = 0; o < objects; ++o) names += "o" + std::to_string(100000 + o) + "\r\n";
  testing::WriteBytes(grid.parent_path() / (grid.stem().string() + ".O"), names);
  std::string line = "k\tn";
  for (int o = 0; o < objects; ++o) line += piece;
  WriteRepeated(grid, "", line + "\r\n", lines);
}

const Oversized kInputs[] = {
    // Millions of constructs would cost far more than their bytes: refused
    // after a count, before any is kept.
    {"GridOfManyOneRatingLines",
     [](const fs::path& d) {
       GridOf(d / "n.tab", 1, std::size_t{5} << 20, "\t0");
       return std::vector<std::string>{"show", (d / "n.tab").string()};
     },
     1, "n.tab: příliš mnoho konstruktů", 0},
    // Every rating in a form kept as read: refused once they pass their share.
    {"GridOfRatingsKeptAsRead",
     [](const fs::path& d) {
       GridOf(d / "p.tab", 1000, 12000, "\t+5");
       return std::vector<std::string>{"show", (d / "p.tab").string()};
     },
     1, "p.tab: příliš mnoho hodnocení", 0},
    // The shortest ratings at a byte each fit: 64 MiB of "0" ratings open.
    {"GridOfTinyRatings",
     [](const fs::path& d) {
       GridOf(d / "t.tab", 1000, (std::size_t{64} << 20) / 2006, "\t0");
       return std::vector<std::string>{"show", (d / "t.tab").string()};
     },
     0, "", (std::size_t{64} << 20) / 2006},
    // Ratings beyond a byte, read for scoring: refused once they pass their
    // share, where keeping them all used to pass the limit.
    {"ScoringGridOfLargeRatings",
     [](const fs::path& d) {
       GridOf(d / "s.tab", 1000, (std::size_t{128} << 20) / 5006, "\t1000");
       return std::vector<std::string>{"recommend", (d / "s.tab").string(), "x"};
     },
     1, "s.tab: příliš mnoho hodnocení", 0},
    {"SimilarObjectsOfAnUnratedBase",
     [](const fs::path& d) {
       Unrated(d / "u.tab", 4000, 3);
       return std::vector<std::string>{"similar", "objects", (d / "u.tab").string()};
     },
     0, "", std::size_t{4000} * 3999 / 2},
    {"ImplicationsOf4000Constructs",
     [](const fs::path& d) {
       testing::WriteBytes(d / "c.O", "a\r\nb\r\n");
       std::string grid;
       for (int k = 0; k < 4000; ++k)
         grid += "k" + std::to_string(k) + "\tne\t" + std::to_string(k % 3 * 50 - 50) + "\t" +
                 std::to_string(k % 5 == 0 ? 50 : 0) + "\r\n";
       testing::WriteBytes(d / "c.tab", grid);
       return std::vector<std::string>{"implications", (d / "c.tab").string()};
     },
     0, "", 1000000},
    {"ObjectFileOfEmptyLines",
     [](const fs::path& d) {
       WriteRepeated(d / "e.O", "", "\r\n", std::size_t{255} << 19);
       testing::WriteBytes(d / "e.tab", "");
       return std::vector<std::string>{"show", (d / "e.tab").string()};
     },
     1, "GB paměti", 0},
    {"CheckOfEmptyGridLines",
     [](const fs::path& d) {
       testing::WriteBytes(d / "g.O", "a\r\n");
       WriteRepeated(d / "g.tab", "", "\r\n", std::size_t{10} << 20);
       return std::vector<std::string>{"check", (d / "g.tab").string()};
     },
     1, "a další chyby (celkem 10485760)", 0},
    // One name of 250 MB: refused by its length, and check examines no name
    // of the file the loader refused.
    {"CheckOfAnObjectFileOfOneLongLine",
     [](const fs::path& d) {
       WriteRepeated(d / "j.O", "", "x", std::size_t{250} << 20, "\r\n");
       testing::WriteBytes(d / "j.tab", "");
       return std::vector<std::string>{"check", (d / "j.tab").string()};
     },
     1, "j.O: příliš dlouhé názvy objektů (nejdelší je na řádku 1", 0},
    {"ShowOfAGridOfOneLongRating",
     [](const fs::path& d) {
       testing::WriteBytes(d / "f.O", "a\r\n");
       WriteRepeated(d / "f.tab", "k\tn\t", "7", std::size_t{250} << 20, "\r\n");
       return std::vector<std::string>{"show", (d / "f.tab").string()};
     },
     1, "f.tab: příliš dlouhé texty v řádcích (nejdelší je řádek 1", 0},
    {"CsvHeaderOfCommas",
     [](const fs::path& d) {
       WriteRepeated(d / "h.csv", "Konstrukt,Opačný pól", ",", std::size_t{120} << 20, "\r\n");
       return std::vector<std::string>{"import", (d / "h.csv").string(), (d / "h.tab").string()};
     },
     1, "h.csv, řádek 1", 0},
    {"CsvRowOfFields",
     [](const fs::path& d) {
       WriteRepeated(d / "r.csv", "Konstrukt,Opačný pól,a\r\nk,ne", ",0", std::size_t{60} << 20, "\r\n");
       return std::vector<std::string>{"import", (d / "r.csv").string(), (d / "r.tab").string()};
     },
     1, "r.csv, řádek 2", 0},
    {"CsvOneLongLine",
     [](const fs::path& d) {
       WriteRepeated(d / "l.csv", "", "x", std::size_t{250} << 20, "\r\n");
       return std::vector<std::string>{"import", (d / "l.csv").string(), (d / "l.tab").string()};
     },
     1, "l.csv, řádek 1", 0},
};

class MemoryTable : public testing::TempFolderTest, public ::testing::WithParamInterface<Oversized> {};

TEST_P(MemoryTable, GivesItsMessageOrItsOutputWithin1GB) {
#ifdef KELO_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  const Oversized& input = GetParam();
  const auto args = input.make(dir);
  const Outcome outcome = RunLimited(args, dir);
  EXPECT_FALSE(outcome.signalled) << "kelo-cli was ended by a signal (an abort?): " << outcome.err;
  EXPECT_EQ(outcome.code, input.code) << outcome.err;
  if (*input.message) EXPECT_NE(outcome.err.find(input.message), std::string::npos) << outcome.err;
  EXPECT_GE(outcome.outLines, input.minOutLines);
}

INSTANTIATE_TEST_SUITE_P(WhyItemOne, MemoryTable, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.label); });

// Streaming keeps the list's order exactly, whatever the batches.
TEST(SimilarPairsStreamed, InTheListOrderWhateverHowManyAreHeld) {
  for (const PairKind kind : {PairKind::Objects, PairKind::Constructs}) {
    KnowledgeBase base;
    const char* names[] = {"Brno", "brno-venkov", "Aš", "Cheb", "Čáslav", "Chomutov", "Hradec", "ch", "C", "Ústí"};
    for (const char* n : names) ASSERT_TRUE(base.AddNewObject(n).ok());
    for (const char* n : names) ASSERT_TRUE(base.AddNewConstruct(std::string(n) + " k", "ne").ok());
    for (int o = 0; o < base.ObjectCount(); ++o)
      for (int k = 0; k < base.ConstructCount(); ++k) base.SetValue((o * 3 + k * 7) % 5 * 10 - 20, o, k);
    std::vector<std::string> whole;
    const auto pairs = FindSimilarPairs(base, kind);
    for (const int i : ListOrder(pairs)) whole.push_back(pairs[static_cast<std::size_t>(i)].ListText);
    ASSERT_GT(whole.size(), 10u);
    for (const std::size_t held : {std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
      std::vector<std::string> streamed;
      ForEachSimilarPair(base, kind, [&](const SimilarPair& p) { streamed.push_back(p.ListText); }, held);
      EXPECT_EQ(streamed, whole) << "held " << held;
      // Only the list's end, as a window shows it; the count stays the whole list's.
      for (const std::size_t last : {std::size_t{0}, std::size_t{1}, std::size_t{7}, whole.size(), whole.size() + 3}) {
        std::vector<std::string> tail;
        Progress progress;
        const std::size_t listed = ForEachSimilarPair(
            base, kind, [&](const SimilarPair& p) { tail.push_back(p.ListText); }, held, &progress, last);
        EXPECT_EQ(listed, whole.size());
        const std::size_t kept = std::min(last, whole.size());
        EXPECT_EQ(tail, std::vector<std::string>(whole.end() - static_cast<std::ptrdiff_t>(kept), whole.end()))
            << "held " << held << ", last " << last;
        EXPECT_EQ(progress.done.load(), progress.total.load());
      }
    }
    // Stopped before it starts, it hands on nothing.
    Progress stopped;
    stopped.cancelled = true;
    std::size_t handed = 0;
    ForEachSimilarPair(base, kind, [&](const SimilarPair&) { ++handed; }, 5, &stopped);
    EXPECT_EQ(handed, 0u);
  }
}

class CheckMemory : public testing::TempFolderTest {};

// check needs no more than the file's size twice over what it needs for a
// base of one line.
TEST_F(CheckMemory, OfShortGridLinesStaysWithinTwiceTheFileSize) {
#ifdef KELO_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  testing::WriteBytes(dir / "m.O", "a\r\n");
  testing::WriteBytes(dir / "m.tab", "k\tn\t0\r\n");
  const Outcome floor = RunLimited({"check", (dir / "m.tab").string()}, dir);
  ASSERT_EQ(floor.code, 0) << floor.err;
  const std::size_t size = std::size_t{250} << 20;
  GridOf(dir / "m.tab", 1, size / 7, "\t0");
  const Outcome large = RunLimited({"check", (dir / "m.tab").string()}, dir);
  EXPECT_FALSE(large.signalled) << large.err;
  EXPECT_EQ(large.code, 1) << large.err;
  EXPECT_NE(large.err.find("m.tab: příliš mnoho konstruktů"), std::string::npos) << large.err;
  EXPECT_LE(large.peakBytes, floor.peakBytes + 2 * size) << "floor " << floor.peakBytes;
}

// A grid appended to while kelo-cli reads it, in two halves at once: it opens
// as it was, or is refused naming it; never an abort.
TEST_F(CheckMemory, AGridAppendedToWhileReadIsReadOrRefused) {
#ifdef KELO_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  const fs::path grid = dir / "r.tab";
  GridOf(grid, 1, (std::size_t{8} << 20) / 7, "\t0");
  for (const char* command : {"show", "check"}) {
    const pid_t appender = ::fork();
    if (appender == 0) {
      const int fd = ::open(grid.c_str(), O_WRONLY | O_APPEND);
      const std::string block = [] {
        std::string b;
        while (b.size() < (std::size_t{1} << 20)) b += "k\tn\t0\r\n";
        return b;
      }();
      for (std::size_t written = 0; fd >= 0 && written < (std::size_t{300} << 20); written += block.size())
        if (::write(fd, block.data(), block.size()) < 0) break;
      ::_exit(0);
    }
    const Outcome outcome = RunLimited({command, grid.string()}, dir);
    ::kill(appender, SIGKILL);
    ::waitpid(appender, nullptr, 0);
    EXPECT_FALSE(outcome.signalled) << command << ": " << outcome.err;
    EXPECT_TRUE(outcome.code == 0 || outcome.code == 1) << command << ": " << outcome.code;
    if (outcome.code != 0) {
      EXPECT_NE(outcome.err.find(grid.string()), std::string::npos) << command << ": " << outcome.err;
    }
    GridOf(grid, 1, (std::size_t{8} << 20) / 7, "\t0");
  }
}

class GrowingFile : public testing::TempFolderTest {};

// A file that grows past the cap while it is read is refused, not read on.
TEST_F(GrowingFile, IsRefusedOnceItPassesTheCap) {
  const fs::path file = dir / "roste.O";
  testing::WriteBytes(file, "a\r\n");
  auto reader = LineReader::Open(file);
  ASSERT_TRUE(reader.ok()) << reader.message();
  WriteRepeated(file, "a\r\n", "objekt\r\n", kMaxTextFileBytes / 8 + 1024);
  std::string_view line;
  std::size_t lines = 0;
  while (reader->Next(line)) ++lines;
  EXPECT_FALSE(reader->status().ok()) << lines << " lines read";
  EXPECT_NE(reader->status().message().find(file.string()), std::string::npos) << reader->status().message();
  // Read at most one buffer past the cap.
  EXPECT_LE(lines * 8, kMaxTextFileBytes + (std::size_t{2} << 20));
}

}  // namespace
}  // namespace kelo
