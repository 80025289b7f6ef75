#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"

namespace kelo {
namespace {

const std::string kData = std::string(KELO_TEST_DATA) + "/";

struct CliCase {
  const char* label;
  std::vector<std::string> args;  // "@" at the start of an argument stands for the data folder
  int exitCode;
  const char* out;  // the whole of standard output
  const char* err;  // a fragment standard error must hold ("" for none)
};

std::string Expand(const std::string& arg) { return !arg.empty() && arg[0] == '@' ? kData + arg.substr(1) : arg; }

class AnalysisCliTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(AnalysisCliTest, PrintsTheDialogsListsInTheirOrder) {
  const CliCase& c = GetParam();
  std::vector<std::string> args;
  for (const auto& arg : c.args) args.push_back(Expand(arg));
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(args, out, err), c.exitCode);
  EXPECT_EQ(out.str(), c.out);
  if (*c.err)
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  else
    EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AnalysisCliTest,
    ::testing::Values(
        // The accepted line differs in letter case only and is left out.
        CliCase{"implications", {"implications", "@analysis/mesta.tab"}, 0,
                "Když drahé, tedy velké, a když malé, tedy levné.\n", ""},
        CliCase{"similar_objects", {"similar", "objects", "@analysis/mesta.tab"}, 0,
                " 98 % shoda mezi Brno a Ostrava\n", ""},
        CliCase{"similar_constructs", {"similar", "constructs", "@analysis/mesta.tab"}, 0,
                " 96% shoda mezi drahé a velké\n", ""},
        CliCase{"bad_grid", {"similar", "objects", "@cli/spatna_hodnota.tab"}, 1, "", "spatna_hodnota.tab, řádek 1:"},
        CliCase{"bad_grid_implications", {"implications", "@cli/spatna_hodnota.tab"}, 1, "",
                "spatna_hodnota.tab, řádek 1:"},
        CliCase{"missing_kind", {"similar", "@analysis/mesta.tab"}, 2, "", "nesprávné argumenty příkazu similar"},
        CliCase{"extra_argument", {"similar", "constructs", "a.tab", "b.tab"}, 2, "",
                "příkaz similar potřebuje právě jeden soubor .tab"}),
    [](const auto& info) { return std::string(info.param.label); });

// An implications file that cannot be read stops the command, naming it,
// rather than proposing what the user has already accepted.
TEST(AnalysisCliFilesTest, AnUnreadableImplicationsFileIsReported) {
  namespace fs = std::filesystem;
  const fs::path dir = testing::MakeScratchFolder("kelo-analysis-cli-imp");
  ASSERT_FALSE(dir.empty());
  fs::create_directories(dir / "mesta.imp");
  for (const char* name : {"mesta.tab", "mesta.O"}) fs::copy_file(kData + "analysis/" + name, dir / name);
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"implications", (dir / "mesta.tab").string()}, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find((dir / "mesta.imp").string()), std::string::npos) << err.str();
  fs::remove_all(dir);
}

// The similarity order says on its first line when a tree had to be
// approximated: constructs (compared with reversal) beyond 2,500 are grouped
// first; the sample's trees are exact and the output starts with its objects.
TEST(AnalysisCliFilesTest, AnApproximatedOrderSaysSoOnItsFirstLine) {
  namespace fs = std::filesystem;
  const fs::path dir = testing::MakeScratchFolder("kelo-analysis-cli-order");
  ASSERT_FALSE(dir.empty());
  std::string grid;
  for (int k = 0; k <= 2500; ++k) {
    const std::string name = "k" + std::string(4 - std::to_string(k).size(), '0') + std::to_string(k);
    grid += name + "\tne " + name + "\t" + std::to_string(k % 201 - 100) + "\t" + std::to_string((k * 7) % 201 - 100) + "\r\n";
  }
  testing::WriteBytes(dir / "velka.tab", grid);
  testing::WriteBytes(dir / "velka.O", "a\r\nb\r\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"order", (dir / "velka.tab").string()}, out, err), 0) << err.str();
  EXPECT_EQ(out.str().rfind("# přibližné pořadí: 2501 konstruktů je víc než 2500, které lze spojit přesně;", 0), 0u)
      << out.str().substr(0, 200);
  EXPECT_EQ(out.str().find("objektů"), std::string::npos);

  std::ostringstream sample, sampleErr;
  ASSERT_EQ(RunCli({"order", std::string(KELO_EXAMPLES) + "/dovolena.tab"}, sample, sampleErr), 0);
  EXPECT_EQ(sample.str().rfind("O\t1\t", 0), 0u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelo
