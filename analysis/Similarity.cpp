#include "analysis/Similarity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "analysis/Implications.h"
#include "analysis/PairKernels.h"
#include "foundation/CzechCollation.h"

namespace kelo {
namespace {

// Ratings shifted by this much fit a byte while every rating of the base
// lies within -127..127 (a sound base keeps to -100..100).
constexpr int kByteBias = 128;
constexpr int kByteReach = 127;

int Truncated(std::int64_t distance, std::int64_t count) {
  return static_cast<int>(100.0 - (static_cast<double>(distance) * 0.5) / count);
}

// Only values kept aside can lie beyond a byte: a row without any is
// passed over whole.
bool FitsBytes(const RatingGrid& ratings) {
  for (std::size_t k = 0; k < ratings.rows(); ++k) {
    if (ratings.SmallRow(k)) continue;
    for (std::size_t o = 0; o < ratings.columns(); ++o)
      if (std::abs(ratings.value(k, o)) > kByteReach) return false;
  }
  return true;
}

// A grid with holes is compared over the cells rated on both sides: its
// bytes keep 0 for a hole (and the padding), which every biased rating
// within kByteReach avoids.
bool HasHoles(const KnowledgeBase& base) { return base.UnratedCount() > 0; }
std::uint8_t Padding(bool masked) { return masked ? pairs::kHoleByte : static_cast<std::uint8_t>(kByteBias); }
std::uint8_t Biased(const RatingGrid& ratings, std::size_t k, std::size_t o) {
  return ratings.IsRated(k, o) ? static_cast<std::uint8_t>(ratings.value(k, o) + kByteBias) : pairs::kHoleByte;
}
std::uint8_t BiasedSmall(int8_t value, bool masked) {
  return masked && value == RatingGrid::kUnrated ? pairs::kHoleByte : static_cast<std::uint8_t>(value + kByteBias);
}

// Row r of `rows` gets column r of the grid, biased: the grid transposed a
// block of objects at a time, so both sides stay in the cache.
void ObjectRows(const RatingGrid& ratings, pairs::ByteRows& rows, bool masked) {
  constexpr std::size_t kBlock = 64;
  const std::size_t n = ratings.columns(), m = ratings.rows();
  for (std::size_t first = 0; first < n; first += kBlock) {
    const std::size_t last = std::min(n, first + kBlock);
    for (std::size_t k = 0; k < m; ++k) {
      if (const auto small = ratings.SmallRow(k)) {
        const int8_t* values = small->data();
        if (masked)
          for (std::size_t o = first; o < last; ++o) rows.row(o)[k] = BiasedSmall(values[o], true);
        else
          for (std::size_t o = first; o < last; ++o) rows.row(o)[k] = static_cast<std::uint8_t>(values[o] + kByteBias);
      } else {
        for (std::size_t o = first; o < last; ++o) rows.row(o)[k] = Biased(ratings, k, o);
      }
    }
  }
}

struct Found {
  int first;
  int second;
  int similarity;
  bool reversed;
};

// Which pairs a pass finds: those whose first index is in `firsts` (every
// one when empty) and, from `level` up to `levelTo`, whose similarity lies
// there (any when level < 0).
struct PairScan {
  std::vector<int> firsts;
  int level = -1;
};

// Runs `visit(first, out)` for every first index of the scan on all cores
// and returns what the visits found, in visiting order.
template <typename Visit>
std::vector<Found> AllPairs(int count, const PairScan& scan, Progress* progress, Visit visit) {
  const bool all = scan.firsts.empty();
  const int firsts = all ? count - 1 : static_cast<int>(scan.firsts.size());
  if (progress) progress->total = static_cast<std::int64_t>(count) * (count - 1) / 2;
  const int workers = pairs::WorkerCount();
  std::vector<std::vector<Found>> perWorker(static_cast<std::size_t>(workers));
  pairs::ParallelFor(firsts, workers, [&](int i, int worker) {
    if (progress && progress->Cancelled()) return;
    const int first = all ? i : scan.firsts[static_cast<std::size_t>(i)];
    auto& out = perWorker[static_cast<std::size_t>(worker)];
    const std::size_t before = out.size();
    visit(first, out);
    if (scan.level >= 0)
      out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                               [&](const Found& f) { return f.similarity != scan.level; }),
                out.end());
    if (progress) progress->Add(count - first - 1);
  });
  std::vector<Found> found;
  std::size_t total = 0;
  for (auto& part : perWorker) total += part.size();
  found.reserve(total);
  for (auto& part : perWorker) {
    found.insert(found.end(), part.begin(), part.end());
    part = {};
  }
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.first != y.first ? x.first < y.first : x.second < y.second; });
  return found;
}

