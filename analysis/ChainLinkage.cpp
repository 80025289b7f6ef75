#include "analysis/ChainLinkage.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "foundation/UninitializedBytes.h"

namespace kelo {
namespace {

// Sums of distances between parts, one per pair of slots i < j. A sum grows
// as parts join; the few that outgrow 32 bits (they need two large parts)
// are kept in a side table.
class SumTriangle {
 public:
  static constexpr std::uint32_t kWide = 0xFFFFFFFFu;
  explicit SumTriangle(int n)
      : start_(n) {
    // Every entry is written before it is read: no need to clear 800 MB. Huge
    // pages matter more: a scan down a column touches a new page at every
    // step.
    sums_.resize(static_cast<std::size_t>(n) * (n > 0 ? n - 1 : 0) / 2);
    for (int i = 0; i < n; ++i) {
      const auto a = static_cast<std::size_t>(i), size = static_cast<std::size_t>(n);
      // Where row i would hold column 0: its entry j > i lies at start + j.
      start_[i] = a * (2 * size - a - 1) / 2 - a - 1;
    }
  }
  std::size_t index(int i, int j) const { return i < j ? start_[i] + j : start_[j] + i; }
  std::uint64_t get(std::size_t at) const {
    const std::uint32_t v = sums_[at];
    return v != kWide ? v : wide_.at(at);
  }
  std::uint64_t get(int i, int j) const { return get(index(i, j)); }
  void set(std::size_t at, std::uint64_t value) {
    if (sums_[at] == kWide) wide_.erase(at);
    if (value < kWide) {
      sums_[at] = static_cast<std::uint32_t>(value);
    } else {
      sums_[at] = kWide;
      wide_[at] = value;
    }
  }
  const std::uint32_t* raw() const { return sums_.data(); }
  void Prefetch(int i, int j) const { __builtin_prefetch(sums_.data() + index(i, j)); }
  // The entries of slot i beyond i, for filling.
  std::uint32_t* after(int i) { return sums_.data() + start_[i] + i + 1; }

 private:
  UninitializedVector<std::uint32_t> sums_;
  std::vector<std::size_t> start_;
  std::unordered_map<std::size_t, std::uint64_t> wide_;
};

// An average as a fraction: sum of distances over pairs of rows.
struct Average {
  std::uint64_t sum = 0;
  std::uint64_t pairs = 1;
};
// Exact comparison by cross-multiplying: sums stay below 2^48 and pair
// counts below 2^32.
__extension__ using Wide = unsigned __int128;
bool Less(const Average& a, const Average& b) {
  return static_cast<Wide>(a.sum) * b.pairs < static_cast<Wide>(b.sum) * a.pairs;
}
bool Equal(const Average& a, const Average& b) {
  return static_cast<Wide>(a.sum) * b.pairs == static_cast<Wide>(b.sum) * a.pairs;
}

// Each task fills its own row of the triangle with distance(row i, row j).
template <typename Distance>
void FillTriangle(const pairs::ByteRows& rows, int n, SumTriangle& sums, Progress* progress, Distance distance) {
  pairs::ParallelFor(n - 1, pairs::WorkerCount(), [&](int i, int) {
    if (progress) {
      if (progress->Cancelled()) return;
      progress->Add(1);
    }
    std::uint32_t* row = sums.after(i);
    for (int j = i + 1; j < n; ++j) {
      const std::uint64_t d = distance(rows.row(i), rows.row(j));
      row[j - i - 1] = static_cast<std::uint32_t>(std::min<std::uint64_t>(d, SumTriangle::kWide - 1));
    }
  });
}

void FillDistances(const pairs::ByteRows& rows, int n, SumTriangle& sums, Progress* progress, int holeColumns) {
  if (holeColumns == 0) {
    const pairs::SumAbsDiffFn kernel = pairs::SumAbsDiffKernel();
    FillTriangle(rows, n, sums, progress,
                 [&](const std::uint8_t* a, const std::uint8_t* b) { return kernel(a, b, rows.stride); });
    return;
  }
  // Over the shared columns, scaled to all of them, in 1/kHoleScale.
  const pairs::MaskedSumAbsDiffFn kernel = pairs::MaskedSumAbsDiffKernel();
  const auto scale = static_cast<std::uint64_t>(holeColumns) * kHoleScale;
  const std::uint64_t apart = 200 * scale;
  FillTriangle(rows, n, sums, progress, [&](const std::uint8_t* a, const std::uint8_t* b) {
    const pairs::MaskedSum d = kernel(a, b, rows.stride);
    return d.cells == 0 ? apart : (d.sum * scale * 2 + d.cells) / (2 * d.cells);
  });
}

// Slots still holding a part, in increasing order, so that a scan of one
// slot's sums reads its row of the triangle front to back.
class LiveSlots {
 public:
  explicit LiveSlots(int n) : slots_(n) { std::iota(slots_.begin(), slots_.end(), 0); }
  void Remove(int slot) { slots_.erase(std::lower_bound(slots_.begin(), slots_.end(), slot)); }
  const std::vector<int>& slots() const { return slots_; }

