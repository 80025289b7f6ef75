#include "analysis/SimilarityOrder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "analysis/ChainLinkage.h"
#include "analysis/PairKernels.h"

namespace kelo {
namespace {

// Ratings shifted by 128 into bytes, in the padded rows the all-pairs
// kernels of the similar-pairs measure work on; the negated rows give the
// reversed distance Σ|x + y| = Σ|x − (−y)|.
constexpr std::uint8_t kBias = 128;

struct ByteGrid {
  pairs::ByteRows direct;
  pairs::ByteRows negated;  // only with reversal
  bool masked = false;      // holes are byte 0 (pairs::kHoleByte)
  int columns = 0;
  std::size_t stride() const { return direct.stride; }
  const std::uint8_t* row(std::size_t r) const { return direct.row(r); }
  const std::uint8_t* negRow(std::size_t r) const { return negated.row(r); }
};

bool HasHoles(const std::vector<std::int8_t>& rows) {
  return std::find(rows.begin(), rows.end(), kUnratedInRows) != rows.end();
}

ByteGrid MakeByteGrid(const std::vector<std::int8_t>& rows, int rowCount, int columns, bool withNegated) {
  ByteGrid grid;
  grid.masked = HasHoles(rows);
  grid.columns = columns;
  const std::uint8_t padding = grid.masked ? pairs::kHoleByte : kBias;
  grid.direct = pairs::MakeByteRows(rowCount, columns, padding);
  if (withNegated) grid.negated = pairs::MakeByteRows(rowCount, columns, padding);
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < columns; ++c) {
      const int x = rows[static_cast<std::size_t>(r) * columns + c];
      const bool hole = x == kUnratedInRows;
      grid.direct.row(r)[c] = hole ? pairs::kHoleByte : static_cast<std::uint8_t>(x + kBias);
      if (withNegated) grid.negated.row(r)[c] = hole ? pairs::kHoleByte : static_cast<std::uint8_t>(kBias - x);
    }
  return grid;
}

// A sum over `cells` shared columns as a distance over all `columns`; with
// none shared, the largest distance ratings can have.
double Scaled(std::uint64_t sum, std::uint64_t cells, int columns) {
  if (cells == 0) return 200.0 * columns;
  return static_cast<double>(sum) * columns / static_cast<double>(cells);
}

// Direct and reversed distance of rows p and q.
void Distances(const ByteGrid& grid, int p, int q, bool reversal, double& direct, double& reversed) {
  if (grid.masked) {
    std::uint64_t d = 0, r = 0, cells = 0;
    if (reversal) {
      pairs::MaskedSumAbsDiff2(grid.row(p), grid.row(q), grid.negRow(q), grid.stride(), d, r, cells);
    } else {
      const pairs::MaskedSum m = pairs::MaskedSumAbsDiff(grid.row(p), grid.row(q), grid.stride());
      d = m.sum, cells = m.cells;
    }
    direct = Scaled(d, cells, grid.columns);
    reversed = reversal ? Scaled(r, cells, grid.columns) : 0;
    return;
  }
  if (reversal) {
    std::uint64_t d = 0, r = 0;
    pairs::SumAbsDiff2(grid.row(p), grid.row(q), grid.negRow(q), grid.stride(), d, r);
    direct = static_cast<double>(d);
    reversed = static_cast<double>(r);
  } else {
    direct = static_cast<double>(pairs::SumAbsDiff(grid.row(p), grid.row(q), grid.stride()));
    reversed = 0;
  }
}

// The upper triangle (i < j) of a square of sums, row by row.
class Triangle {
 public:
  explicit Triangle(int n) : n_(n), v_(static_cast<std::size_t>(n) * (n > 0 ? n - 1 : 0) / 2, 0.0) {}
  double& at(int i, int j) {
    if (i > j) std::swap(i, j);
    return v_[static_cast<std::size_t>(i) * (2 * static_cast<std::size_t>(n_) - i - 1) / 2 + (j - i - 1)];
  }

 private:
  int n_;
  std::vector<double> v_;
};

// Sums of distances (and of reversed distances) between units; a unit is an
// item or a group of items. Sums stay exact integers in a double.
struct UnitSums {
  Triangle direct;
  Triangle reversed;
  bool withReversal;
  UnitSums(int n, bool reversal) : direct(n), reversed(reversal ? n : 0), withReversal(reversal) {}
};

struct UnitTree {
  // Unit-level node ids: 0..n-1 the units, n+t join t.
  std::vector<TreeJoin> joins;  // Similarity holds the average distance here
  std::vector<bool> flipped;    // per unit, relative to its own orientation
};

// Greedy average linkage over units: each step joins the pair of smallest
// average distance, ties to the smallest (first, second) slot pair. A joined
// pair keeps the first slot. Each slot caches its nearest later slot, so a
// step costs about one pass over the slots.
UnitTree Link(int n, std::vector<double> size, UnitSums& sums, Progress* progress, std::int64_t unitsPerStep) {
  UnitTree tree;
  tree.flipped.assign(n, false);
  if (n <= 1) return tree;
  std::vector<char> active(n, 1);
  std::vector<int> node(n), next(n, -1), tail(n);
  std::iota(node.begin(), node.end(), 0);
  std::iota(tail.begin(), tail.end(), 0);
  std::vector<int> nn(n, -1);
  std::vector<long double> nnd(n, 0);

  const auto distance = [&](int i, int j, bool* rev) -> long double {
    const double d = sums.direct.at(i, j);
    double best = d;
    bool r = false;
    if (sums.withReversal) {
      const double rd = sums.reversed.at(i, j);
      if (rd < d) best = rd, r = true;
    }
    if (rev) *rev = r;
    return static_cast<long double>(best) / (static_cast<long double>(size[i]) * size[j]);
  };
  const auto findNearest = [&](int i) {
    nn[i] = -1;
    for (int j = i + 1; j < n; ++j) {
      if (!active[j]) continue;
      const long double d = distance(i, j, nullptr);
      if (nn[i] < 0 || d < nnd[i]) nn[i] = j, nnd[i] = d;
    }
  };
  for (int i = 0; i < n; ++i) findNearest(i);

  for (int step = 0; step < n - 1; ++step) {
    if (progress) {
      if (progress->Cancelled()) return tree;
      progress->Add(unitsPerStep);
    }
    int a = -1;
    for (int i = 0; i < n; ++i)
      if (active[i] && nn[i] >= 0 && (a < 0 || nnd[i] < nnd[a])) a = i;
    const int b = nn[a];
    bool reverse = false;
    const long double d = distance(a, b, &reverse);
    tree.joins.push_back({node[a], node[b], static_cast<double>(d)});

    if (reverse)
      for (int u = b; u >= 0; u = next[u]) tree.flipped[u] = !tree.flipped[u];
    for (int x = 0; x < n; ++x) {
      if (!active[x] || x == a || x == b) continue;
      const double bd = sums.direct.at(b, x);
      if (sums.withReversal) {
        const double br = sums.reversed.at(b, x);
        sums.direct.at(a, x) += reverse ? br : bd;
        sums.reversed.at(a, x) += reverse ? bd : br;
      } else {
        sums.direct.at(a, x) += bd;
      }
    }
    size[a] += size[b];
    active[b] = 0;
    node[a] = n + step;
    next[tail[a]] = b;
    tail[a] = tail[b];

    findNearest(a);
    for (int x = 0; x < b; ++x) {
      if (!active[x] || x == a) continue;
      if (nn[x] == a || nn[x] == b) {
        findNearest(x);
      } else if (x < a) {
        const long double dx = distance(x, a, nullptr);
        if (dx < nnd[x] || (dx == nnd[x] && a < nn[x])) nn[x] = a, nnd[x] = dx;
      }
    }
  }
  return tree;
}

UnitSums ItemSums(const ByteGrid& grid, const std::vector<int>& items, bool reversal, Progress* progress) {
  const int k = static_cast<int>(items.size());
  UnitSums sums(k, reversal);
  // Each task fills its own row of the triangles.
  const auto row = [&](int i, int) {
    if (progress) {
      if (progress->Cancelled()) return;
      progress->Add(1);
    }
    for (int j = i + 1; j < k; ++j) {
      double d = 0, r = 0;
      Distances(grid, items[i], items[j], reversal, d, r);
      sums.direct.at(i, j) = d;
      if (reversal) sums.reversed.at(i, j) = r;
    }
  };
  if (k > 64)
    pairs::ParallelFor(k - 1, pairs::WorkerCount(), row);
  else
    for (int i = 0; i + 1 < k; ++i) row(i, 0);
  return sums;
}

// A deterministic key that puts alike rows near each other: each row's score
// on the rows' main direction of variation, by power iteration.
std::vector<double> MainDirectionScores(const std::vector<std::int8_t>& rows, int rowCount, int columns) {
  std::vector<double> mean(columns, 0.0);
  // A hole counts as neutral here: the key only has to put alike rows near.
  const auto at = [&](const std::int8_t* x, int c) { return x[c] == kUnratedInRows ? 0 : x[c]; };
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < columns; ++c) mean[c] += at(rows.data() + static_cast<std::size_t>(r) * columns, c);
  for (double& m : mean) m /= std::max(rowCount, 1);
  std::vector<double> direction(columns), scores(rowCount), nextDirection(columns);
  for (int c = 0; c < columns; ++c) direction[c] = 1.0 / (1.0 + c);
  for (int iteration = 0; iteration < 12; ++iteration) {
    std::fill(nextDirection.begin(), nextDirection.end(), 0.0);
    for (int r = 0; r < rowCount; ++r) {
      const std::int8_t* x = rows.data() + static_cast<std::size_t>(r) * columns;
      double s = 0;
      for (int c = 0; c < columns; ++c) s += (at(x, c) - mean[c]) * direction[c];
      scores[r] = s;
      for (int c = 0; c < columns; ++c) nextDirection[c] += s * (at(x, c) - mean[c]);
    }
    double norm = 0;
    for (double v : nextDirection) norm += v * v;
    norm = std::sqrt(norm);
    if (norm == 0) break;
    for (int c = 0; c < columns; ++c) direction[c] = nextDirection[c] / norm;
  }
  return scores;
}

// Left always holds the item earliest in the list; the leaves read left to
// right give the order.
void OrderLeaves(SimilarityTree& result, int n) {
  std::vector<int> firstItem(n + result.Joins.size());
  std::iota(firstItem.begin(), firstItem.begin() + n, 0);
  for (std::size_t t = 0; t < result.Joins.size(); ++t) {
    TreeJoin& join = result.Joins[t];
    if (firstItem[join.Right] < firstItem[join.Left]) std::swap(join.Left, join.Right);
    firstItem[n + t] = firstItem[join.Left];
  }
  const int root = result.Joins.empty() ? 0 : static_cast<int>(n + result.Joins.size() - 1);
  std::vector<int> stack{root};
  result.Order.reserve(n);
  while (!stack.empty()) {
    const int node = stack.back();
    stack.pop_back();
    if (node < n) {
      result.Order.push_back(node);
    } else {
      const TreeJoin& join = result.Joins[node - n];
      stack.push_back(join.Right);
      stack.push_back(join.Left);
    }
  }
}

}  // namespace

SimilarityTree ClusterRows(const std::vector<std::int8_t>& rows, int rowCount, int columns, bool allowReversal,
                           int exactLimit, Progress* progress, int groupLimit) {
  SimilarityTree result;
  result.Reversed.assign(rowCount, false);
  if (rowCount == 0) return result;
  const ByteGrid grid = MakeByteGrid(rows, rowCount, columns, allowReversal);
  const auto toSimilarity = [columns](double averageDistance) {
    return columns > 0 ? 100.0 - averageDistance * 0.5 / columns : 0.0;
  };

  // Up to the old limit the greedy joins below, whose ties the published
  // grids' orders depend on; beyond it the chain, exact at any size that
  // fits in memory.
  if (!allowReversal && rowCount > std::max(exactLimit, 2) && rowCount <= groupLimit) {
    const std::vector<AverageJoin> joins =
        ChainLinkage(grid.direct, rowCount, progress, grid.masked ? columns : 0);
    if (progress && progress->Cancelled()) return {};
    for (const AverageJoin& join : joins)
      result.Joins.push_back({join.Left, join.Right, toSimilarity(join.AverageDistance)});
    OrderLeaves(result, rowCount);
    return result;
  }

  // Groups of items, each joined on its own first; one group when all fit.
  std::vector<std::vector<int>> groups;
  if (rowCount <= std::max(exactLimit, 2)) {
    groups.emplace_back(rowCount);
    std::iota(groups[0].begin(), groups[0].end(), 0);
  } else {
    result.Grouped = true;
    const std::vector<double> scores = MainDirectionScores(rows, rowCount, columns);
    std::vector<int> byScore(rowCount);
    std::iota(byScore.begin(), byScore.end(), 0);
    std::stable_sort(byScore.begin(), byScore.end(), [&](int a, int b) { return scores[a] < scores[b]; });
    const int groupCount = exactLimit;
    for (int g = 0; g < groupCount; ++g) {
      const auto from = static_cast<std::size_t>(g) * rowCount / groupCount;
      const auto to = static_cast<std::size_t>(g + 1) * rowCount / groupCount;
      std::vector<int> members(byScore.begin() + from, byScore.begin() + to);
      std::sort(members.begin(), members.end());  // list order inside a group
      groups.push_back(std::move(members));
    }
    // Groups in the list order of their first items, so ties still follow
    // the list.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  }

  const int n = rowCount;
  std::vector<int> groupRoot(groups.size());
  std::vector<std::vector<TreeJoin>> pending;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<int>& items = groups[g];
    // Runs of a grouped grid are small; the joins of the runs report.
    Progress* reporting = groups.size() > 1 ? nullptr : progress;
    UnitSums sums = ItemSums(grid, items, allowReversal, reporting);
    UnitTree tree = Link(static_cast<int>(items.size()), std::vector<double>(items.size(), 1.0), sums, reporting, 1);
    if (progress && progress->Cancelled()) return {};
    const int k = static_cast<int>(items.size());
    const int base = n + static_cast<int>(result.Joins.size());
    const auto global = [&](int local) { return local < k ? items[local] : base + (local - k); };
    for (const TreeJoin& join : tree.joins)
      result.Joins.push_back({global(join.Left), global(join.Right), toSimilarity(join.Similarity)});
    for (int i = 0; i < k; ++i) result.Reversed[items[i]] = tree.flipped[i];
    groupRoot[g] = k == 1 ? items[0] : static_cast<int>(n + result.Joins.size() - 1);
  }

  if (groups.size() > 1) {
    const int groupCount = static_cast<int>(groups.size());
    UnitSums sums(groupCount, allowReversal);
    // Every pair of items once, oriented as their groups now show them,
    // summed per pair of groups: the triangle of groups is all that is held.
    const std::int64_t perGroup = std::max(1, n / groupCount);
    pairs::ParallelFor(groupCount - 1, pairs::WorkerCount(), [&](int g, int) {
      if (progress) {
        if (progress->Cancelled()) return;
        progress->Add(perGroup);
      }
      for (int h = g + 1; h < groupCount; ++h) {
        double direct = 0, reversed = 0;
        for (int p : groups[g])
          for (int q : groups[h]) {
            double d = 0, r = 0;
            Distances(grid, p, q, allowReversal, d, r);
            const bool same = result.Reversed[p] == result.Reversed[q];
            direct += same ? d : r;
            reversed += same ? r : d;
          }
        sums.direct.at(g, h) = direct;
        if (allowReversal) sums.reversed.at(g, h) = reversed;
      }
    });
    std::vector<double> sizes(groupCount);
    for (int g = 0; g < groupCount; ++g) sizes[g] = static_cast<double>(groups[g].size());
    UnitTree tree = Link(groupCount, sizes, sums, progress, perGroup);
    if (progress && progress->Cancelled()) return {};
    const int base = n + static_cast<int>(result.Joins.size());
    const auto global = [&](int local) { return local < groupCount ? groupRoot[local] : base + (local - groupCount); };
    for (const TreeJoin& join : tree.joins)
      result.Joins.push_back({global(join.Left), global(join.Right), toSimilarity(join.Similarity)});
    for (int g = 0; g < groupCount; ++g)
      if (tree.flipped[g])
        for (int item : groups[g]) result.Reversed[item] = !result.Reversed[item];
  }

  OrderLeaves(result, n);
  return result;
}