// The biased byte rows a scan compares, made once for every scan of a base.
struct PairRows {
  bool made = false;
  bool fits = false;
  bool masked = false;  // the grid has holes
  pairs::ByteRows rows, negated;
};

// The rows in `prepared` (made by `make` on its first use) or, without it, in
// `local`; none made when the ratings do not fit in bytes.
template <typename Make>
const PairRows& RowsOf(const KnowledgeBase& base, PairRows* prepared, PairRows& local, Make make) {
  PairRows& made = prepared ? *prepared : local;
  if (!made.made) {
    made.made = true;
    made.fits = FitsBytes(base.Ratings());
    made.masked = HasHoles(base);
    if (made.fits) make(made);
  }
  return made;
}

// |x + y| is |x − (−y)|: b's negated ratings, biased, turn the reversed
// comparison of constructs into a second sum of absolute differences.
void MakeConstructRows(const RatingGrid& ratings, PairRows& made) {
  const std::size_t m = ratings.rows(), n = ratings.columns();
  made.rows = pairs::MakeByteRows(m, n, Padding(made.masked));
  made.negated = pairs::MakeByteRows(m, n, Padding(made.masked));
  for (std::size_t k = 0; k < m; ++k) {
    std::uint8_t* row = made.rows.row(k);
    std::uint8_t* neg = made.negated.row(k);
    const auto small = ratings.SmallRow(k);
    for (std::size_t o = 0; o < n; ++o) {
      const bool rated = small ? (*small)[o] != RatingGrid::kUnrated : ratings.IsRated(k, o);
      if (!rated) {
        row[o] = neg[o] = pairs::kHoleByte;
        continue;
      }
      const int x = small ? (*small)[o] : ratings.value(k, o);
      row[o] = static_cast<std::uint8_t>(x + kByteBias);
      neg[o] = static_cast<std::uint8_t>(kByteBias - x);
    }
  }
}

// Whether 100 − d / 2c reaches `threshold`, in integers.
bool Reaches(std::uint64_t distance, std::uint64_t cells, int threshold) {
  return cells > 0 && distance <= 2 * cells * static_cast<std::uint64_t>(100 - threshold);
}

std::vector<Found> SimilarObjects(const KnowledgeBase& base, Progress* progress, const PairScan& scan = {},
                                  PairRows* prepared = nullptr) {
  const int n = base.ObjectCount();
  const int m = base.ConstructCount();
  if (n < 2 || m == 0) return {};
  PairRows local;
  const PairRows& made = RowsOf(base, prepared, local, [&](PairRows& rows) {
    rows.rows = pairs::MakeByteRows(n, m, Padding(rows.masked));
    ObjectRows(base.Ratings(), rows.rows, rows.masked);
  });
  if (!made.fits) {
    return AllPairs(n, scan, progress, [&](int o1, std::vector<Found>& out) {
      for (int o2 = o1 + 1; o2 < n; ++o2)
        if (const int s = ObjectSimilarity(base, o1, o2); s >= kObjectThreshold) out.push_back({o1, o2, s, false});
    });
  }
  const pairs::ByteRows& rows = made.rows;
  if (made.masked) {
    const auto masked = pairs::MaskedSumAbsDiffKernel();
    return AllPairs(n, scan, progress, [&](int o1, std::vector<Found>& out) {
      const std::uint8_t* a = rows.row(o1);
      for (int o2 = o1 + 1; o2 < n; ++o2) {
        const pairs::MaskedSum d = masked(a, rows.row(o2), rows.stride);
        if (Reaches(d.sum, d.cells, kObjectThreshold))
          out.push_back({o1, o2, Truncated(static_cast<std::int64_t>(d.sum), static_cast<std::int64_t>(d.cells)), false});
      }
    });
  }
  // 100 − D / 2m reaches the threshold exactly when D is at most this, so the
  // inner loop compares integers and only listed pairs are divided.
  const auto limit = static_cast<std::uint64_t>(2 * m) * (100 - kObjectThreshold);
  const auto sumAbsDiff = pairs::SumAbsDiffKernel();
  return AllPairs(n, scan, progress, [&](int o1, std::vector<Found>& out) {
    const std::uint8_t* a = rows.row(o1);
    for (int o2 = o1 + 1; o2 < n; ++o2) {
      const auto d = sumAbsDiff(a, rows.row(o2), rows.stride);
      if (d <= limit) out.push_back({o1, o2, Truncated(static_cast<std::int64_t>(d), m), false});
    }
  });
}

