#pragma once

#include <vector>

#include "analysis/PairKernels.h"
#include "analysis/Progress.h"

namespace kelo {

// One join of exact average linkage: the two parts joined (node ids: 0..n-1
// the rows, n+t the t-th join of the list) and the sum of the city-block
// distances between their rows over the number of such pairs.
struct AverageJoin {
  int Left = 0;
  int Right = 0;
  double AverageDistance = 0;
};

// Average linkage of rows by the city-block distance Σ|x − y|, exactly, by
// the nearest-neighbour chain on a condensed triangle of the sums of
// distances between parts (32 bits a pair, wider sums kept aside), so that
// 20,000 rows need about 800 MB. The n − 1 joins come most similar first;
// equal averages, compared as exact fractions, keep the order they were
// made in. With `progress`, adds 2 · n units and stops when cancelled,
// returning no joins.
// With `holeColumns` > 0 the rows have holes (pairs::kHoleByte): a distance
// runs over the columns both rows rated, scaled to holeColumns columns (200
// a column when they share none) and is held to 1/kHoleScale, so averages
// are exact fractions of those rounded distances.
inline constexpr int kHoleScale = 16;
std::vector<AverageJoin> ChainLinkage(const pairs::ByteRows& rows, int n, Progress* progress = nullptr,
                                      int holeColumns = 0);

}  // namespace kelo
