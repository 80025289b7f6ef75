#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/Progress.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// One construct's ratings over the objects rated on it; each figure is none
// when fewer than two objects are.
struct ConstructSpread {
  std::optional<double> Mean;
  std::optional<double> Deviation;  // divided by the number of rated objects
  std::optional<double> Share;      // per cent of the grid's total variation; none when that is 0
};

// The descriptive statistics of a grid, computed once from its ratings.
// Sums of integer ratings are kept as exact integers, so a constant construct
// is told apart exactly and correlations need no tolerance. Unrated cells
// are left out of every figure, as R leaves out NA; a figure with fewer than
// two cells behind it is none, never a number.
class GridStatistics {
 public:
  // Ratings outside -100..100 are clamped, as the similarity order does.
  explicit GridStatistics(const KnowledgeBase& base);

  int Objects() const { return objects_; }
  int Constructs() const { return constructs_; }
  // Per construct in list order.
  const std::vector<ConstructSpread>& Spreads() const { return spreads_; }
  // Pearson's correlation of constructs a and b across the objects rated on
  // both (R's cor(use = "pairwise.complete.obs")); none when either is
  // constant there or fewer than two objects are.
  std::optional<double> Correlation(int a, int b) const;
  // Every pair a < b in list order with its correlation; `pair` is given
  // a, b and the correlation. Adds one unit to `progress` per construct a
  // and stops when it is cancelled.
  void ForEachCorrelation(const std::function<void(int, int, std::optional<double>)>& pair,
                          Progress* progress = nullptr) const;
  // The Euclidean distance of the rating columns of objects o and p over the
  // c constructs both are rated on, scaled as R's dist does: √(Σ(x − y)² ·
  // m / c). None when c < 2.
  std::optional<double> ObjectDistance(int o, int p) const;
  // The same, NaN where ObjectDistance has none.
  double Distance(int o, int p) const;
  // The Slater scale of distances, √(2·S / (n − 1)) with S the sum of every
  // construct's squared deviations (over its rated cells); none for fewer
  // than two objects or S = 0.
  std::optional<double> SlaterUnit() const { return slaterUnit_; }

 private:
  int objects_ = 0;
  int constructs_ = 0;
  std::vector<std::int16_t> rows_;       // constructs × objects, list order; 0 where unrated
  std::vector<std::int16_t> columns_;    // objects × constructs
  // 1 where rated, in both layouts; empty when every cell is.
  std::vector<std::uint8_t> ratedRows_, ratedColumns_;
  std::vector<std::int64_t> rated_;      // rated objects per construct
  std::vector<std::int64_t> sum_;        // Σx per construct
  std::vector<std::int64_t> scaledSS_;   // n·Σx² − (Σx)² = n · squared deviations
  std::vector<ConstructSpread> spreads_;
  std::optional<double> slaterUnit_;
};

// The mean of |r| over the pairs that have one; none when no pair has.
class IntensityMean {
 public:
  void Add(std::optional<double> r);
  std::optional<double> Value() const;

 private:
  double sum_ = 0;
  std::int64_t count_ = 0;
};

}  // namespace kelo