// Σk |v(k, o1) − w(k, o2)| over the rows (constructs) both grids rate the
// two objects on, and how many such rows there are.
struct Distance {
  std::int64_t sum = 0;
  std::int64_t cells = 0;
};
Distance ObjectDistance(const RatingGrid& first, int o1, const RatingGrid& second, int o2) {
  Distance d;
  const auto c1 = static_cast<std::size_t>(o1), c2 = static_cast<std::size_t>(o2);
  for (std::size_t k = 0; k < first.rows(); ++k) {
    if (!first.IsRated(k, c1) || !second.IsRated(k, c2)) continue;
    d.sum += std::llabs(static_cast<long long>(first.value(k, c1)) - second.value(k, c2));
    ++d.cells;
  }
  return d;
}

// D = Σ|x − y| and R = Σ|x + y| of row a of `first` and row b of `second`
// over the columns (objects) rated in both, and how many those are.
struct ConstructSums {
  std::int64_t direct = 0;
  std::int64_t reversed = 0;
  std::int64_t cells = 0;
};
ConstructSums SumsOf(const RatingGrid& first, int a, const RatingGrid& second, int b) {
  ConstructSums sums;
  const auto r1 = static_cast<std::size_t>(a), r2 = static_cast<std::size_t>(b);
  for (std::size_t o = 0; o < first.columns(); ++o) {
    if (!first.IsRated(r1, o) || !second.IsRated(r2, o)) continue;
    const long long x = first.value(r1, o);
    const long long y = second.value(r2, o);
    sums.direct += std::llabs(x - y);
    sums.reversed += std::llabs(x + y);
    ++sums.cells;
  }
  return sums;
}

ConstructComparison Compare(std::int64_t direct, std::int64_t reversed, std::int64_t cells) {
  if (cells == 0) return {};
  const bool isReversed = reversed < direct;
  return {Truncated(isReversed ? reversed : direct, cells), isReversed, static_cast<int>(cells)};
}

std::vector<Found> SimilarConstructs(const KnowledgeBase& base, Progress* progress, const PairScan& scan = {},
                                     PairRows* prepared = nullptr) {
  const int m = base.ConstructCount();
  const int n = base.ObjectCount();
  if (m < 2 || n == 0) return {};
  PairRows local;
  const PairRows& made =
      RowsOf(base, prepared, local, [&](PairRows& rows) { MakeConstructRows(base.Ratings(), rows); });
  if (!made.fits) {
    return AllPairs(m, scan, progress, [&](int a, std::vector<Found>& out) {
      for (int b = a + 1; b < m; ++b)
        if (const auto c = ConstructSimilarity(base, a, b); c.Similarity >= kConstructThreshold)
          out.push_back({a, b, c.Similarity, c.Reversed});
    });
  }
  const pairs::ByteRows& rows = made.rows;
  const pairs::ByteRows& negated = made.negated;
  if (made.masked) {
    return AllPairs(m, scan, progress, [&](int a, std::vector<Found>& out) {
      for (int b = a + 1; b < m; ++b) {
        std::uint64_t d = 0, r = 0, cells = 0;
        pairs::MaskedSumAbsDiff2(rows.row(a), rows.row(b), negated.row(b), rows.stride, d, r, cells);
        if (!Reaches(std::min(d, r), cells, kConstructThreshold)) continue;
        const auto c = Compare(static_cast<std::int64_t>(d), static_cast<std::int64_t>(r), static_cast<std::int64_t>(cells));
        out.push_back({a, b, c.Similarity, c.Reversed});
      }
    });
  }
  const auto limit = static_cast<std::uint64_t>(2 * n) * (100 - kConstructThreshold);
  return AllPairs(m, scan, progress, [&](int a, std::vector<Found>& out) {
    for (int b = a + 1; b < m; ++b) {
      std::uint64_t d = 0, r = 0;
      pairs::SumAbsDiff2(rows.row(a), rows.row(b), negated.row(b), rows.stride, d, r);
      if (std::min(d, r) > limit) continue;
      const auto c = Compare(static_cast<std::int64_t>(d), static_cast<std::int64_t>(r), n);
      out.push_back({a, b, c.Similarity, c.Reversed});
    }
  });
}

}  // namespace

