#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/GridStatistics.h"
#include "analysis/Implications.h"
#include "analysis/PairKernels.h"
#include "analysis/PrincipalMap.h"
#include "analysis/Similarity.h"
#include "analysis/SimilarityOrder.h"
#include "elicitation/CompletionAdvice.h"

namespace kelo {
namespace {

// An unrated cell in the grids written below.
constexpr int NA = 1000;

// Objects "o1".."oN" and constructs named by `names` (in sorted order, so
// positions are the order written), ratings one row per construct.
KnowledgeBase Grid(const std::vector<std::string>& names, const std::vector<std::vector<int>>& rows) {
  KnowledgeBase base;
  const std::size_t n = rows.empty() ? 0 : rows[0].size();
  for (std::size_t o = 0; o < n; ++o) EXPECT_TRUE(base.AddNewObject("o" + std::to_string(o + 1)).ok());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto at = base.AddNewConstruct(names[k], "ne " + names[k]);
    EXPECT_TRUE(at.ok());
    for (std::size_t o = 0; o < n; ++o) {
      if (rows[k][o] == NA)
        base.SetUnrated(static_cast<int>(o), *at);
      else
        base.SetValue(rows[k][o], static_cast<int>(o), *at);
    }
  }
  return base;
}

// Constructs × objects, worked by hand in the comments below:
//        o1    o2    o3    o4    o5    o6
//   a   100    80    NA   -60    20     0
//   b  -100   -80    40    60    NA     0
//   c    50    NA    50   -50   -50    NA
//   d     0    20    40    60    80   100
//   e    NA    NA    NA    NA    NA    10
KnowledgeBase HandGrid() {
  return Grid({"a", "b", "c", "d", "e"}, {{100, 80, NA, -60, 20, 0},
                                          {-100, -80, 40, 60, NA, 0},
                                          {50, NA, 50, -50, -50, NA},
                                          {0, 20, 40, 60, 80, 100},
                                          {NA, NA, NA, NA, NA, 10}});
}

// --- Similar pairs --------------------------------------------------------

struct ObjectPairCase {
  int o1, o2, similarity, cells;
};

// 100 − D / 2c over the c constructs both objects are rated on. (o1, o2):
// a 20, b 20, d 20 → 60 / 6 = 10 → 90; with the hole read as 0 it would be
// 110 / 10 → 89. (o1, o5): a 80, c 100, d 80 → 260 / 6 → 56.67 → 56.
class HandObjectSimilarityTest : public ::testing::TestWithParam<ObjectPairCase> {};

TEST_P(HandObjectSimilarityTest, SumsOverTheConstructsRatedForBoth) {
  const auto& c = GetParam();
  const KnowledgeBase base = HandGrid();
  const ObjectComparison got = CompareObjects(base, c.o1, c.o2);
  EXPECT_EQ(got.Similarity, c.similarity);
  EXPECT_EQ(got.Cells, c.cells);
  EXPECT_EQ(ObjectSimilarity(base, c.o1, c.o2), c.similarity);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPair, HandObjectSimilarityTest,
    ::testing::Values(ObjectPairCase{0, 1, 90, 3}, ObjectPairCase{0, 2, 70, 3}, ObjectPairCase{0, 3, 40, 4},
                      ObjectPairCase{0, 4, 56, 3}, ObjectPairCase{0, 5, 50, 3}, ObjectPairCase{1, 2, 65, 2},
                      ObjectPairCase{1, 3, 46, 3}, ObjectPairCase{1, 4, 70, 2}, ObjectPairCase{1, 5, 60, 3},
                      ObjectPairCase{2, 3, 76, 3}, ObjectPairCase{2, 4, 65, 2}, ObjectPairCase{2, 5, 75, 2},
                      ObjectPairCase{3, 4, 83, 3}, ObjectPairCase{3, 5, 73, 3}, ObjectPairCase{4, 5, 90, 2}));

struct ConstructPairCase {
  int a, b, similarity;
  bool reversed;
  int cells;
};

// Over the objects rated on both: (a, c) on o1, o4, o5: D = 50 + 10 + 70 =
// 130, R = 150 + 110 + 30 = 290 → direct, 100 − 130 / 6 → 78. (b, c) on o1,
// o3, o4: D = 270, R = 150 → reversed, 75. (a, e) share o6 alone: D = R = 10,
// a tie, direct, 95. (c, e) share no object: no similarity.
class HandConstructSimilarityTest : public ::testing::TestWithParam<ConstructPairCase> {};

TEST_P(HandConstructSimilarityTest, SumsOverTheObjectsRatedOnBoth) {
  const auto& c = GetParam();
  const ConstructComparison got = ConstructSimilarity(HandGrid(), c.a, c.b);
  EXPECT_EQ(got.Similarity, c.similarity);
  EXPECT_EQ(got.Reversed, c.reversed);
  EXPECT_EQ(got.Cells, c.cells);
}

INSTANTIATE_TEST_SUITE_P(EveryPair, HandConstructSimilarityTest,
                         ::testing::Values(ConstructPairCase{0, 1, 100, true, 4}, ConstructPairCase{0, 2, 78, false, 3},
                                           ConstructPairCase{0, 3, 60, true, 5}, ConstructPairCase{0, 4, 95, false, 1},
                                           ConstructPairCase{1, 2, 75, true, 3}, ConstructPairCase{1, 3, 70, false, 5},
                                           ConstructPairCase{1, 4, 95, false, 1}, ConstructPairCase{2, 3, 77, true, 4},
                                           ConstructPairCase{2, 4, 0, false, 0}, ConstructPairCase{3, 4, 55, false, 1}));

using Listed = std::tuple<int, int, int, bool>;
std::vector<Listed> ListedOf(const std::vector<SimilarPair>& pairs) {
  std::vector<Listed> listed;
  for (const auto& p : pairs) listed.emplace_back(p.First, p.Second, p.Similarity, p.Reversed);
  return listed;
}

TEST(HandSimilarPairsTest, TheListsHoldThePairsReachingTheThresholdOverRatedCells) {
  const KnowledgeBase base = HandGrid();
  const std::vector<Listed> objects{{0, 1, 90, false}, {3, 4, 83, false}, {4, 5, 90, false}};
  EXPECT_EQ(ListedOf(FindSimilarPairs(base, PairKind::Objects)), objects);
  const std::vector<Listed> constructs{{0, 1, 100, true}, {0, 2, 78, false}, {0, 4, 95, false}, {1, 2, 75, true},
                                       {1, 3, 70, false}, {1, 4, 95, false}, {2, 3, 77, true}};
  EXPECT_EQ(ListedOf(FindSimilarPairs(base, PairKind::Constructs)), constructs);
  for (const PairKind kind : {PairKind::Objects, PairKind::Constructs}) {
    std::vector<Listed> streamed;
    ForEachSimilarPair(base, kind, [&](const SimilarPair& p) { streamed.emplace_back(p.First, p.Second, p.Similarity, p.Reversed); }, 2);
    auto listed = ListedOf(FindSimilarPairs(base, kind));
    std::sort(streamed.begin(), streamed.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(streamed, listed);
  }
  // o5 is nearer o6 (90, over a and d) than o4 (83).
  const auto nearest = MostSimilarTo(base, PairKind::Objects, 4);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(std::make_tuple(nearest->First, nearest->Second, nearest->Similarity), std::make_tuple(4, 5, 90));
  // c's best partner is a (78); e, sharing nothing with c, is no candidate.
  const auto partner = MostSimilarTo(base, PairKind::Constructs, 2);
  ASSERT_TRUE(partner);
  EXPECT_EQ(std::make_tuple(partner->First, partner->Second, partner->Similarity), std::make_tuple(0, 2, 78));
}

TEST(HoleSimilarityTest, APairSharingNoRatedCellHasNoSimilarityAndIsNotListed) {
  // o1 rated on a alone, o2 on b alone: nothing to compare, though the
  // neutral zeros the grid holds would make them 100 % alike.
  const KnowledgeBase base = Grid({"a", "b"}, {{0, NA}, {NA, 0}});
  EXPECT_EQ(CompareObjects(base, 0, 1).Cells, 0);
  EXPECT_EQ(CompareObjects(base, 0, 1).Similarity, 0);
  EXPECT_TRUE(FindSimilarPairs(base, PairKind::Objects).empty());
  EXPECT_FALSE(MostSimilarTo(base, PairKind::Objects, 0));
  EXPECT_EQ(ConstructSimilarity(base, 0, 1).Cells, 0);
  EXPECT_TRUE(FindSimilarPairs(base, PairKind::Constructs).empty());
  EXPECT_FALSE(MostSimilarTo(base, PairKind::Constructs, 0));
}

// The masked kernels against the portable sum, over rows of random bytes
// with holes (0) at random, of lengths around the vector widths and long
// enough that a byte lane counts more than 255 holes.
TEST(MaskedKernelTest, EveryKernelAgreesWithThePortableSum) {
  std::mt19937 random(7);
  for (const std::size_t columns : {1u, 15u, 16u, 31u, 32u, 33u, 64u, 65u, 300u, 10000u}) {
    for (const int holePercent : {0, 10, 50, 100}) {
      pairs::ByteRows rows = pairs::MakeByteRows(3, columns, pairs::kHoleByte);
      for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < columns; ++c)
          rows.row(r)[c] = static_cast<int>(random() % 100) < holePercent ? pairs::kHoleByte
                                                                           : static_cast<std::uint8_t>(1 + random() % 255);
      // The third row is the second negated (around 128), holes kept.
      for (std::size_t c = 0; c < columns; ++c)
        rows.row(2)[c] = rows.row(1)[c] == 0 ? 0 : static_cast<std::uint8_t>(256 - rows.row(1)[c]);
      std::uint64_t sum = 0, sumNeg = 0, cells = 0;
      for (std::size_t c = 0; c < columns; ++c) {
        const int x = rows.row(0)[c], y = rows.row(1)[c], z = rows.row(2)[c];
        if (x == 0 || y == 0) continue;
        sum += static_cast<std::uint64_t>(std::abs(x - y));
        sumNeg += static_cast<std::uint64_t>(std::abs(x - z));
        ++cells;
      }
      for (const auto& kernel : pairs::MaskedKernelsHere()) {
        SCOPED_TRACE(std::string(kernel.name) + ", " + std::to_string(columns) + " columns, " +
                     std::to_string(holePercent) + " % holes");
        const pairs::MaskedSum one = kernel.one(rows.row(0), rows.row(1), rows.stride);
        EXPECT_EQ(one.sum, sum);
        EXPECT_EQ(one.cells, cells);
        std::uint64_t b = 0, c = 0, n = 0;
        kernel.two(rows.row(0), rows.row(1), rows.row(2), rows.stride, b, c, n);
        EXPECT_EQ(b, sum);
        EXPECT_EQ(c, sumNeg);
        EXPECT_EQ(n, cells);
      }
    }
  }
}

// --- Similarity order -----------------------------------------------------

// Objects, distances scaled to the 5 constructs (Σ · 5 / c), as 10 · (100 −
// similarity): o1–o2 100, o5–o6 100, o4–o5 166.67, o3–o4 233.33, ... The
// tie o1–o2 / o5–o6 goes to the earlier pair. Then {o4} joins {o5, o6} at
// (166.67 + 266.67) / 2 = 216.67, o3 joins them at (233.33 + 350 + 250) / 3
// = 277.78, and {o1, o2} the rest at 3416.67 / 8 = 427.08.
TEST(HandOrderTest, TheObjectsTreeJoinsAtTheScaledMeanDistances) {
  const SimilarityTree tree = OrderObjects(HandGrid());
  ASSERT_EQ(tree.Joins.size(), 5u);
  const std::vector<std::tuple<int, int>> parts{{0, 1}, {4, 5}, {3, 7}, {2, 8}, {6, 9}};
  const std::vector<double> similarities{90, 90, 100 - 216.0 / 10 - 2.0 / 30, 100 - 2500.0 / 90,
                                         100 - 3416.0 / 80 - 2.0 / 240};
  for (std::size_t j = 0; j < parts.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(std::make_tuple(tree.Joins[j].Left, tree.Joins[j].Right), parts[j]);
    EXPECT_NEAR(tree.Joins[j].Similarity, similarities[j], 1e-9);
  }
  EXPECT_EQ(tree.Order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Constructs, min(D, R) scaled to the 6 objects (200 · 6 when no object is
// rated on both): a–b̄ 0, then {a, b̄}–e at (60 + 60) / 2 = 60 (a tie,
// direct), c–d̄ at 270, and the two parts at (1760 + 1500) / 6 = 543.33
// directly (reversed: (2320 + 1620) / 6).
TEST(HandOrderTest, TheConstructsTreeTurnsOverTheLaterPartWhenThatIsNearer) {
  const SimilarityTree tree = OrderConstructs(HandGrid());
  ASSERT_EQ(tree.Joins.size(), 4u);
  const std::vector<std::tuple<int, int>> parts{{0, 1}, {5, 4}, {2, 3}, {6, 7}};
  const std::vector<double> similarities{100, 95, 100 - 270.0 / 12, 100 - 3260.0 / 72};
  for (std::size_t j = 0; j < parts.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(std::make_tuple(tree.Joins[j].Left, tree.Joins[j].Right), parts[j]);
    EXPECT_NEAR(tree.Joins[j].Similarity, similarities[j], 1e-9);
  }
  EXPECT_EQ(tree.Reversed, (std::vector<bool>{false, true, false, true, false}));
}

// --- Statistics -----------------------------------------------------------

// a over its 5 rated cells: mean 140 / 5 = 28, squared deviations 16480,
// sd √3296. b: mean −16, 20320, sd √4064. c: mean 0, 10000, sd 50. d: mean
// 50, 7000, sd √(7000 / 6). e: one cell, no figure. S = 53800.
TEST(HandStatisticsTest, EachFigureRunsOverTheRatedCells) {
  const GridStatistics s(HandGrid());
  const std::vector<std::optional<double>> means{28, -16, 0, 50, std::nullopt};
  const std::vector<std::optional<double>> deviations{std::sqrt(3296.0), std::sqrt(4064.0), 50.0,
                                                      std::sqrt(7000.0 / 6), std::nullopt};
  const std::vector<std::optional<double>> shares{100 * 16480 / 53800.0, 100 * 20320 / 53800.0,
                                                  100 * 10000 / 53800.0, 100 * 7000 / 53800.0, std::nullopt};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const ConstructSpread& spread = s.Spreads()[k];
    ASSERT_EQ(spread.Mean.has_value(), means[k].has_value());
    if (means[k]) {
      EXPECT_NEAR(*spread.Mean, *means[k], 1e-9);
      EXPECT_NEAR(*spread.Deviation, *deviations[k], 1e-9);
      EXPECT_NEAR(*spread.Share, *shares[k], 1e-9);
    } else {
      EXPECT_FALSE(spread.Deviation);
      EXPECT_FALSE(spread.Share);
    }
  }
  // a and b on o1, o2, o4, o6: b = −a, r = −1 exactly. a and c on o1, o4,
  // o5: centred (80, −80, 0) and (66.7, −33.3, −33.3), r = √3 / 2. c and d
  // on o1, o3, o4, o5: −5000 / √(10000 · 3500). e shares a single object
  // with a, b and d, and none with c: no r.
  EXPECT_EQ(s.Correlation(0, 1), -1.0);
  EXPECT_NEAR(*s.Correlation(0, 2), std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(*s.Correlation(2, 3), -5000 / std::sqrt(3.5e7), 1e-12);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(s.Correlation(k, 4)) << k;
  // o1–o2 over a, b, d: 1200 · 5 / 3; o5–o6 over a, d: 800 · 5 / 2; o1–o3
  // over b, c, d: 21200 · 5 / 3. Slater: √(2 · 53800 / 5).
  EXPECT_NEAR(*s.ObjectDistance(0, 1), std::sqrt(2000.0), 1e-9);
  EXPECT_NEAR(*s.ObjectDistance(4, 5), std::sqrt(2000.0), 1e-9);
  EXPECT_NEAR(*s.ObjectDistance(0, 2), std::sqrt(21200 * 5 / 3.0), 1e-9);
  EXPECT_NEAR(*s.SlaterUnit(), std::sqrt(21520.0), 1e-9);
}

TEST(HoleStatisticsTest, AFigureWithFewerThanTwoCellsBehindItIsEmpty) {
  //        o1  o2  o3
  //   a    10  30  50
  //   b    NA  20  40
  //   c    NA  20  NA    rated once: no mean, no deviation, no r
  const GridStatistics s(Grid({"a", "b", "c"}, {{10, 30, 50}, {NA, 20, 40}, {NA, 20, NA}}));
  EXPECT_FALSE(s.Spreads()[2].Mean);
  EXPECT_FALSE(s.Spreads()[2].Deviation);
  EXPECT_FALSE(s.Spreads()[2].Share);
  EXPECT_FALSE(s.Correlation(0, 2));
  EXPECT_EQ(s.Correlation(0, 1), 1.0);
  // o1 shares a alone with either other object; o2 and o3 share a and b:
  // (20² + 20²) · 3 / 2.
  EXPECT_FALSE(s.ObjectDistance(0, 1));
  EXPECT_FALSE(s.ObjectDistance(0, 2));
  EXPECT_TRUE(std::isnan(s.Distance(0, 1)));
  EXPECT_NEAR(*s.ObjectDistance(1, 2), std::sqrt(1200.0), 1e-12);
}

// --- Map, implications, completion advice ----------------------------------

TEST(HoleMapTest, AHoleIsSetToItsConstructsMeanAndCounted) {
  // b's hole at its mean (20) is as if o2 were rated 20 on it.
  const PrincipalMap holes = ComputePrincipalMap(Grid({"a", "b"}, {{100, 0, -100}, {40, NA, 0}}));
  const PrincipalMap filled = ComputePrincipalMap(Grid({"a", "b"}, {{100, 0, -100}, {40, 20, 0}}));
  EXPECT_EQ(holes.Filled, 1u);
  EXPECT_EQ(filled.Filled, 0u);
  ASSERT_EQ(holes.Axes, filled.Axes);
  for (int axis = 0; axis < holes.Axes; ++axis) {
    EXPECT_NEAR(holes.Explained[axis], filled.Explained[axis], 1e-12);
    for (int o = 0; o < 3; ++o) EXPECT_NEAR(holes.Objects[o][axis], filled.Objects[o][axis], 1e-9);
  }
}

TEST(HoleImplicationsTest, AnUnratedCellIsNeverFirm) {
  // One object, firm on b, unrated on a: a shows no pole, so every
  // combination of a's and b's poles stays unseen, as with a neutral 0.
  const auto unrated = FindImplications(Grid({"a", "b"}, {{NA}, {100}}), {});
  const auto neutral = FindImplications(Grid({"a", "b"}, {{0}, {100}}), {});
  ASSERT_EQ(unrated.size(), neutral.size());
  for (std::size_t i = 0; i < unrated.size(); ++i) EXPECT_EQ(unrated[i].Text, neutral[i].Text);
}

TEST(HoleAdviceTest, TheCountRunsOverTheRatedObjects) {
  // S = 300 over 3 rated of 5 objects: 3 div 2 − 300 div 200 = 0 (with all
  // five counted it would read 1). d of the hand grid: S = 300 over all 6.
  const auto rows = CompletionAdvice(Grid({"a"}, {{100, 100, 100, NA, NA}}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].weight, 300);
  EXPECT_EQ(rows[0].count, 0);
  const auto hand = CompletionAdvice(HandGrid());
  ASSERT_EQ(hand.size(), 1u);
  EXPECT_EQ(hand[0].pole, "ne d");
  EXPECT_EQ(hand[0].count, 2);
}

// --- Against R ------------------------------------------------------------

// Three random grids with about 10 % holes and the figures R gives for them
// (tests/data/analysis/holes_r.txt, made by the script at its end): dist(.,
// "manhattan") for similarities, hclust(., "average") for the objects'
// tree, cor(use = "pairwise.complete.obs"), dist() for the Euclidean
// distances and the SVD of the grid with holes set to the row means.
struct RGrid {
  int m = 0, n = 0;
  std::vector<std::vector<int>> rows;
  std::vector<std::string> lines;  // the figure lines, as written
};

std::vector<RGrid> ReadRGrids() {
  std::ifstream in(std::string(KELO_TEST_DATA) + "/analysis/holes_r.txt");
  EXPECT_TRUE(in) << "holes_r.txt";
  std::vector<RGrid> grids;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string tag;
    fields >> tag;
    if (tag == "grid") {
      int number = 0;
      grids.emplace_back();
      fields >> number >> grids.back().m >> grids.back().n;
    } else if (tag == "row") {
      std::vector<int> row;
      for (std::string v; fields >> v;) row.push_back(v == "NA" ? NA : std::stoi(v));
      grids.back().rows.push_back(row);
    } else if (tag == "end") {
      break;
    } else {
      grids.back().lines.push_back(line);
    }
  }
  return grids;
}

std::optional<double> Number(const std::string& text) {
  if (text == "NA") return std::nullopt;
  return std::stod(text);
}

// R's figures come with 12 significant digits; a truncated similarity is
// compared as the whole part of R's (a hair above a whole number is that
// number).
int WholePart(double similarity) { return static_cast<int>(std::floor(similarity + 1e-7)); }

void ExpectNear(std::optional<double> got, std::optional<double> expected, const std::string& what) {
  ASSERT_EQ(got.has_value(), expected.has_value()) << what;
  if (expected) {
    EXPECT_NEAR(*got, *expected, 1e-8 * std::max(1.0, std::abs(*expected))) << what;
  }
}

TEST(HolesAgainstRTest, EveryFigureMatchesWhatRComputesLeavingNAOut) {
  const std::vector<RGrid> grids = ReadRGrids();
  ASSERT_EQ(grids.size(), 3u);
  int checked = 0;
  for (std::size_t g = 0; g < grids.size(); ++g) {
    SCOPED_TRACE("grid " + std::to_string(g + 1));
    const RGrid& r = grids[g];
    std::vector<std::string> names;
    for (int k = 0; k < r.m; ++k) names.push_back("k" + std::to_string(k));
    const KnowledgeBase base = Grid(names, r.rows);
    ASSERT_GT(base.UnratedCount(), 0u);
    const GridStatistics statistics(base);
    std::vector<Listed> objects, constructs;
    for (const std::string& line : r.lines) {
      std::istringstream fields(line);
      std::string tag, a, b, value, extra;
      fields >> tag;
      if (tag == "osim") {
        fields >> a >> b >> value;
        const int s = WholePart(std::stod(value));
        EXPECT_EQ(ObjectSimilarity(base, std::stoi(a), std::stoi(b)), s) << line;
        if (s >= kObjectThreshold) objects.emplace_back(std::stoi(a), std::stoi(b), s, false);
      } else if (tag == "csim") {
        fields >> a >> b >> value >> extra;
        const ConstructComparison c = ConstructSimilarity(base, std::stoi(a), std::stoi(b));
        EXPECT_EQ(c.Similarity, WholePart(std::stod(value))) << line;
        EXPECT_EQ(c.Reversed, extra == "1") << line;
        if (c.Similarity >= kConstructThreshold) constructs.emplace_back(std::stoi(a), std::stoi(b), c.Similarity, c.Reversed);
      } else if (tag == "otree") {
        std::vector<double> heights;
        for (const TreeJoin& join : OrderObjects(base).Joins) heights.push_back(join.Similarity);
        std::sort(heights.begin(), heights.end());
        std::vector<double> expected;
        for (std::string v; fields >> v;) expected.push_back(std::stod(v));
        ASSERT_EQ(heights.size(), expected.size());
        for (std::size_t j = 0; j < heights.size(); ++j) EXPECT_NEAR(heights[j], expected[j], 1e-8) << j;
      } else if (tag == "spread") {
        fields >> a >> value >> extra;
        const ConstructSpread& spread = statistics.Spreads()[static_cast<std::size_t>(std::stoi(a))];
        ExpectNear(spread.Mean, Number(value), line);
        ExpectNear(spread.Deviation, Number(extra), line);
      } else if (tag == "cor") {
        fields >> a >> b >> value;
        ExpectNear(statistics.Correlation(std::stoi(a), std::stoi(b)), Number(value), line);
      } else if (tag == "dist") {
        fields >> a >> b >> value;
        ExpectNear(statistics.ObjectDistance(std::stoi(a), std::stoi(b)), Number(value), line);
      } else if (tag == "axes") {
        fields >> a >> b;
        const PrincipalMap map = ComputePrincipalMap(base);
        EXPECT_EQ(map.Filled, base.UnratedCount());
        EXPECT_NEAR(map.Explained[0], std::stod(a), 1e-9);
        EXPECT_NEAR(map.Explained[1], std::stod(b), 1e-9);
      } else {
        ADD_FAILURE() << line;
        continue;
      }
      ++checked;
    }
    // The byte kernels list exactly the pairs R's figures reach the
    // thresholds with.
    EXPECT_FALSE(objects.empty());
    EXPECT_EQ(ListedOf(FindSimilarPairs(base, PairKind::Objects)), objects);
    EXPECT_EQ(ListedOf(FindSimilarPairs(base, PairKind::Constructs)), constructs);
  }
  EXPECT_GT(checked, 800);
}

// Past the exact limit the objects are joined by the chain, whose distances
// are held to 1/16: its joins are R's within that (a tie may go another way
// than in the greedy joins, so the heights are compared, not the order).
TEST(HolesAgainstRTest, TheChainJoinsAGridWithHolesAtRsHeights) {
  for (const RGrid& r : ReadRGrids()) {
    std::vector<std::int8_t> rows;
    for (int o = 0; o < r.n; ++o)
      for (int k = 0; k < r.m; ++k) {
        const int v = r.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(o)];
        rows.push_back(v == NA ? kUnratedInRows : static_cast<std::int8_t>(v));
      }
    const SimilarityTree chain = ClusterRows(rows, r.n, r.m, false, 1);
    std::vector<double> heights;
    for (const TreeJoin& join : chain.Joins) heights.push_back(join.Similarity);
    std::sort(heights.begin(), heights.end());
    std::vector<double> expected;
    for (const std::string& line : r.lines) {
      if (line.rfind("otree ", 0) != 0) continue;
      std::istringstream fields(line.substr(6));
      for (std::string v; fields >> v;) expected.push_back(std::stod(v));
    }
    ASSERT_EQ(heights.size(), expected.size());
    // Each distance is off by at most 1/32, and so is a mean of them.
    for (std::size_t j = 0; j < heights.size(); ++j)
      EXPECT_NEAR(heights[j], expected[j], 0.5 / 32 / r.m + 1e-9) << j;
    std::vector<int> leaves = chain.Order;
    std::sort(leaves.begin(), leaves.end());
    for (int o = 0; o < r.n; ++o) EXPECT_EQ(leaves[static_cast<std::size_t>(o)], o);
  }
}

}  // namespace
}  // namespace kelo
