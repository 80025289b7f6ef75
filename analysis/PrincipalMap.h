#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "model/KnowledgeBase.h"

namespace kelo {

// The grid's principal-component map: each construct's ratings centred on
// their mean over the objects, the constructs × objects matrix decomposed by
// singular values, the first two axes kept.
//
// Signs are fixed so that on each axis the construct with the largest
// loading (the first such in list order) has it positive; a map of the same
// grid is thus always drawn the same way round.
struct PrincipalMap {
  int Axes = 0;  // 0 to 2: fewer when the grid varies in fewer directions
  // Per object: its coordinates (singular value × right singular vector).
  std::vector<std::array<double, 2>> Objects;
  // Per construct: its loadings (left singular vector, unit length over all
  // constructs); its line runs from −loading (opposite pole) to +loading
  // (own pole).
  std::vector<std::array<double, 2>> Constructs;
  // The share of the total variation each axis explains, 0 to 1.
  std::array<double, 2> Explained{0, 0};
  // How many unrated cells were filled with their construct's mean.
  std::size_t Filled = 0;
};

// Objects × constructs as they stand in the base, each construct centred on
// the mean of its rated cells and its unrated cells set to that mean (0 for
// a construct nobody rated). An empty grid, or one without variation, gives
// a map of 0 axes (all coordinates 0).
PrincipalMap ComputePrincipalMap(const KnowledgeBase& base);
// The same over ratings given per construct (constructs × objects, row-major).
PrincipalMap ComputePrincipalMap(const std::vector<double>& constructRows, int constructs, int objects);

}  // namespace kelo