ObjectComparison CompareObjects(const KnowledgeBase& base, int o1, int o2) {
  const Distance d = ObjectDistance(base.Ratings(), o1, base.Ratings(), o2);
  if (d.cells == 0) return {};
  return {Truncated(d.sum, d.cells), static_cast<int>(d.cells)};
}

int ObjectSimilarity(const KnowledgeBase& base, int o1, int o2) { return CompareObjects(base, o1, o2).Similarity; }

ConstructComparison ConstructSimilarity(const KnowledgeBase& base, int a, int b) {
  const ConstructSums sums = SumsOf(base.Ratings(), a, base.Ratings(), b);
  return Compare(sums.direct, sums.reversed, sums.cells);
}

OrientedSimilarities ConstructSimilarityAcross(const RatingGrid& first, int a, const RatingGrid& second, int b) {
  const ConstructSums sums = SumsOf(first, a, second, b);
  if (sums.cells == 0) return {};
  return {Truncated(sums.direct, sums.cells), Truncated(sums.reversed, sums.cells)};
}

AcrossMatches MostSimilarAcross(const RatingGrid& first, const RatingGrid& second, Progress* progress) {
  const auto m1 = static_cast<int>(first.rows()), m2 = static_cast<int>(second.rows());
  const auto n = static_cast<int>(first.columns());
  AcrossMatches result{std::vector<AcrossMatch>(first.rows()), std::vector<AcrossMatch>(second.rows())};
  if (progress) progress->total = m1;
  if (m1 == 0 || m2 == 0 || n == 0) return result;
  const bool fits = FitsBytes(first) && FitsBytes(second);
  PairRows ours, theirs;
  ours.masked = theirs.masked = first.UnratedCount() > 0 || second.UnratedCount() > 0;
  if (fits) {
    MakeConstructRows(first, ours);
    MakeConstructRows(second, theirs);
  }
  const auto better = [](const AcrossMatch& held, const ConstructComparison& c, int other) {
    return held.Other < 0 || c.Similarity > held.Comparison.Similarity ||
           (c.Similarity == held.Comparison.Similarity && other < held.Other);
  };
  // Each worker keeps the best row of `first` for every row of `second`;
  // they are joined afterwards, so no two threads write one place.
  const int workers = pairs::WorkerCount();
  std::vector<std::vector<AcrossMatch>> secondBest(static_cast<std::size_t>(workers),
                                                   std::vector<AcrossMatch>(second.rows()));
  pairs::ParallelFor(m1, workers, [&](int a, int worker) {
    if (progress && progress->Cancelled()) return;
    AcrossMatch best;
    auto& held = secondBest[static_cast<std::size_t>(worker)];
    for (int b = 0; b < m2; ++b) {
      ConstructSums sums;
      const auto* row = ours.rows.row(static_cast<std::size_t>(a));
      const auto* other = theirs.rows.row(static_cast<std::size_t>(b));
      const auto* negated = theirs.negated.row(static_cast<std::size_t>(b));
      std::uint64_t d = 0, r = 0, cells = static_cast<std::uint64_t>(n);
      if (fits && ours.masked)
        pairs::MaskedSumAbsDiff2(row, other, negated, ours.rows.stride, d, r, cells);
      else if (fits)
        pairs::SumAbsDiff2(row, other, negated, ours.rows.stride, d, r);
      if (fits)
        sums = {static_cast<std::int64_t>(d), static_cast<std::int64_t>(r), static_cast<std::int64_t>(cells)};
      else
        sums = SumsOf(first, a, second, b);
      const ConstructComparison c = Compare(sums.direct, sums.reversed, sums.cells);
      if (better(best, c, b)) best = {b, c};
      if (better(held[static_cast<std::size_t>(b)], c, a)) held[static_cast<std::size_t>(b)] = {a, c};
    }
    result.First[static_cast<std::size_t>(a)] = best;
    if (progress) progress->Add(1);
  });
  for (const auto& held : secondBest)
    for (std::size_t b = 0; b < held.size(); ++b)
      if (held[b].Other >= 0 && better(result.Second[b], held[b].Comparison, held[b].Other)) result.Second[b] = held[b];
  return result;
}

