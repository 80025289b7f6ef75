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
// than reading 0 or "nan". A figure with fewer than two cells behind it has
// none: a mean of one object, a distance over one construct or none.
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
                 "K\ta\t30.0000\t0.0000\t\nI\tintensity\t\nI\tfirst-axis\t\n", "D\tx\ty\t\t\n"},
        EdgeCase{"one_object", "a\tne a\t-40\r\nb\tne b\t70\r\n", "x\r\n",
                 "K\ta\t\t\t\nK\tb\t\t\t\nR\ta\tb\t\nI\tintensity\t\nI\tfirst-axis\t\n",
                 ""},
        EdgeCase{"no_constructs", "", "x\r\ny\r\nz\r\n", "I\tintensity\t\nI\tfirst-axis\t\n",
                 "D\tx\ty\t\t\nD\tx\tz\t\t\nD\ty\tz\t\t\n"},
        // Perfectly opposed constructs: r is exactly −1, not a rounding
        // beyond it.
        EdgeCase{"opposed", "a\tne a\t100\t-100\t0\r\nb\tne b\t-100\t100\t0\r\n", "x\r\ny\r\nz\r\n",
                 "K\ta\t0.0000\t81.6497\t50.0000\nK\tb\t0.0000\t81.6497\t50.0000\nR\ta\tb\t-1.0000\n"
                 "I\tintensity\t1.0000\nI\tfirst-axis\t100.0000\n",
                 "D\tx\ty\t282.8427\t1.4142\nD\tx\tz\t141.4214\t0.7071\nD\ty\tz\t141.4214\t0.7071\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Unrated cells (.nz) are left out, worked by hand:
//        x   y   z
//   a   10  30  50   mean 30, Σd² 800, sd √(800 / 3)
//   b   NA  20  40   mean 30, Σd² 200, sd 10
//   c   NA  20  NA   rated once: no figure
// Shares 800 / 1000 and 200 / 1000; r(a, b) over y and z is 1. The map sets
// the three holes to their constructs' means: centred a (−20, 0, 20), b (0,
// −10, 10), Gram [[800, 200], [200, 200]], first axis (500 + √130000) /
// 1000. x shares only a with y and z; y–z over a and b: √(800 · 3 / 2),
// Slater unit √(2 · 1000 / 2).
TEST(StatisticsCliTest, UnratedCellsAreLeftOutOfEveryFigure) {
  const fs::path dir = testing::MakeScratchFolder("kelo-stats-holes");
  ASSERT_FALSE(dir.empty());
  testing::WriteBytes(dir / "b.tab", "a\tne a\t10\t30\t50\r\nb\tne b\t0\t20\t40\r\nc\tne c\t0\t20\t0\r\n");
  testing::WriteBytes(dir / "b.O", "x\r\ny\r\nz\r\n");
  testing::WriteBytes(dir / "b.nz", "b\tx\r\nc\tx\r\nc\tz\r\n");
  const std::string grid = (dir / "b.tab").string();
  EXPECT_EQ(CliOutput({"stats", grid}),
            "K\ta\t30.0000\t16.3299\t80.0000\n"
            "K\tb\t30.0000\t10.0000\t20.0000\n"
            "K\tc\t\t\t\n"
            "R\ta\tb\t1.0000\n"
            "R\ta\tc\t\n"
            "R\tb\tc\t\n"
            "I\tintensity\t1.0000\n"
            "I\tfirst-axis\t86.0555\n"
            "I\tunrated\t3\n");
  EXPECT_EQ(CliOutput({"distances", grid}),
            "D\tx\ty\t\t\n"
            "D\tx\tz\t\t\n"
            "D\ty\tz\t34.6410\t1.0954\n");
  const std::string map = CliOutput({"map", grid});
  EXPECT_EQ(map.substr(0, map.find('\n') + 1), "# nezadaná hodnocení doplněná průměrem konstruktu: 3\n");
  fs::remove_all(dir);
}

TEST(StatisticsCliTest, ABadGridIsRefusedNamingItsLine) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"stats", kData + "cli/spatna_hodnota.tab"}, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("spatna_hodnota.tab, řádek 1:"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kelo