std::string ApproximationReason(const GridArrangement& grid, int objects, int constructs) {
  const auto grouped = [](int count, const char* items, int limit, const char* kind) {
    return std::to_string(count) + " " + items + " je víc než " + std::to_string(limit) +
           ", které lze spojit přesně; " + kind + " byly nejprve seskupeny podle hlavního směru variability";
  };
  std::string reason;
  if (grid.ObjectTree.Grouped) reason = grouped(objects, "objektů", kGroupingLimit, "objekty");
  if (grid.ConstructTree.Grouped)
    reason += (reason.empty() ? "" : "; ") + grouped(constructs, "konstruktů", kExactClusteringLimit, "konstrukty");
  return reason;
}

namespace {

std::int8_t RowValue(const KnowledgeBase& base, int o, int k) {
  if (!base.IsRated(o, k)) return kUnratedInRows;
  return static_cast<std::int8_t>(std::clamp(base.ConstructValue(o, k), -100, 100));
}

}  // namespace

std::vector<std::int8_t> ObjectRows(const KnowledgeBase& base) {
  const int n = base.ObjectCount(), m = base.ConstructCount();
  std::vector<std::int8_t> rows(static_cast<std::size_t>(n) * m);
  for (int k = 0; k < m; ++k)
    for (int o = 0; o < n; ++o) rows[static_cast<std::size_t>(o) * m + k] = RowValue(base, o, k);
  return rows;
}