std::vector<ObjectAcross> ObjectSimilaritiesAcross(const RatingGrid& first, const RatingGrid& second) {
  const auto m = static_cast<int>(first.rows());
  if (m == 0) return {};
  std::vector<ObjectAcross> result(first.columns());
  for (std::size_t o = 0; o < result.size(); ++o) {
    const Distance d = ObjectDistance(first, static_cast<int>(o), second, static_cast<int>(o));
    if (d.cells > 0)
      result[o] = {Truncated(d.sum, d.cells), static_cast<double>(d.sum) / static_cast<double>(d.cells),
                   static_cast<int>(d.cells)};
  }
  return result;
}

std::string SimilarityField(int similarity) {
  char field[16];
  std::snprintf(field, sizeof field, "%3d", similarity);
  return field;
}

namespace {

SimilarPair NamePair(const KnowledgeBase& base, bool objects, const Found& f) {
  SimilarPair pair{f.first, f.second, f.similarity, f.reversed, {}, {}};
  // The names follow the number as plain text, so a "%" in a name is kept.
  if (objects) {
    pair.Texts = {base.O().name(f.first), base.O().name(f.second)};
    pair.ListText = SimilarityField(f.similarity) + " % shoda mezi " + pair.Texts[0] + " a " + pair.Texts[1];
  } else {
    const int match = f.reversed ? 1 : 0;
    pair.Texts = {PoleText(base, f.first, 0), PoleText(base, f.second, match), PoleText(base, f.first, 1),
                  PoleText(base, f.second, 1 - match)};
    pair.ListText = SimilarityField(f.similarity) + "% shoda mezi " + pair.Texts[0] + " a " + pair.Texts[1];
  }
  return pair;
}

// The case-blind key's primary weights, up to its level separator.
std::string_view Primary(const NameKeys& keys) {
  return std::string_view(keys.orderKey).substr(0, std::min(keys.orderKey.find('\x01'), keys.orderKey.size()));
}

// Whether two heads order as their keys do whatever follows them: they
// differ a little before either ends. A text's last weights may be written
// differently when more text follows.
bool DifferEarly(const NameKeys& x, const NameKeys& y) {
  constexpr std::size_t kTailBytes = 2;
  const auto a = Primary(x), b = Primary(y);
  const std::size_t shorter = std::min(a.size(), b.size());
  const auto common = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin()).first - a.begin();
  return static_cast<std::size_t>(common) + kTailBytes < shorter;
}

}  // namespace

