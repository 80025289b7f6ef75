// Peak memory of kelo-cli, as a whole process, on the inputs that once took
// gigabytes: 10 MB of blank lines in each file a base or an import reads,
// similar objects of 10,000 unrated objects and implications of 4,000
// constructs; grid files at the size cap whose ratings take a byte or two
// each. Each input is made in a scratch folder and given to a fresh
// kelo-cli; its peak resident set comes from wait4, its output goes to
// /dev/null (similar objects prints 50 million lines).
//   build-release/bench/kelo_bench_aims [path/to/kelo-cli]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/GeneratedBase.h"

namespace {

namespace fs = std::filesystem;

// Opens a fresh binary stream for each call, so the file is truncated and "\r\n" endings are
// written byte for byte.
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Whole "\r\n" pairs only, so the result never exceeds `bytes`: an odd count comes out one byte
// short, e.g. 5 gives two pairs, 4 bytes.
std::string Blank(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() + 2 <= bytes) text += "\r\n";
  return text;
}

// Writes the names file beside the grid (same stem, extension .O), then one line per construct:
// its name, the pole "ne" and a "0" for every object.
void Unrated(const fs::path& grid, int objects, int constructs) {
  std::string names;
  // The offset of 100000 gives every object name the same number of digits.
  for (int o = 0; o < objects; ++o) names += "objekt " + std::to_string(100000 + o) + "\r\n";
  Write(fs::path(grid).replace_extension(".O"), names);
  std::string line, text;
  // The ratings part is the same for every construct, so it is built once.
  for (int o = 0; o < objects; ++o) line += "\t0";
  for (int k = 0; k < constructs; ++k) text += "k" + std::to_string(k) + "\tne" + line + "\r\n";
  Write(grid, text);
}

// A grid file of about `bytes` whose every rating is the shortest there is:
// lines of `objects` ratings "0", or of `piece` after the names.
void TinyRatings(const fs::path& grid, int objects, std::size_t bytes, const std::string& piece = "\t0") {
  std::string names;
  for (int o = 0; o < objects; ++o) names += "o" + std::to_string(100000 + o) + "\r\n";
  Write(fs::path(grid).replace_extension(".O"), names);
  // One line is "k\tne", then `objects` copies of `piece`, then "\r\n"; with 1,000 objects and
  // "\t0" that is 4 + 2000 + 2 = 2006 bytes.
  std::string line = "k\tne";
  for (int o = 0; o < objects; ++o) line += piece;
  line += "\r\n";
  std::ofstream out(grid, std::ios::binary);
  // Only whole lines are written, so the file stays at or under `bytes`: at 256 MiB and 2006-byte
  // lines that is 133,816 lines, 560 bytes short of the cap.
  for (std::size_t written = 0; written + line.size() <= bytes; written += line.size()) out << line;
}

// A labelled input: `make` writes its files into the given folder and returns the arguments for
// kelo-cli.
struct Aim {
  const char* label;
  std::function<std::vector<std::string>(const fs::path&)> make;
};

