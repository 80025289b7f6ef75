/*
 * Builds a grid's statistics once from a KnowledgeBase and answers later queries from that copy.
 * The constructor stores clamped ratings twice, construct-major for correlations and object-major
 * for distances, plus rated-cell masks only when the base has unrated cells, and precomputes each
 * construct's integer sums. Correlation reuses those sums when nothing is unrated and otherwise
 * rescans the two rows over their shared cells. IntensityMean separately averages |r| over the
 * correlations it is given.
 */
#include "analysis/GridStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {
namespace {

// Clamping to ±100 lets a rating fit int16 and any product of two fit easily in int32 (at most
// 10,000).
std::int16_t Clamped(int rating) { return static_cast<std::int16_t>(std::clamp(rating, -100, 100)); }

std::int64_t Dot(const std::int16_t* x, const std::int16_t* y, int size) {
  std::int64_t sum = 0;
  for (int i = 0; i < size; ++i) sum += static_cast<std::int32_t>(x[i]) * y[i];
  return sum;
}

// Sums over the cells rated in both of two rows (an unrated cell holds 0).
struct PairedSums {
  std::int64_t count = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
};
PairedSums Paired(const std::int16_t* x, const std::int16_t* y, const std::uint8_t* ratedX, const std::uint8_t* ratedY,
                  int size) {
  PairedSums s;
  for (int i = 0; i < size; ++i) {
    // The masks hold only 0 or 1, so the AND is nonzero just when both cells are rated.
    if (!(ratedX[i] & ratedY[i])) continue;
    const std::int32_t a = x[i], b = y[i];
    ++s.count;
    s.x += a, s.y += b;
    s.xx += a * a, s.yy += b * b, s.xy += a * b;
  }
  return s;
}

// The inputs are scaled sums (count·Σx² − (Σx)²), so r = (count·Σxy − ΣxΣy) / √(ssX·ssY), with the
// count factors cancelling.
std::optional<double> Pearson(std::int64_t count, std::int64_t sumX, std::int64_t sumY, std::int64_t ssX,
                              std::int64_t ssY, std::int64_t products) {
  // Integer sums make a zero spread exact, so a constant construct gives none rather than a
  // division by zero.
  if (count < 2 || ssX == 0 || ssY == 0) return std::nullopt;
  const double covariance = static_cast<double>(count * products - sumX * sumY);
  const double r = covariance / std::sqrt(static_cast<double>(ssX) * static_cast<double>(ssY));
  // Rounding in the double arithmetic can step just past ±1.
  return std::clamp(r, -1.0, 1.0);
}

}  // namespace

GridStatistics::GridStatistics(const KnowledgeBase& base)
    : objects_(base.ObjectCount()), constructs_(base.ConstructCount()) {
  const auto n = static_cast<std::size_t>(objects_);
  const auto m = static_cast<std::size_t>(constructs_);
  const bool holes = base.UnratedCount() > 0;
  rows_.resize(n * m);
  columns_.resize(n * m);
  if (holes) {
    ratedRows_.assign(n * m, 1);
    ratedColumns_.assign(n * m, 1);
  }
  // Counts start at every object and lose one per unrated cell below.
  rated_.assign(m, objects_);
  for (std::size_t k = 0; k < m; ++k)
    for (std::size_t o = 0; o < n; ++o) {
      const bool rated = !holes || base.IsRated(static_cast<int>(o), static_cast<int>(k));
      // Unrated cells hold 0, so they add nothing to Σx or Σx² in the loops that follow.
      const std::int16_t v = rated ? Clamped(base.ConstructValue(static_cast<int>(o), static_cast<int>(k))) : 0;
      rows_[k * n + o] = v;
      columns_[o * m + k] = v;
      if (!rated) {
        ratedRows_[k * n + o] = ratedColumns_[o * m + k] = 0;
        --rated_[k];
      }
    }
  sum_.resize(m);
  scaledSS_.resize(m);
  // Each construct's squared deviations, n_k · SS_k / n_k: with every cell
  // rated all n_k are equal and the shares are ratios of exact integers.
  std::vector<double> squares(m);
  double total = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::int16_t* x = rows_.data() + k * n;
    std::int64_t sum = 0;
    for (std::size_t o = 0; o < n; ++o) sum += x[o];
    sum_[k] = sum;
    // Example with ratings 10 and 20 and one unrated cell: 2·500 − 900 = 100, which is 2 times the
    // squared deviations of 50.
    scaledSS_[k] = rated_[k] * Dot(x, x, objects_) - sum * sum;
    squares[k] = holes ? (rated_[k] > 0 ? static_cast<double>(scaledSS_[k]) / static_cast<double>(rated_[k]) : 0.0)
                       : static_cast<double>(scaledSS_[k]);
    total += squares[k];
  }
  spreads_.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    if (rated_[k] < 2) continue;
    const double count = static_cast<double>(rated_[k]);
    spreads_[k].Mean = static_cast<double>(sum_[k]) / count;
    // √(n·SS / n²) = √(SS/n), the deviation divided by the rated count.
    spreads_[k].Deviation = std::sqrt(static_cast<double>(scaledSS_[k]) / (count * count));
    if (total > 0) spreads_[k].Share = 100.0 * squares[k] / total;
  }
  if (n >= 2 && total > 0) {
    // Without holes the total still carries the factor n, so it is divided once here.
    const double squaredDeviations = holes ? total : total / static_cast<double>(n);
    slaterUnit_ = std::sqrt(2.0 * squaredDeviations / static_cast<double>(n - 1));
  }
}

std::optional<double> GridStatistics::Correlation(int a, int b) const {
  const auto n = static_cast<std::size_t>(objects_);
  const std::int16_t* x = rows_.data() + a * n;
  const std::int16_t* y = rows_.data() + b * n;
  // With no unrated cells, the precomputed sums serve directly and only the cross product is new.
  if (ratedRows_.empty())
    return Pearson(objects_, sum_[a], sum_[b], scaledSS_[a], scaledSS_[b], Dot(x, y, objects_));
  const PairedSums s = Paired(x, y, ratedRows_.data() + a * n, ratedRows_.data() + b * n, objects_);
  return Pearson(s.count, s.x, s.y, s.count * s.xx - s.x * s.x, s.count * s.yy - s.y * s.y, s.xy);
}

void GridStatistics::ForEachCorrelation(const std::function<void(int, int, std::optional<double>)>& pair,
                                        Progress* progress) const {
  for (int a = 0; a < constructs_; ++a) {
    if (progress) {
      if (progress->Cancelled()) return;
      progress->Add(1);
    }
    for (int b = a + 1; b < constructs_; ++b) pair(a, b, Correlation(a, b));
  }
}

std::optional<double> GridStatistics::ObjectDistance(int o, int p) const {
  const auto m = static_cast<std::size_t>(constructs_);
  const std::int16_t* x = columns_.data() + static_cast<std::size_t>(o) * m;
  const std::int16_t* y = columns_.data() + static_cast<std::size_t>(p) * m;
  const std::uint8_t* ratedX = ratedColumns_.empty() ? nullptr : ratedColumns_.data() + static_cast<std::size_t>(o) * m;
  const std::uint8_t* ratedY = ratedColumns_.empty() ? nullptr : ratedColumns_.data() + static_cast<std::size_t>(p) * m;
  std::int64_t sum = 0, cells = 0;
  for (std::size_t k = 0; k < m; ++k) {
    // Both masks are null together, since the column masks exist only when the grid has holes.
    if (ratedX && !(ratedX[k] & ratedY[k])) continue;
    const std::int32_t d = x[k] - y[k];
    sum += d * d;
    ++cells;
  }
  if (cells < 2) return std::nullopt;
  if (cells == static_cast<std::int64_t>(m)) return std::sqrt(static_cast<double>(sum));
  // Example: m = 4, c = 2, Σ(x − y)² = 50 gives √(50·4/2) = 10.
  return std::sqrt(static_cast<double>(sum) * static_cast<double>(m) / static_cast<double>(cells));
}

double GridStatistics::Distance(int o, int p) const {
  return ObjectDistance(o, p).value_or(std::numeric_limits<double>::quiet_NaN());
}

void IntensityMean::Add(std::optional<double> r) {
  // Pairs with no correlation are left out of both the sum and the count.
  if (!r) return;
  sum_ += std::abs(*r);
  ++count_;
}

std::optional<double> IntensityMean::Value() const {
  if (count_ == 0) return std::nullopt;
  return sum_ / static_cast<double>(count_);
}

}  // namespace kelo
