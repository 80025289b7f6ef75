// Every command that prints, run as a whole process with its standard output
// on a full device (a failure, said on standard error) and on a pipe whose
// reader has gone (silent, as command-line tools are).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(KELO_TEST_DATA) + "/";
const std::string kMesta = kData + "analysis/mesta.tab";
const std::string kSample = std::string(KELO_EXAMPLES) + "/dovolena.tab";

struct Outcome {
  int code = -1;  // -1 when a signal ended it
  std::string err;
};

// Runs kelo-cli with `stdoutFd` as its standard output and its standard
// error gathered in a file.
Outcome RunWithOutput(const std::vector<std::string>& args, int stdoutFd, const fs::path& errFile) {
  Outcome run;
  run.code = testing::WaitProgram(testing::StartProgram(KELO_CLI, args, stdoutFd, errFile));
  run.err = testing::ReadBytes(errFile);
  return run;
}

struct PrintingCommand {
  const char* label;
  std::vector<std::string> args;
};

class CliOutputTest : public ::testing::TestWithParam<PrintingCommand> {
 protected:
  void SetUp() override {
    dir_ = testing::MakeScratchFolder("kelo-cli-output");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(CliOutputTest, AFullDeviceIsAFailureWithTheSystemsReason) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  const Outcome run = RunWithOutput(GetParam().args, full, dir_ / "err.txt");
  ::close(full);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, std::string("Výstup nelze zapsat: ") + std::strerror(ENOSPC) + "\n");
}

TEST_P(CliOutputTest, APipeWhoseReaderHasGoneIsSilent) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const Outcome run = RunWithOutput(GetParam().args, ends[1], dir_ / "err.txt");
  ::close(ends[1]);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.code, 0) << "the output was lost, yet the command succeeded";
}

// The same commands on a regular file succeed and print nothing on standard
// error: the two failures above are the output's, not the command's.
TEST_P(CliOutputTest, AWritableFileTakesTheWholeOutput) {
  const fs::path outFile = dir_ / "out.txt";
  const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const Outcome run = RunWithOutput(GetParam().args, fd, dir_ / "err.txt");
  ::close(fd);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(testing::ReadBytes(outFile).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliOutputTest,
    ::testing::Values(PrintingCommand{"show", {"show", kMesta}}, PrintingCommand{"check", {"check", kMesta}},
                      PrintingCommand{"advice", {"advice", kSample}},
                      PrintingCommand{"implications", {"implications", kMesta}},
                      PrintingCommand{"similar_objects", {"similar", "objects", kMesta}},
                      PrintingCommand{"similar_constructs", {"similar", "constructs", kMesta}},
                      PrintingCommand{"recommend", {"recommend", kSample, "Zimní víkend na horách"}},
                      PrintingCommand{"order", {"order", kMesta}}, PrintingCommand{"map", {"map", kMesta}},
                      PrintingCommand{"stats", {"stats", kMesta}},
                      PrintingCommand{"distances", {"distances", kMesta}},
                      PrintingCommand{"compare", {"compare", kSample, kSample}},
                      PrintingCommand{"help", {"help"}}, PrintingCommand{"dash_help", {"--help"}},
                      PrintingCommand{"version", {"--version"}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelo
