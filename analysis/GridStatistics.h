#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/Progress.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// One construct's ratings over the objects.
struct ConstructSpread {
  std::optional<double> Mean;       // none without objects
  std::optional<double> Deviation;  // divided by the number of objects; none without objects
  std::optional<double> Share;      // per cent of the grid's total variation; none when that is 0
};

// The descriptive statistics of a grid, computed once from its ratings.
// Sums of integer ratings are kept as exact integers, so a constant construct
// is told apart exactly and correlations need no tolerance.
class GridStatistics {
 public:
  // Ratings outside -100..100 are clamped, as the similarity order does.
  explicit GridStatistics(const KnowledgeBase& base);

  int Objects() const { return objects_; }
  int Constructs() const { return constructs_; }
  // Per construct in list order.
  const std::vector<ConstructSpread>& Spreads() const { return spreads_; }
  // Pearson's correlation of constructs a and b across the objects; none
  // when either is constant (or there are no objects).
  std::optional<double> Correlation(int a, int b) const;
  // Every pair a < b in list order with its correlation; `pair` is given
  // a, b and the correlation. Adds one unit to `progress` per construct a
  // and stops when it is cancelled.
  void ForEachCorrelation(const std::function<void(int, int, std::optional<double>)>& pair,
                          Progress* progress = nullptr) const;
  // The Euclidean distance of the rating columns of objects o and p.
  double Distance(int o, int p) const;
  // The Slater scale of distances, √(2·S / (n − 1)) with S the sum of every
  // construct's squared deviations; none for fewer than two objects or S = 0.
  std::optional<double> SlaterUnit() const { return slaterUnit_; }

 private:
  int objects_ = 0;
  int constructs_ = 0;
  std::vector<std::int16_t> rows_;       // constructs × objects, list order
  std::vector<std::int16_t> columns_;    // objects × constructs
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