// Returns the child's exit code, or 128 plus the signal number when a signal ended it; the time
// includes fork and exec, and peakKb is the child's own ru_maxrss as wait4 reports it.
int Run(const char* cli, const std::vector<std::string>& args, long& peakKb, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // argv[0] is the program path itself; execv wants non-const pointers but only reads them.
    std::vector<char*> argv{const_cast<char*>(cli)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(cli, argv.data());
    ::_exit(127);
  }
  // Waiting on this one child gives its resource usage alone, not that of the bench process.
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument overrides the kelo-cli path built in as KELO_CLI.
  const char* cli = argc > 1 ? argv[1] : KELO_CLI;
  // 10 << 20 is 10,485,760 bytes.
  const std::size_t tenMb = std::size_t{10} << 20;
  const Aim aims[] = {
      {"10 MB of blank lines: object-name file (show)",
       [&](const fs::path& d) {
         Write(d / "a.O", Blank(tenMb));
         Write(d / "a.tab", "");
         return std::vector<std::string>{"show", (d / "a.tab").string()};
       }},
      {"10 MB of blank lines: grid file (check)",
       [&](const fs::path& d) {
         Write(d / "b.O", "x\r\n");
         Write(d / "b.tab", Blank(tenMb));
         return std::vector<std::string>{"check", (d / "b.tab").string()};
       }},
      {"10 MB of blank lines: consultations file (check)",
       [&](const fs::path& d) {
         Write(d / "c.O", "x\r\n");
         Write(d / "c.tab", "k\tne\t0\r\n");
         Write(d / "c.kon", Blank(tenMb));
         return std::vector<std::string>{"check", (d / "c.tab").string()};
       }},
      {"10 MB of blank lines: implications file (implications)",
       [&](const fs::path& d) {
         Write(d / "i.O", "x\r\n");
         Write(d / "i.tab", "k\tne\t0\r\nj\tne\t0\r\n");
         Write(d / "i.imp", Blank(tenMb));
         return std::vector<std::string>{"implications", (d / "i.tab").string()};
       }},
      {"10 MB of blank lines: CSV (import)",
       [&](const fs::path& d) {
         Write(d / "v.csv", "Konstrukt,Opačný pól,a\r\n" + Blank(tenMb));
         return std::vector<std::string>{"import", (d / "v.csv").string(), (d / "v.tab").string()};
       }},
      {"similar objects, 10,000 unrated objects x 3 constructs",
       [&](const fs::path& d) {
         Unrated(d / "u.tab", 10000, 3);
         return std::vector<std::string>{"similar", "objects", (d / "u.tab").string()};
       }},
      {"implications, 4,000 constructs x 3 objects",
       [&](const fs::path& d) {
         Write(d / "m.O", "a\r\nb\r\nc\r\n");
         std::string grid;
         // Ratings cycle -50, 0, 50 in the first column, with 50 every fifth construct and -50
         // every seventh in the others.
         for (int k = 0; k < 4000; ++k)
           grid += "k" + std::to_string(k) + "\tne\t" + std::to_string(k % 3 * 50 - 50) + "\t" +
                   std::to_string(k % 5 == 0 ? 50 : 0) + "\t" + std::to_string(k % 7 == 0 ? -50 : 0) + "\r\n";
         Write(d / "m.tab", grid);
         return std::vector<std::string>{"implications", (d / "m.tab").string()};
       }},
  };
  // 256 << 20 is 268,435,456 bytes, the size of each grid file below.
  const std::size_t cap = std::size_t{256} << 20;
  const Aim grids[] = {
      {"256 MiB grid of \"0\" ratings, 1,000 objects (show)",
       [&](const fs::path& d) {
         TinyRatings(d / "t.tab", 1000, cap);
         return std::vector<std::string>{"show", (d / "t.tab").string()};
       }},
      {"256 MiB grid of \"0\" ratings, 10,000 objects (check)",
       [&](const fs::path& d) {
         TinyRatings(d / "w.tab", 10000, cap);
         return std::vector<std::string>{"check", (d / "w.tab").string()};
       }},
      {"256 MiB grid of one-rating lines (show; refused)",
       [&](const fs::path& d) {
         // With one object a line is the 8 bytes "k\tne\t0\r\n", so the file holds 33,554,432
         // lines.
         TinyRatings(d / "n.tab", 1, cap);
         return std::vector<std::string>{"show", (d / "n.tab").string()};
       }},
      {"256 MiB grid of \"+5\" ratings, 1,000 objects (show; refused)",
       [&](const fs::path& d) {
         TinyRatings(d / "p.tab", 1000, cap, "\t+5");
         return std::vector<std::string>{"show", (d / "p.tab").string()};
       }},
  };
  // The column widths match the row format printed for each aim.
  std::printf("%-58s %5s %9s %10s\n", "aim", "exit", "seconds", "peak MB");
  const auto measure = [&](const Aim& aim) {
    // Each aim gets its own scratch folder, so no input is left behind for the next.
    kelo::bench::TemporaryFolder folder;
    const auto args = aim.make(folder.path());
    long peakKb = 0;
    double seconds = 0;
    const int code = Run(cli, args, peakKb, seconds);
    // ru_maxrss is divided by 1024 to report megabytes.
    std::printf("%-58s %5d %9.2f %10.1f\n", aim.label, code, seconds, static_cast<double>(peakKb) / 1024.0);
    std::fflush(stdout);
  };
  // The grid files run first, then the other inputs, each in its own fresh process.
  for (const Aim& aim : grids) measure(aim);
  for (const Aim& aim : aims) measure(aim);
  return 0;
}
