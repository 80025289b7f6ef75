#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(KELO_TEST_DATA) + "/";

std::string CliOutput(const std::vector<std::string>& args, int expectedCode = 0) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(args, out, err), expectedCode) << err.str();
  if (expectedCode == 0) {
    EXPECT_EQ(err.str(), "");
  }
  return out.str();
}

// 3 constructs × 4 objects, worked by hand:
//   cena   100  50   0  -50   mean 25, deviations ±75 ±25, Σd² 12500, sd √3125
//   hluk     0   0 100  100   mean 50, deviations ±50,    Σd² 10000, sd 50
//   teplo   20  20  20   20   constant: sd 0, no correlation
// Total 22500: shares 12500/22500 and 10000/22500. r(cena, hluk) =
// −10000 / √(12500 · 10000). The centred grid's Gram matrix [[12500, −10000],
// [−10000, 10000]] has eigenvalues (22500 ± √406250000) / 2, so the first
// axis holds 21327.82 / 22500.
TEST(StatisticsCliTest, TheStatisticsOfAGridWorkedByHand) {
  EXPECT_EQ(CliOutput({"stats", kData + "cli/statistika.tab"}),
            "K\tcena\t25.0000\t55.9017\t55.5556\n"
            "K\thluk\t50.0000\t50.0000\t44.4444\n"
            "K\tteplo\t20.0000\t0.0000\t0.0000\n"
            "R\tcena\thluk\t-0.8944\n"
            "R\tcena\tteplo\t\n"
            "R\thluk\tteplo\t\n"
            "I\tintensity\t0.8944\n"
            "I\tfirst-axis\t94.7903\n");
}

// Columns Brno (100, 0, 20), Kolín (50, 0, 20), Olomouc (0, 100, 20), Praha
// (−50, 100, 20); the Slater unit is √(2 · 22500 / 3) = √15000.
TEST(StatisticsCliTest, TheDistancesOfAGridWorkedByHand) {
  EXPECT_EQ(CliOutput({"distances", kData + "cli/statistika.tab"}),
            "D\tBrno\tKolín\t50.0000\t0.4082\n"
            "D\tBrno\tOlomouc\t141.4214\t1.1547\n"
            "D\tBrno\tPraha\t180.2776\t1.4720\n"
            "D\tKolín\tOlomouc\t111.8034\t0.9129\n"
            "D\tKolín\tPraha\t141.4214\t1.1547\n"
            "D\tOlomouc\tPraha\t50.0000\t0.4082\n");
}

// Small bases where a number has no value: the field stays empty rather
// than reading 0 or "nan".
struct EdgeCase {
  const char* label;
  const char* grid;     // UTF-8, converted as the base is written
  const char* objects;  // one name a line
  const char* stats;
  const char* distances;
};

class StatisticsEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(StatisticsEdgeTest, EmptyFieldsWhereANumberHasNoValue) {
  const EdgeCase& c = GetParam();
  const fs::path dir = testing::MakeScratchFolder(std::string("kelo-stats-") + c.label);
  ASSERT_FALSE(dir.empty());
  testing::WriteBytes(dir / "b.tab", c.grid);
  testing::WriteBytes(dir / "b.O", c.objects);
  const std::string grid = (dir / "b.tab").string();
  EXPECT_EQ(CliOutput({"stats", grid}), c.stats);
  EXPECT_EQ(CliOutput({"distances", grid}), c.distances);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, StatisticsEdgeTest,
    ::testing::Values(
        EdgeCase{"one_constant_construct", "a\tne a\t30\t30\r\n", "x\r\ny\r\n",
                 "K\ta\t30.0000\t0.0000\t\nI\tintensity\t\nI\tfirst-axis\t\n", "D\tx\ty\t0.0000\t\n"},
        EdgeCase{"one_object", "a\tne a\t-40\r\nb\tne b\t70\r\n", "x\r\n",
                 "K\ta\t-40.0000\t0.0000\t\nK\tb\t70.0000\t0.0000\t\nR\ta\tb\t\nI\tintensity\t\nI\tfirst-axis\t\n",
                 ""},
        EdgeCase{"no_constructs", "", "x\r\ny\r\nz\r\n", "I\tintensity\t\nI\tfirst-axis\t\n",
                 "D\tx\ty\t0.0000\t\nD\tx\tz\t0.0000\t\nD\ty\tz\t0.0000\t\n"},
        // Perfectly opposed constructs: r is exactly −1, not a rounding
        // beyond it.
        EdgeCase{"opposed", "a\tne a\t100\t-100\t0\r\nb\tne b\t-100\t100\t0\r\n", "x\r\ny\r\nz\r\n",
                 "K\ta\t0.0000\t81.6497\t50.0000\nK\tb\t0.0000\t81.6497\t50.0000\nR\ta\tb\t-1.0000\n"
                 "I\tintensity\t1.0000\nI\tfirst-axis\t100.0000\n",
                 "D\tx\ty\t282.8427\t1.4142\nD\tx\tz\t141.4214\t0.7071\nD\ty\tz\t141.4214\t0.7071\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(StatisticsCliTest, ABadGridIsRefusedNamingItsLine) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"stats", kData + "cli/spatna_hodnota.tab"}, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("spatna_hodnota.tab, řádek 1:"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kelo
