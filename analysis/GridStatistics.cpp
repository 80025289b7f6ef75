#include "analysis/GridStatistics.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

std::int16_t Clamped(int rating) { return static_cast<std::int16_t>(std::clamp(rating, -100, 100)); }

std::int64_t Dot(const std::int16_t* x, const std::int16_t* y, int size) {
  std::int64_t sum = 0;
  for (int i = 0; i < size; ++i) sum += static_cast<std::int32_t>(x[i]) * y[i];
  return sum;
}

}  // namespace

GridStatistics::GridStatistics(const KnowledgeBase& base)
    : objects_(base.ObjectCount()), constructs_(base.ConstructCount()) {
  const auto n = static_cast<std::size_t>(objects_);
  const auto m = static_cast<std::size_t>(constructs_);
  rows_.resize(n * m);
  columns_.resize(n * m);
  for (std::size_t k = 0; k < m; ++k)
    for (std::size_t o = 0; o < n; ++o) {
      const std::int16_t v = Clamped(base.ConstructValue(static_cast<int>(o), static_cast<int>(k)));
      rows_[k * n + o] = v;
      columns_[o * m + k] = v;
    }
  sum_.resize(m);
  scaledSS_.resize(m);
  std::int64_t scaledTotal = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::int16_t* x = rows_.data() + k * n;
    std::int64_t sum = 0;
    for (std::size_t o = 0; o < n; ++o) sum += x[o];
    sum_[k] = sum;
    scaledSS_[k] = objects_ * Dot(x, x, objects_) - sum * sum;
    scaledTotal += scaledSS_[k];
  }
  spreads_.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    if (n == 0) continue;
    const double count = static_cast<double>(n);
    spreads_[k].Mean = static_cast<double>(sum_[k]) / count;
    spreads_[k].Deviation = std::sqrt(static_cast<double>(scaledSS_[k]) / (count * count));
    if (scaledTotal > 0) spreads_[k].Share = 100.0 * static_cast<double>(scaledSS_[k]) / static_cast<double>(scaledTotal);
  }
  if (n >= 2 && scaledTotal > 0)
    slaterUnit_ = std::sqrt(2.0 * (static_cast<double>(scaledTotal) / static_cast<double>(n)) / static_cast<double>(n - 1));
}

std::optional<double> GridStatistics::Correlation(int a, int b) const {
  if (scaledSS_[a] == 0 || scaledSS_[b] == 0) return std::nullopt;
  const auto n = static_cast<std::size_t>(objects_);
  const std::int64_t products = Dot(rows_.data() + a * n, rows_.data() + b * n, objects_);
  const double covariance = static_cast<double>(objects_ * products - sum_[a] * sum_[b]);
  const double r = covariance / std::sqrt(static_cast<double>(scaledSS_[a]) * static_cast<double>(scaledSS_[b]));
  return std::clamp(r, -1.0, 1.0);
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

double GridStatistics::Distance(int o, int p) const {
  const auto m = static_cast<std::size_t>(constructs_);
  const std::int16_t* x = columns_.data() + static_cast<std::size_t>(o) * m;
  const std::int16_t* y = columns_.data() + static_cast<std::size_t>(p) * m;
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::int32_t d = x[k] - y[k];
    sum += d * d;
  }
  return std::sqrt(static_cast<double>(sum));
}

void IntensityMean::Add(std::optional<double> r) {
  if (!r) return;
  sum_ += std::abs(*r);
  ++count_;
}

std::optional<double> IntensityMean::Value() const {
  if (count_ == 0) return std::nullopt;
  return sum_ / static_cast<double>(count_);
}

}  // namespace kelo