namespace {

// Σk |v(k, o) − v(k, index)| for every object o over the constructs both are
// rated on, and how many those are, a construct's row at a time so the reads
// follow the grid's order.
struct ObjectDistances {
  std::vector<std::int64_t> sums;
  std::vector<std::int64_t> cells;
};
ObjectDistances DistancesToObject(const RatingGrid& ratings, int index) {
  const std::size_t n = ratings.columns();
  ObjectDistances d{std::vector<std::int64_t>(n, 0), std::vector<std::int64_t>(n, 0)};
  const auto own = static_cast<std::size_t>(index);
  for (std::size_t k = 0; k < ratings.rows(); ++k) {
    if (!ratings.IsRated(k, own)) continue;
    const int value = ratings.value(k, own);
    const bool holes = ratings.RowHasUnrated(k);
    for (std::size_t o = 0; o < n; ++o) {
      if (holes && !ratings.IsRated(k, o)) continue;
      d.sums[o] += std::abs(ratings.value(k, o) - value);
      ++d.cells[o];
    }
  }
  return d;
}

std::optional<Found> MostSimilarObject(const KnowledgeBase& base, int index) {
  if (base.ConstructCount() == 0) return std::nullopt;
  const auto distances = DistancesToObject(base.Ratings(), index);
  std::optional<Found> best;
  for (int o = 0; o < static_cast<int>(distances.sums.size()); ++o) {
    const auto at = static_cast<std::size_t>(o);
    if (o == index || distances.cells[at] == 0) continue;
    const int s = Truncated(distances.sums[at], distances.cells[at]);
    if (s >= kObjectThreshold && (!best || s > best->similarity))
      best = Found{std::min(o, index), std::max(o, index), s, false};
  }
  return best;
}

std::optional<Found> MostSimilarConstruct(const KnowledgeBase& base, int index) {
  std::optional<Found> best;
  for (int k = 0; k < base.ConstructCount(); ++k) {
    if (k == index) continue;
    // The measure is symmetric, but the pair's texts follow list order.
    const int a = std::min(k, index), b = std::max(k, index);
    const auto c = ConstructSimilarity(base, a, b);
    if (c.Cells > 0 && c.Similarity >= kConstructThreshold && (!best || c.Similarity > best->similarity))
      best = Found{a, b, c.Similarity, c.Reversed};
  }
  return best;
}

}  // namespace

std::optional<SimilarPair> MostSimilarTo(const KnowledgeBase& base, PairKind kind, int index) {
  const bool objects = kind == PairKind::Objects;
  const int count = objects ? base.ObjectCount() : base.ConstructCount();
  if (index < 0 || index >= count) return std::nullopt;
  const auto found = objects ? MostSimilarObject(base, index) : MostSimilarConstruct(base, index);
  if (!found) return std::nullopt;
  return NamePair(base, objects, *found);
}

std::vector<SimilarPair> FindSimilarPairs(const KnowledgeBase& base, PairKind kind, Progress* progress) {
  const bool objects = kind == PairKind::Objects;
  const auto found = objects ? SimilarObjects(base, progress) : SimilarConstructs(base, progress);
  std::vector<SimilarPair> result;
  if (progress && progress->Cancelled()) return result;
  result.reserve(found.size());
  // Millions of pairs may be listed (a fresh base is neutral everywhere):
  // naming them is a second stage, reported and cancellable like the first.
  constexpr std::size_t kReportEvery = 4096;
  if (progress) {
    progress->done = 0;
    progress->total = static_cast<std::int64_t>(found.size());
  }
  for (const Found& f : found) {
    if (progress && result.size() % kReportEvery == kReportEvery - 1) {
      if (progress->Cancelled()) return {};
      progress->Add(kReportEvery);
    }
    result.push_back(NamePair(base, objects, f));
  }
  // The last part short of a whole report counts too: done ends at total.
  if (progress) progress->done = progress->total.load();
  return result;
}