 private:
  std::vector<int> slots_;
};

// How many entries down the column a scan asks for in advance.
constexpr std::ptrdiff_t kAhead = 24;

// The part nearest to slot a: the least sum of distances over the other
// part's size (a's own size is common to all). Doubles find it; candidates
// within rounding of the best are settled as exact fractions. On a tie the
// part before a in the chain wins, so that the chain ends, else the lowest
// slot.
int Nearest(const SumTriangle& sums, const std::vector<int>& live, int a, int previous,
            const std::vector<std::uint64_t>& size, const std::vector<double>& inverseSize) {
  int nearest = -1;
  double best = 0;
  std::uint64_t bestSum = 0;
  const auto consider = [&](int k, std::size_t at) {
    const std::uint32_t raw = sums.raw()[at];
    const std::uint64_t sum = raw != SumTriangle::kWide ? raw : sums.get(at);
    const double value = static_cast<double>(sum) * inverseSize[k];
    if (nearest >= 0 && value > best * (1 + 1e-12)) return;
    if (nearest >= 0 && value >= best * (1 - 1e-12)) {
      const Average mine{sum, size[k]}, theirs{bestSum, size[nearest]};
      if (Less(theirs, mine)) return;
      if (Equal(theirs, mine) && (nearest == previous || (k != previous && k > nearest))) return;
    }
    nearest = k, best = value, bestSum = sum;
  };
  const auto split = std::lower_bound(live.begin(), live.end(), a);
  // Slot a's sums with lower slots lie one per row of the triangle: each is
  // fetched well before it is needed, or the scan waits on memory at every
  // step.
  for (auto k = live.begin(); k != split; ++k) {
    if (split - k > kAhead) sums.Prefetch(*(k + kAhead), a);
    consider(*k, sums.index(*k, a));
  }
  for (auto k = split + 1; k < live.end(); ++k) consider(*k, sums.index(a, *k));
  return nearest;
}

}  // namespace

std::vector<AverageJoin> ChainLinkage(const pairs::ByteRows& rows, int n, Progress* progress, int holeColumns) {
  if (n < 2) return {};
  SumTriangle sums(n);
  FillDistances(rows, n, sums, progress, holeColumns);
  if (progress && progress->Cancelled()) return {};

  std::vector<std::uint64_t> size(n, 1);
  std::vector<double> inverseSize(n, 1.0);
  std::vector<int> node(n);
  std::iota(node.begin(), node.end(), 0);
  LiveSlots live(n);
  struct Made {
    int left, right;
    Average average;
  };
  std::vector<Made> made;
  made.reserve(n - 1);
  std::vector<int> chain;

  const auto average = [&](int i, int j) { return Average{sums.get(i, j), size[i] * size[j]}; };
  while (static_cast<int>(made.size()) < n - 1) {
    if (progress) {
      if (progress->Cancelled()) return {};
      progress->Add(1);
    }
    if (chain.empty()) chain.push_back(*std::min_element(live.slots().begin(), live.slots().end()));
    int a = 0, b = 0;
    for (;;) {
      a = chain.back();
      const int previous = chain.size() >= 2 ? chain[chain.size() - 2] : -1;
      const int nearest = Nearest(sums, live.slots(), a, previous, size, inverseSize);
      if (nearest == previous) {
        b = previous;
        break;
      }
      chain.push_back(nearest);
    }
    chain.resize(chain.size() - 2);
    const int low = std::min(a, b), high = std::max(a, b);
    made.push_back({node[low], node[high], average(low, high)});
    const std::vector<int>& slots = live.slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const int k = slots[i];
      if (i + kAhead < slots.size() && slots[i + kAhead] < high) {
        sums.Prefetch(slots[i + kAhead], low);
        sums.Prefetch(slots[i + kAhead], high);
      }
      if (k == low || k == high) continue;
      const std::size_t into = sums.index(low, k);
      sums.set(into, sums.get(into) + sums.get(high, k));
    }
    size[low] += size[high];
    inverseSize[low] = 1.0 / static_cast<double>(size[low]);
    live.Remove(high);
    node[low] = n + static_cast<int>(made.size()) - 1;
  }

  // Most similar first. A join never comes before the parts it joins: their
  // averages are no larger (average linkage does not invert), and equal ones
  // keep the order they were made in.
  std::vector<int> byAverage(made.size());
  std::iota(byAverage.begin(), byAverage.end(), 0);
  std::stable_sort(byAverage.begin(), byAverage.end(),
                   [&](int x, int y) { return Less(made[x].average, made[y].average); });
  std::vector<int> renamed(made.size());
  for (std::size_t t = 0; t < byAverage.size(); ++t) renamed[byAverage[t]] = static_cast<int>(t);
  const auto rename = [&](int id) { return id < n ? id : n + renamed[id - n]; };
  std::vector<AverageJoin> joins;
  joins.reserve(made.size());
  const double unit = holeColumns > 0 ? kHoleScale : 1;
  for (int t : byAverage) {
    const Made& m = made[t];
    joins.push_back({rename(m.left), rename(m.right),
                     static_cast<double>(m.average.sum) / static_cast<double>(m.average.pairs) / unit});
  }
  return joins;
}

}  // namespace kelo
