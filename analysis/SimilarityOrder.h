#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Progress.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// One join of the similarity tree. Nodes 0..n-1 are the items (list
// positions); join i makes node n+i. Left is the part that holds the item
// earliest in the list.
struct TreeJoin {
  int Left = 0;
  int Right = 0;
  // The average similarity of the two parts' items, on the similar-pairs
  // scale (100 − average distance · 0.5 / dimension), not truncated.
  double Similarity = 0;
};

struct SimilarityTree {
  // Item positions in the order of the tree's leaves.
  std::vector<int> Order;
  // n − 1 joins, from the most similar to the least.
  std::vector<TreeJoin> Joins;
  // Per item: shown with its poles swapped (constructs only; objects never).
  std::vector<bool> Reversed;
  // True when the grid was too large to join item by item: the items were
  // first gathered into runs of neighbours along their main direction of
  // variation, and the runs joined by average linkage.
  bool Grouped = false;
};

// A cell nobody rated, in the rows below.
inline constexpr std::int8_t kUnratedInRows = -128;

// Average-linkage hierarchical clustering of rows of ratings (rows × columns,
// row-major, each rating in -100..100 or kUnratedInRows). The distance of
// two rows is the city-block distance Σ|x − y|; with `allowReversal` also
// Σ|x + y| (the second row with its poles swapped) counts, the smaller one
// wins and a tie is direct. Rows with holes are compared over the columns
// both rated, the sum scaled to all columns (· columns / used, as R's dist
// does); two rows that share no rated column are as far apart as ratings
// can be (200 a column). Joins come most similar first.
// Up to `exactLimit` rows each step joins the closest pair, ties going to the
// pair earliest in list order. Beyond it, rows without reversal are joined
// exactly by the nearest-neighbour chain (ChainLinkage.h) up to `groupLimit`
// rows; rows beyond that, and constructs (with reversal) beyond
// `exactLimit`, are grouped first (see SimilarityTree::Grouped), so memory
// stays within a few times the grid's.
// With `progress`, adds 2 · rowCount units as it goes and stops when
// cancelled; a cancelled result is empty (no Order).
inline constexpr int kExactClusteringLimit = 2500;
inline constexpr int kGroupingLimit = 20000;
SimilarityTree ClusterRows(const std::vector<std::int8_t>& rows, int rowCount, int columns, bool allowReversal,
                           int exactLimit = kExactClusteringLimit, Progress* progress = nullptr,
                           int groupLimit = kGroupingLimit);

// The objects by the city-block distance of the similar-pairs measure.
SimilarityTree OrderObjects(const KnowledgeBase& base, Progress* progress = nullptr);
// The constructs by the construct distance with reversal.
SimilarityTree OrderConstructs(const KnowledgeBase& base, Progress* progress = nullptr);

// How the grid picture shows the base: columns (objects) and rows
// (constructs) in list order or in similarity order, with the trees of that
// order (no joins in list order) and the constructs shown with poles swapped.
struct GridArrangement {
  bool BySimilarity = false;
  std::vector<int> Objects;     // shown column → object position
  std::vector<int> Constructs;  // shown row → construct position
  std::vector<bool> Reversed;   // per construct position
  SimilarityTree ObjectTree, ConstructTree;
  // The rating shown in a cell: negated for a reversed construct.
  int Shown(const KnowledgeBase& base, int object, int construct) const {
    const int v = base.ConstructValue(object, construct);
    return Reversed[construct] ? -v : v;
  }
};
// With `progress` (similarity order only): sets its total, reports, and
// stops when cancelled, returning the list order instead.
GridArrangement ArrangeGrid(const KnowledgeBase& base, bool bySimilarity, Progress* progress = nullptr);

// Why the arrangement's trees are not exact average linkage (Czech, for the
// user); empty when both are exact.
std::string ApproximationReason(const GridArrangement& grid, int objects, int constructs);

// The ratings as compact rows: per object (objects × constructs) or per
// construct (constructs × objects). Ratings outside -100..100 are clamped;
// an unrated cell is kUnratedInRows.
std::vector<std::int8_t> ObjectRows(const KnowledgeBase& base);
std::vector<std::int8_t> ConstructRows(const KnowledgeBase& base);

}  // namespace kelo