std::size_t ForEachSimilarPair(const KnowledgeBase& base, PairKind kind,
                               const std::function<void(const SimilarPair&)>& emit, std::size_t maxHeld,
                               Progress* progress, std::size_t last) {
  const bool objects = kind == PairKind::Objects;
  const int count = objects ? base.ObjectCount() : base.ConstructCount();
  const int threshold = objects ? kObjectThreshold : kConstructThreshold;
  if (count < 2) return 0;
  maxHeld = std::max<std::size_t>(maxHeld, static_cast<std::size_t>(count));
  PairRows rows;
  const auto find = [&](const PairScan& scan, Progress* counted) {
    return objects ? SimilarObjects(base, counted, scan, &rows) : SimilarConstructs(base, counted, scan, &rows);
  };
  const auto cancelled = [&] { return progress && progress->Cancelled(); };
  // First pass: how many pairs each first index has at each similarity,
  // over batches of first indices that cannot find more than maxHeld pairs.
  const int levels = 101 - threshold;
  std::vector<std::vector<std::uint32_t>> counts(static_cast<std::size_t>(levels),
                                                 std::vector<std::uint32_t>(static_cast<std::size_t>(count)));
  std::vector<std::size_t> levelTotals(static_cast<std::size_t>(levels));
  std::vector<Found> kept;
  std::size_t foundTotal = 0;
  for (int first = 0; first + 1 < count;) {
    PairScan scan;
    std::size_t worst = 0;
    for (; first + 1 < count && (scan.firsts.empty() || worst + static_cast<std::size_t>(count - 1 - first) <= maxHeld);
         ++first) {
      scan.firsts.push_back(first);
      worst += static_cast<std::size_t>(count - 1 - first);
    }
    const std::vector<Found> found = find(scan, progress);
    for (const Found& f : found) {
      ++counts[static_cast<std::size_t>(f.similarity - threshold)][static_cast<std::size_t>(f.first)];
      ++levelTotals[static_cast<std::size_t>(f.similarity - threshold)];
    }
    if (cancelled()) return 0;
    // Kept while they all fit: then the list needs no second pass.
    foundTotal += found.size();
    if (foundTotal <= maxHeld)
      kept.insert(kept.end(), found.begin(), found.end());
    else
      std::vector<Found>().swap(kept);
  }
  std::size_t listed = 0;
  for (const std::size_t n : levelTotals) listed += n;
  // Only the last `last` pairs are named; the batches before them are
  // passed over by their counts alone.
  const std::size_t skip = listed > last ? listed - last : 0;
  if (progress) {
    progress->done = 0;
    progress->total = static_cast<std::int64_t>(listed - skip);
  }
  std::size_t position = 0;
  if (foundTotal <= maxHeld) {
    std::vector<SimilarPair> named;
    named.reserve(kept.size());
    for (const Found& f : kept) named.push_back(NamePair(base, objects, f));
    for (const int i : ListOrder(named))
      if (position++ >= skip) emit(named[static_cast<std::size_t>(i)]);
    if (progress) progress->done = progress->total.load();
    return listed;
  }
  // The heads (first names) in the order the list text gives them.
  std::vector<NameKeys> headKeys(static_cast<std::size_t>(count));
  std::vector<std::string> headTexts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    headTexts[static_cast<std::size_t>(i)] = (objects ? base.O().name(i) : base.K().name(i)) + " a ";
    headKeys[static_cast<std::size_t>(i)] = MakeNameKeys(headTexts[static_cast<std::size_t>(i)]);
  }
  std::vector<int> heads(static_cast<std::size_t>(count));
  std::iota(heads.begin(), heads.end(), 0);
  std::stable_sort(heads.begin(), heads.end(), [&](int x, int y) {
    const auto i = static_cast<std::size_t>(x), j = static_cast<std::size_t>(y);
    return CompareNames(headKeys[i], headTexts[i], headKeys[j], headTexts[j]) < 0;
  });
  // Then each similarity in rising order, a batch of whole heads at a time;
  // a batch ends only between heads whose order cannot depend on the rest of
  // the text, so the batches, each in list order, follow each other in it.
  for (int level = threshold; level <= 100; ++level) {
    const auto& atLevel = counts[static_cast<std::size_t>(level - threshold)];
    const std::size_t levelTotal = levelTotals[static_cast<std::size_t>(level - threshold)];
    if (levelTotal == 0) continue;
    if (position + levelTotal <= skip) {
      position += levelTotal;
      continue;
    }
    for (std::size_t h = 0; h < heads.size();) {
      PairScan scan;
      scan.level = level;
      std::size_t held = 0;
      for (; h < heads.size(); ++h) {
        const int head = heads[h];
        const std::size_t pairs = atLevel[static_cast<std::size_t>(head)];
        if (!scan.firsts.empty() && held + pairs > maxHeld &&
            DifferEarly(headKeys[static_cast<std::size_t>(scan.firsts.back())], headKeys[static_cast<std::size_t>(head)]))
          break;
        if (pairs > 0) scan.firsts.push_back(head);
        held += pairs;
      }
      if (scan.firsts.empty()) continue;
      if (position + held <= skip) {
        position += held;
        continue;
      }
      if (cancelled()) return listed;
      std::sort(scan.firsts.begin(), scan.firsts.end());
      const auto found = find(scan, nullptr);
      std::vector<SimilarPair> named;
      named.reserve(found.size());
      for (const Found& f : found) named.push_back(NamePair(base, objects, f));
      for (const int i : ListOrder(named))
        if (position++ >= skip) emit(named[static_cast<std::size_t>(i)]);
      if (progress) progress->done = static_cast<std::int64_t>(position > skip ? position - skip : 0);
    }
  }
  return listed;
}

