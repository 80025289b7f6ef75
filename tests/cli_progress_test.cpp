// kelo-cli's progress bar: drawn and erased on a terminal's standard error
// (a pseudo-terminal here), absent when standard error is a pipe, and never
// on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

struct Captured {
  int code = -1;
  std::string err;
};

// Runs kelo-cli with standard output into `outFile` and standard error on
// `errFd`, read back through `readFd` until the child is gone.
Captured RunCapturing(const std::vector<std::string>& args, const fs::path& outFile, int errFd, int readFd) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0) ::_exit(126);
    ::close(readFd);
    ::setenv("KELO_PROGRESS_AFTER_MS", "0", 1);
    std::vector<char*> argv{const_cast<char*>(KELO_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KELO_CLI, argv.data());
    ::_exit(127);
  }
  ::close(errFd);
  Captured captured;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(readFd, buffer, sizeof buffer);
    if (n > 0) {
      captured.err.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // end of the pipe, or EIO once the terminal's other side closed
    }
  }
  ::close(readFd);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  captured.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return captured;
}

class CliProgressTest : public testing::TempFolderTest {
 protected:
  // 1,000 objects × 20 constructs: half a million distances, long enough
  // for the bar to be drawn at least once.
  fs::path MakeBase() {
    std::string grid, objects;
    for (int k = 0; k < 20; ++k) {
      const std::string name = "k" + std::to_string(10 + k);
      grid += name + "\tne " + name;
      for (int o = 0; o < 1000; ++o) grid += "\t" + std::to_string((o * 37 + k * 11) % 201 - 100);
      grid += "\r\n";
    }
    for (int o = 0; o < 1000; ++o) objects += "o" + std::to_string(1000 + o) + "\r\n";
    testing::WriteBytes(dir / "b.tab", grid);
    testing::WriteBytes(dir / "b.O", objects);
    return dir / "b.tab";
  }
};

TEST_F(CliProgressTest, ABarOnATerminalIsErasedAndTheOutputIsUntouched) {
  const fs::path base = MakeBase();
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal";
  const Captured onTerminal = RunCapturing({"distances", base.string()}, dir / "out-tty.txt", slave, master);
  EXPECT_EQ(onTerminal.code, 0);
  const std::string& drawn = onTerminal.err;
  EXPECT_NE(drawn.find("\r["), std::string::npos) << drawn;
  EXPECT_NE(drawn.find(" / 1000"), std::string::npos) << drawn;
  // The last thing written blanks the line and returns to its start.
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn.back(), '\r');
  const std::size_t blank = drawn.find_last_of('\r', drawn.size() - 2);
  ASSERT_NE(blank, std::string::npos);
  EXPECT_EQ(drawn.find_first_not_of(' ', blank + 1), drawn.size() - 1) << "the bar is not erased";

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const Captured onPipe = RunCapturing({"distances", base.string()}, dir / "out-pipe.txt", ends[1], ends[0]);
  EXPECT_EQ(onPipe.code, 0);
  EXPECT_EQ(onPipe.err, "");
  const std::string output = testing::ReadBytes(dir / "out-pipe.txt");
  EXPECT_EQ(testing::ReadBytes(dir / "out-tty.txt"), output);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1000 * 999 / 2);
}

}  // namespace
}  // namespace kelo