std::vector<std::int8_t> ConstructRows(const KnowledgeBase& base) {
  const int n = base.ObjectCount(), m = base.ConstructCount();
  std::vector<std::int8_t> rows(static_cast<std::size_t>(n) * m);
  for (int k = 0; k < m; ++k)
    for (int o = 0; o < n; ++o) rows[static_cast<std::size_t>(k) * n + o] = RowValue(base, o, k);
  return rows;
}

SimilarityTree OrderObjects(const KnowledgeBase& base, Progress* progress) {
  return ClusterRows(ObjectRows(base), base.ObjectCount(), base.ConstructCount(), false, kExactClusteringLimit,
                     progress, kGroupingLimit);
}

SimilarityTree OrderConstructs(const KnowledgeBase& base, Progress* progress) {
  return ClusterRows(ConstructRows(base), base.ConstructCount(), base.ObjectCount(), true, kExactClusteringLimit,
                     progress);
}

GridArrangement ArrangeGrid(const KnowledgeBase& base, bool bySimilarity, Progress* progress) {
  GridArrangement grid;
  const int n = base.ObjectCount(), m = base.ConstructCount();
  if (bySimilarity && progress) progress->total = 2 * (static_cast<std::int64_t>(n) + m);
  if (bySimilarity) {
    grid.ObjectTree = OrderObjects(base, progress);
    grid.ConstructTree = OrderConstructs(base, progress);
  }
  if (bySimilarity && !(progress && progress->Cancelled())) {
    grid.BySimilarity = true;
    grid.Objects = grid.ObjectTree.Order;
    grid.Constructs = grid.ConstructTree.Order;
    grid.Reversed = grid.ConstructTree.Reversed;
  } else {
    grid.ObjectTree = {};
    grid.ConstructTree = {};
    grid.Objects.resize(n);
    std::iota(grid.Objects.begin(), grid.Objects.end(), 0);
    grid.Constructs.resize(m);
    std::iota(grid.Constructs.begin(), grid.Constructs.end(), 0);
    grid.Reversed.assign(m, false);
  }
  return grid;
}

}  // namespace kelo