std::vector<int> ListOrder(const std::vector<SimilarPair>& pairs) {
  // Every list text is "<%3d field><fixed words><head><second>", the head
  // being the first name followed by " a ". The field puts the similarities
  // in numeric order (blanks sort before digits). After it, pairs with the
  // same head order as their second names do, and pairs whose heads differ
  // early (in collation weights, not one head a prefix of the other) order as
  // their heads do. So collation keys are made per distinct head and second
  // name, not per pair; only heads that barely differ need the whole texts.
  struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> texts;
    int Id(std::string text) {
      const auto [it, added] = ids.emplace(text, static_cast<int>(texts.size()));
      if (added) texts.push_back(std::move(text));
      return it->second;
    }
  };
  Names heads, seconds;
  std::vector<std::pair<int, int>> nameIds;
  nameIds.reserve(pairs.size());
  for (const auto& pair : pairs) nameIds.emplace_back(heads.Id(pair.Texts[0] + " a "), seconds.Id(pair.Texts[1]));

  struct Ranked {
    std::vector<NameKeys> keys;
    std::vector<int> rank;
  };
  auto rankOf = [](const std::vector<std::string>& texts) {
    Ranked r{std::vector<NameKeys>(texts.size()), std::vector<int>(texts.size())};
    for (std::size_t i = 0; i < texts.size(); ++i) r.keys[i] = MakeNameKeys(texts[i]);
    std::vector<int> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int x, int y) {
      return CompareNames(r.keys[static_cast<std::size_t>(x)], texts[static_cast<std::size_t>(x)],
                          r.keys[static_cast<std::size_t>(y)], texts[static_cast<std::size_t>(y)]) < 0;
    });
    for (std::size_t i = 0; i < sorted.size(); ++i) r.rank[static_cast<std::size_t>(sorted[i])] = static_cast<int>(i);
    return r;
  };
  const Ranked head = rankOf(heads.texts);
  const Ranked second = rankOf(seconds.texts);
  // The primary weights lead the case-blind key, up to its level separator.
  auto primary = [&](int id) {
    const std::string& key = head.keys[static_cast<std::size_t>(id)].orderKey;
    return std::string_view(key).substr(0, std::min(key.find('\x01'), key.size()));
  };
  // A text's last weights may be written differently when more text follows,
  // so a difference counts as early only this many bytes before either end.
  constexpr std::size_t kTailBytes = 2;
  auto differEarly = [&](int x, int y) {
    const auto a = primary(x), b = primary(y);
    const std::size_t shorter = std::min(a.size(), b.size());
    const auto common = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin()).first - a.begin();
    return static_cast<std::size_t>(common) + kTailBytes < shorter;
  };

  // Keys of whole texts, made only for the few pairs that need them.
  std::unordered_map<int, NameKeys> textKeys;
  auto textKey = [&](int i) -> const NameKeys& {
    auto it = textKeys.find(i);
    if (it == textKeys.end()) it = textKeys.emplace(i, MakeNameKeys(pairs[static_cast<std::size_t>(i)].ListText)).first;
    return it->second;
  };
  std::vector<int> order(pairs.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    const SimilarPair& a = pairs[static_cast<std::size_t>(x)];
    const SimilarPair& b = pairs[static_cast<std::size_t>(y)];
    if (a.Similarity != b.Similarity) return a.Similarity < b.Similarity;
    const auto [headA, secondA] = nameIds[static_cast<std::size_t>(x)];
    const auto [headB, secondB] = nameIds[static_cast<std::size_t>(y)];
    if (headA == headB)
      return second.rank[static_cast<std::size_t>(secondA)] < second.rank[static_cast<std::size_t>(secondB)];
    if (differEarly(headA, headB))
      return head.rank[static_cast<std::size_t>(headA)] < head.rank[static_cast<std::size_t>(headB)];
    return CompareNames(textKey(x), a.ListText, textKey(y), b.ListText) < 0;
  });
  return order;
}

}  // namespace kelo
