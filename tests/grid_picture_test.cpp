#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analysis/PrincipalMap.h"
#include "analysis/Similarity.h"
#include "analysis/SimilarityOrder.h"

namespace kelo {
namespace {

// The joins as (left's first item, right's first item, similarity), which is
// how a reader checks a tree drawn by hand.
struct Join {
  int left, right;
  double similarity;
};
std::vector<Join> Described(const SimilarityTree& tree, int n) {
  std::vector<int> first(n + tree.Joins.size());
  for (int i = 0; i < n; ++i) first[i] = i;
  std::vector<Join> out;
  for (std::size_t t = 0; t < tree.Joins.size(); ++t) {
    const TreeJoin& j = tree.Joins[t];
    first[n + t] = std::min(first[j.Left], first[j.Right]);
    out.push_back({first[j.Left], first[j.Right], j.Similarity});
  }
  return out;
}

std::vector<std::int8_t> Rows(std::initializer_list<std::initializer_list<int>> rows) {
  std::vector<std::int8_t> out;
  for (const auto& row : rows)
    for (int v : row) out.push_back(static_cast<std::int8_t>(v));
  return out;
}

void ExpectJoins(const SimilarityTree& tree, int n, const std::vector<Join>& expected) {
  const auto joins = Described(tree, n);
  ASSERT_EQ(joins.size(), expected.size());
  for (std::size_t t = 0; t < joins.size(); ++t) {
    EXPECT_EQ(joins[t].left, expected[t].left) << "join " << t;
    EXPECT_EQ(joins[t].right, expected[t].right) << "join " << t;
    EXPECT_NEAR(joins[t].similarity, expected[t].similarity, 1e-9) << "join " << t;
  }
}

// One construct, objects at 30, 0, 45, 10: the pairs at 10 and at 15 join
// first; the two pairs then join at their average distance 32.5 (single
// linkage would say 20, complete 45).
TEST(SimilarityOrder, AverageLinkageTreeKnownByHand) {
  const SimilarityTree tree = ClusterRows(Rows({{30}, {0}, {45}, {10}}), 4, 1, false);
  ExpectJoins(tree, 4, {{1, 3, 95.0}, {0, 2, 92.5}, {0, 1, 100 - 32.5 * 0.5}});
  EXPECT_EQ(tree.Order, (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(tree.Reversed, std::vector<bool>(4, false));
  EXPECT_FALSE(tree.Grouped);
}

// Equal distances join in list order: the earliest pair first, and a part
// joins the earliest of its equally near neighbours.
TEST(SimilarityOrder, TiesFollowTheList) {
  ExpectJoins(ClusterRows(Rows({{0}, {100}, {10}, {90}}), 4, 1, false), 4,
              {{0, 2, 95.0}, {1, 3, 95.0}, {0, 1, 55.0}});
  const SimilarityTree same = ClusterRows(Rows({{7, 7}, {7, 7}, {7, 7}}), 3, 2, false);
  ExpectJoins(same, 3, {{0, 1, 100.0}, {0, 2, 100.0}});
  EXPECT_EQ(same.Order, (std::vector<int>{0, 1, 2}));
}

// k1 is nearly k0 reversed (R = 10); k2 then fits the pair reversed as a
// whole: with k1 shown swapped, direct sums 400 + 390, reversed 40 + 50.
TEST(SimilarityOrder, ConstructsJoinReversedAndTheWholePartFlips) {
  const SimilarityTree tree =
      ClusterRows(Rows({{100, 0, -100}, {-90, 0, 100}, {-100, 20, 80}}), 3, 3, true);
  ExpectJoins(tree, 3, {{0, 1, 100 - 10 * 0.5 / 3}, {0, 2, 100 - 45 * 0.5 / 3}});
  EXPECT_EQ(tree.Reversed, (std::vector<bool>{false, true, true}));
  // A tie between direct and reversed counts as direct.
  const SimilarityTree tie = ClusterRows(Rows({{100, 0, -100}, {0, 100, 0}}), 2, 3, true);
  EXPECT_EQ(tie.Reversed, (std::vector<bool>{false, false}));
  EXPECT_NEAR(tie.Joins[0].Similarity, 50.0, 1e-9);
}

// A slow, plain average linkage: every step recomputes every pair of parts
// from the items, orientation included; ties to the earliest pair.
SimilarityTree Reference(const std::vector<std::int8_t>& rows, int n, int m, bool reversal) {
  std::vector<std::vector<int>> parts(n);
  std::vector<int> nodes(n);
  for (int i = 0; i < n; ++i) parts[i] = {i}, nodes[i] = i;
  std::vector<int> sign(n, 1);
  const auto dist = [&](int p, int sp, int q, int sq) {
    long s = 0;
    for (int c = 0; c < m; ++c) s += std::abs(sp * rows[p * m + c] - sq * rows[q * m + c]);
    return s;
  };
  SimilarityTree tree;
  tree.Reversed.assign(n, false);
  while (parts.size() > 1) {
    std::size_t bestA = 0, bestB = 1;
    long double best = -1;
    bool bestRev = false;
    for (std::size_t a = 0; a < parts.size(); ++a)
      for (std::size_t b = a + 1; b < parts.size(); ++b) {
        long d = 0, r = 0;
        for (int p : parts[a])
          for (int q : parts[b]) d += dist(p, sign[p], q, sign[q]), r += dist(p, sign[p], q, -sign[q]);
        const bool rev = reversal && r < d;
        const long double avg = static_cast<long double>(rev ? r : d) / (parts[a].size() * parts[b].size());
        if (best < 0 || avg < best) best = avg, bestA = a, bestB = b, bestRev = rev;
      }
    if (bestRev)
      for (int q : parts[bestB]) sign[q] = -sign[q];
    tree.Joins.push_back({nodes[bestA], nodes[bestB], m ? 100 - static_cast<double>(best) * 0.5 / m : 0});
    parts[bestA].insert(parts[bestA].end(), parts[bestB].begin(), parts[bestB].end());
    nodes[bestA] = n + static_cast<int>(tree.Joins.size()) - 1;
    parts.erase(parts.begin() + bestB);
    nodes.erase(nodes.begin() + bestB);
  }
  for (int i = 0; i < n; ++i) tree.Reversed[i] = sign[i] < 0;
  return tree;
}

// Random grids of few distinct ratings (many ties) against the plain method.
TEST(SimilarityOrder, AgreesWithPlainAverageLinkage) {
  std::mt19937 random(12);
  for (int round = 0; round < 30; ++round) {
    const int n = 2 + round % 17, m = 1 + round % 5;
    const bool reversal = round % 2 == 1;
    std::vector<std::int8_t> rows(n * m);
    for (auto& v : rows) v = static_cast<std::int8_t>(50 * (static_cast<int>(random() % 5) - 2));
    const SimilarityTree fast = ClusterRows(rows, n, m, reversal);
    const SimilarityTree plain = Reference(rows, n, m, reversal);
    SCOPED_TRACE("round " + std::to_string(round));
    const auto a = Described(fast, n), b = Described(plain, n);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t t = 0; t < a.size(); ++t) {
      EXPECT_EQ(a[t].left, std::min(b[t].left, b[t].right)) << "join " << t;
      EXPECT_EQ(a[t].right, std::max(b[t].left, b[t].right)) << "join " << t;
      EXPECT_NEAR(a[t].similarity, b[t].similarity, 1e-9) << "join " << t;
    }
    EXPECT_EQ(fast.Reversed, plain.Reversed);
  }
}

// Replays a tree's joins in its order over exact fractions: each must join
// two parts present at that moment at the smallest average distance of any
// two parts then. With ties several trees pass; each is average linkage.
void ExpectEachJoinIsClosest(const SimilarityTree& tree, const std::vector<std::int8_t>& rows, int n, int m) {
  std::vector<std::vector<int>> parts(n + tree.Joins.size());
  std::vector<bool> present(n + tree.Joins.size(), false);
  for (int i = 0; i < n; ++i) parts[i] = {i}, present[i] = true;
  // Sum of distances and number of pairs between two parts.
  const auto between = [&](int x, int y) {
    long sum = 0;
    for (int p : parts[x])
      for (int q : parts[y])
        for (int c = 0; c < m; ++c) sum += std::abs(rows[p * m + c] - rows[q * m + c]);
    return std::pair<long, long>(sum, static_cast<long>(parts[x].size() * parts[y].size()));
  };
  const auto less = [](std::pair<long, long> a, std::pair<long, long> b) { return a.first * b.second < b.first * a.second; };
  for (std::size_t t = 0; t < tree.Joins.size(); ++t) {
    const TreeJoin& join = tree.Joins[t];
    ASSERT_TRUE(present[join.Left] && present[join.Right]) << "join " << t;
    const auto joined = between(join.Left, join.Right);
    EXPECT_NEAR(join.Similarity, 100 - static_cast<double>(joined.first) / joined.second * 0.5 / m, 1e-9) << "join " << t;
    for (std::size_t x = 0; x < present.size(); ++x)
      for (std::size_t y = x + 1; y < present.size(); ++y)
        if (present[x] && present[y]) {
          ASSERT_FALSE(less(between(x, y), joined)) << "join " << t << ": " << x << ", " << y;
        }
    const int node = n + static_cast<int>(t);
    parts[node] = parts[join.Left];
    parts[node].insert(parts[node].end(), parts[join.Right].begin(), parts[join.Right].end());
    present[join.Left] = present[join.Right] = false;
    present[node] = true;
  }
}

// The nearest-neighbour chain (used beyond the old limit, forced here from
// two items on) against the plain method on random grids up to 60 objects:
// with many distinct ratings the very same tree; with few (many ties) an
// average-linkage tree all the same.
TEST(SimilarityOrder, TheChainAgreesWithPlainAverageLinkage) {
  std::mt19937 random(31);
  int compared = 0;
  for (int round = 0; round < 40; ++round) {
    const int n = 2 + (round * 7) % 59, m = 1 + round % 6;
    const bool ties = round % 2 == 0;
    const int levels = ties ? 2 + round % 5 : 201;
    std::vector<std::int8_t> rows(n * m);
    for (auto& v : rows) v = static_cast<std::int8_t>(200 * static_cast<int>(random() % levels) / (levels - 1) - 100);
    const SimilarityTree chain = ClusterRows(rows, n, m, false, 1);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " objects");
    ASSERT_EQ(chain.Joins.size(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(chain.Order.size(), static_cast<std::size_t>(n));
    ExpectEachJoinIsClosest(chain, rows, n, m);
    if (ties) continue;
    // Where no two joins are equally similar there is one tree, in one order.
    const auto a = Described(chain, n), b = Described(Reference(rows, n, m, false), n);
    bool distinct = true;
    for (std::size_t t = 1; t < b.size(); ++t) distinct = distinct && b[t].similarity != b[t - 1].similarity;
    if (!distinct) continue;
    ++compared;
    for (std::size_t t = 0; t < a.size(); ++t) {
      EXPECT_EQ(a[t].left, std::min(b[t].left, b[t].right)) << "join " << t;
      EXPECT_EQ(a[t].right, std::max(b[t].left, b[t].right)) << "join " << t;
    }
  }
  EXPECT_GE(compared, 10);
}

// Above the old grouping limit the tree is exact: four planted clumps of
// objects, joins never more similar than one they contain, the closest pair
// first and the clumps joined last at their exact average distances.
TEST(SimilarityOrder, APlantedGridAboveTheOldLimitIsJoinedExactly) {
  const int n = kExactClusteringLimit + 100, m = 8, clumps = 4;
  std::mt19937 random(5);
  std::vector<std::int8_t> rows(static_cast<std::size_t>(n) * m);
  const int centre[clumps][2] = {{-80, -80}, {-80, 80}, {80, -80}, {80, 80}};
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < m; ++c)
      rows[static_cast<std::size_t>(i) * m + c] =
          static_cast<std::int8_t>(centre[i % clumps][c % 2] + static_cast<int>(random() % 21) - 10);
  const auto distance = [&](int p, int q) {
    long s = 0;
    for (int c = 0; c < m; ++c) s += std::abs(rows[p * m + c] - rows[q * m + c]);
    return s;
  };
  const SimilarityTree tree = ClusterRows(rows, n, m, false);
  EXPECT_FALSE(tree.Grouped);
  ASSERT_EQ(tree.Joins.size(), static_cast<std::size_t>(n - 1));
  for (std::size_t t = 1; t < tree.Joins.size(); ++t)
    ASSERT_LE(tree.Joins[t].Similarity, tree.Joins[t - 1].Similarity) << "join " << t;

  long closest = -1;
  for (int p = 0; p < n; ++p)
    for (int q = p + 1; q < n; ++q)
      if (closest < 0 || distance(p, q) < closest) closest = distance(p, q);
  EXPECT_DOUBLE_EQ(tree.Joins[0].Similarity, 100 - closest * 0.5 / m);

  // Each clump lies together along the order.
  int changes = 0;
  for (int p = 1; p < n; ++p) changes += tree.Order[p] % clumps != tree.Order[p - 1] % clumps;
  EXPECT_EQ(changes, clumps - 1);
  // The last three joins: each unites whole clumps at the average over every
  // pair of objects across them.
  std::vector<std::vector<int>> members(n + tree.Joins.size());
  for (int i = 0; i < n; ++i) members[i] = {i};
  for (std::size_t t = 0; t < tree.Joins.size(); ++t) {
    const TreeJoin& join = tree.Joins[t];
    auto& joined = members[n + t];
    joined = members[join.Left];
    joined.insert(joined.end(), members[join.Right].begin(), members[join.Right].end());
    if (t + clumps - 1 < tree.Joins.size()) continue;
    long sum = 0;
    for (int p : members[join.Left])
      for (int q : members[join.Right]) sum += distance(p, q);
    const double pairs = static_cast<double>(members[join.Left].size()) * members[join.Right].size();
    EXPECT_NEAR(join.Similarity, 100 - sum / pairs * 0.5 / m, 1e-9) << "join " << t;
    EXPECT_EQ(members[join.Left].size() % (n / clumps), 0u) << "join " << t;
  }
}

// Beyond the limit the items are grouped first: still one tree over every
// item, and clearly separate clumps stay apart when the runs (of 10 here)
// do not cut a clump.
TEST(SimilarityOrder, LargeGridsAreGroupedIntoOneTree) {
  const int n = 60, m = 4;
  std::vector<std::int8_t> rows;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < m; ++c) rows.push_back(static_cast<std::int8_t>((i % 3 - 1) * 90 + (i * 7 + c) % 5));
  const SimilarityTree tree = ClusterRows(rows, n, m, false, 6, nullptr, 6);
  EXPECT_TRUE(tree.Grouped);
  EXPECT_EQ(tree.Joins.size(), static_cast<std::size_t>(n - 1));
  std::vector<int> sorted = tree.Order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i);
  std::vector<int> used(n + tree.Joins.size(), 0);
  for (const TreeJoin& j : tree.Joins) ++used[j.Left], ++used[j.Right];
  for (std::size_t node = 0; node + 1 < used.size(); ++node) EXPECT_EQ(used[node], 1) << node;
  // The clump of item i is i % 3; along the order it changes only twice.
  int changes = 0;
  for (int p = 1; p < n; ++p) changes += tree.Order[p] % 3 != tree.Order[p - 1] % 3;
  EXPECT_EQ(changes, 2);
}

TEST(SimilarityOrder, OrdersTheBaseObjectsAndConstructs) {
  KnowledgeBase base;
  for (const char* name : {"auto", "kolo", "vlak"}) ASSERT_TRUE(base.AddNewObject(name).ok());
  for (const char* name : {"levný", "rychlý"}) ASSERT_TRUE(base.AddNewConstruct(name, std::string("ne") + name).ok());
  // levný: auto −80, kolo 100, vlak 0; rychlý: auto 90, kolo −100, vlak 10.
  const int levny[] = {-80, 100, 0}, rychly[] = {90, -100, 10};
  for (int o = 0; o < 3; ++o) base.SetValue(levny[o], o, 0), base.SetValue(rychly[o], o, 1);
  const SimilarityTree objects = OrderObjects(base);
  EXPECT_EQ(objects.Order, (std::vector<int>{0, 2, 1}));  // auto and vlak are alike
  const SimilarityTree constructs = OrderConstructs(base);
  EXPECT_EQ(constructs.Reversed, (std::vector<bool>{false, true}));
  EXPECT_NEAR(constructs.Joins[0].Similarity, 100 - 20 * 0.5 / 3, 1e-9);
  // Two items join at the similar-pairs measure, before its truncation.
  EXPECT_EQ(static_cast<int>(objects.Joins[0].Similarity), ObjectSimilarity(base, 0, 2));
  const ConstructComparison pair = ConstructSimilarity(base, 0, 1);
  EXPECT_EQ(static_cast<int>(constructs.Joins[0].Similarity), pair.Similarity);
  EXPECT_TRUE(pair.Reversed);
}

// Progress reaches its total; a cancelled order falls back to list order.
TEST(SimilarityOrder, ReportsProgressAndStopsWhenCancelled) {
  KnowledgeBase base;
  for (int o = 0; o < 6; ++o) ASSERT_TRUE(base.AddNewObject("objekt " + std::to_string(o)).ok());
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(base.AddNewConstruct("konstrukt " + std::to_string(k), "ne").ok());
  for (int o = 0; o < 6; ++o)
    for (int k = 0; k < 3; ++k) base.SetValue((o * 37 + k * 53) % 201 - 100, o, k);
  Progress progress;
  const GridArrangement grid = ArrangeGrid(base, true, &progress);
  EXPECT_TRUE(grid.BySimilarity);
  EXPECT_EQ(progress.total.load(), 18);
  EXPECT_GE(progress.done.load(), 10);
  EXPECT_LE(progress.done.load(), progress.total.load());

  Progress cancelled;
  cancelled.cancelled = true;
  const GridArrangement listed = ArrangeGrid(base, true, &cancelled);
  EXPECT_FALSE(listed.BySimilarity);
  EXPECT_EQ(listed.Objects, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(listed.ObjectTree.Joins.empty());
  EXPECT_TRUE(ClusterRows(ObjectRows(base), 6, 3, false, kExactClusteringLimit, &cancelled).Order.empty());
}

// A grid decomposed by hand: its constructs × objects ratings, the share of
// each axis, the objects' coordinates and the constructs' loadings.
struct MapCase {
  const char* label;
  int constructs, objects;
  std::vector<double> rows;
  std::array<double, 2> explained;
  std::vector<std::array<double, 2>> objectsAt, loadings;
};
void PrintTo(const MapCase& c, std::ostream* out) { *out << c.label; }

class HandComputedMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(HandComputedMap, AxesCoordinatesAndLoadings) {
  const MapCase& c = GetParam();
  const PrincipalMap map = ComputePrincipalMap(c.rows, c.constructs, c.objects);
  ASSERT_EQ(map.Axes, 2);
  for (int a = 0; a < 2; ++a) EXPECT_NEAR(map.Explained[a], c.explained[a], 1e-12) << a;
  for (int o = 0; o < c.objects; ++o)
    for (int a = 0; a < 2; ++a) EXPECT_NEAR(map.Objects[o][a], c.objectsAt[o][a], 1e-9) << o << "," << a;
  for (int k = 0; k < c.constructs; ++k)
    for (int a = 0; a < 2; ++a) EXPECT_NEAR(map.Constructs[k][a], c.loadings[k][a], 1e-9) << k << "," << a;

  // The same grid with its signs flipped draws the same way round for the
  // constructs, the objects mirrored with the ratings.
  std::vector<double> flipped = c.rows;
  for (double& v : flipped) v = -v;
  const PrincipalMap mirrored = ComputePrincipalMap(flipped, c.constructs, c.objects);
  for (int a = 0; a < 2; ++a) {
    for (int k = 0; k < c.constructs; ++k) EXPECT_NEAR(mirrored.Constructs[k][a], c.loadings[k][a], 1e-9) << k;
    for (int o = 0; o < c.objects; ++o) EXPECT_NEAR(mirrored.Objects[o][a], -c.objectsAt[o][a], 1e-9) << o;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, HandComputedMap,
    ::testing::Values(
        // Centred, c0 and c1 are orthogonal, so the axes are c0 (20000 of
        // 35000) and c1 (15000), and the objects' coordinates are the centred
        // ratings themselves.
        MapCase{"ThreeByThree", 3, 3,
                {100, 0, -100,  //
                 70, -80, 70,   // mean 20
                 10, 10, 10},
                {20000.0 / 35000, 15000.0 / 35000},
                {{100, 50}, {0, -100}, {-100, 50}},
                {{1, 0}, {0, 1}, {0, 0}}},
        // More constructs than objects. c0 and c2 both lie along (1, 0, −1),
        // 0.8 and 0.6 of the first axis's 100·√2 (c0² + c2² = 2 · (80² + 60²)
        // = 20000); c1 alone makes the second (15000); c3 does not vary.
        MapCase{"MoreConstructsThanObjects", 4, 3,
                {80, 0, -80,    //
                 70, -80, 70,   // mean 20
                 60, 0, -60,    //
                 10, 10, 10},
                {20000.0 / 35000, 15000.0 / 35000},
                {{100, 50}, {0, -100}, {-100, 50}},
                {{0.8, 0}, {0, 1}, {0.6, 0}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PrincipalMapTest, NoVariationGivesNoAxes) {
  EXPECT_EQ(ComputePrincipalMap(std::vector<double>{5, 5, -3, -3}, 2, 2).Axes, 0);
  EXPECT_EQ(ComputePrincipalMap(std::vector<double>{}, 0, 4).Axes, 0);
  const PrincipalMap line = ComputePrincipalMap(std::vector<double>{100, -100, 50, -50}, 2, 2);
  EXPECT_EQ(line.Axes, 1);
  EXPECT_NEAR(line.Explained[0], 1.0, 1e-12);
}

}  // namespace
}  // namespace kelo
