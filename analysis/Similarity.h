#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Progress.h"
#include "model/KnowledgeBase.h"
#include "model/RatingGrid.h"

namespace kelo {

// A pair is listed from these similarities on (both inclusive).
inline constexpr int kObjectThreshold = 80;
inline constexpr int kConstructThreshold = 70;

struct ObjectComparison {
  int Similarity = 0;
  // The constructs both objects are rated on, which the measure runs over;
  // 0 means the pair has no similarity (Similarity is then 0).
  int Cells = 0;
};
// 100 − (Σk |O(o1,k) − O(o2,k)| · 0.5) / c, truncated toward zero, over the c
// constructs both objects are rated on (all m in a grid without holes).
// With no such construct the measure is undefined: 0, never listed.
ObjectComparison CompareObjects(const KnowledgeBase& base, int o1, int o2);
int ObjectSimilarity(const KnowledgeBase& base, int o1, int o2);

struct ConstructComparison {
  int Similarity = 0;
  // b compared with its poles swapped fits a better; a tie counts as direct.
  bool Reversed = false;
  // The objects rated on both constructs, which the measure runs over; 0
  // means the pair has no similarity (Similarity is then 0).
  int Cells = 0;
};
// Over the c objects rated on both (all N in a grid without holes):
// D = Σ|x − y|, R = Σ|x + y|; reversed when R < D, and the similarity is
// 100 − (min · 0.5) / c, truncated. With no such object the measure is
// undefined: similarity 0, never listed.
ConstructComparison ConstructSimilarity(const KnowledgeBase& base, int a, int b);

enum class PairKind { Objects = 1, Constructs = 2 };

// One listed pair, First < Second.
struct SimilarPair {
  int First = 0;
  int Second = 0;
  int Similarity = 0;
  bool Reversed = false;
  // Objects: the two names. Constructs: P(a,0), the matching pole of b,
  // P(a,1), the other pole of b (the matching pole is b's name for a direct
  // pair, its opposite for a reversed one).
  std::vector<std::string> Texts;
  // "%3d %% shoda mezi <o1> a <o2>" or "%3d%% shoda mezi <P(a,0)> a <match>".
  std::string ListText;
};

// Every pair reaching the threshold, in visiting order (First rising, then
// Second rising); a pair's Row is its position here. With `progress`, reports
// the pairs compared and then the listed pairs named, and stops early when
// cancelled (the result is then empty).
std::vector<SimilarPair> FindSimilarPairs(const KnowledgeBase& base, PairKind kind, Progress* progress = nullptr);

// The pairs of FindSimilarPairs in ListOrder, handed to `emit` one at a
// time while at most about `maxHeld` of them are held (more only where one
// object or construct alone has more similar pairs than that): for a base
// whose pairs would not fit in memory at once. Each similarity level is
// searched again, so it costs more time than FindSimilarPairs. Only the
// last `last` pairs of the list are handed on (those before are counted, not
// named). With `progress`, reports the pairs compared, then those named, and
// stops early when cancelled (what was handed on is then to be discarded).
// Returns how many pairs the whole list has.
std::size_t ForEachSimilarPair(const KnowledgeBase& base, PairKind kind,
                               const std::function<void(const SimilarPair&)>& emit,
                               std::size_t maxHeld = std::size_t{1} << 17, Progress* progress = nullptr,
                               std::size_t last = static_cast<std::size_t>(-1));
// The positions of `pairs` in the order the sorted list shows them: by list
// text in the lists' case-blind order, so by rising similarity; equal texts
// keep their visiting order.
std::vector<int> ListOrder(const std::vector<SimilarPair>& pairs);

// The pair of `index` with the other object or construct most like it, when
// one reaches the kind's threshold (a tie goes to the first in list order of
// the base). One pass over the ratings: for a single new entry of a large
// base, where all pairs would take long.
std::optional<SimilarPair> MostSimilarTo(const KnowledgeBase& base, PairKind kind, int index);

// The same measures between two grids over the same objects (column j of one
// grid the same object as column j of the other), for two bases compared.

// Row a of `first` against row b of `second` taken as they stand (direct) and
// with b's poles swapped (reversed); ConstructSimilarity picks the better.
struct OrientedSimilarities {
  int Direct = 0;
  int Reversed = 0;
};
OrientedSimilarities ConstructSimilarityAcross(const RatingGrid& first, int a, const RatingGrid& second, int b);

// For each row of either grid the most similar row of the other by
// ConstructSimilarity's measure (direct or reversed, a tie counting as
// direct); on equal similarity the first row wins. Other is -1 when the
// other grid has no row. With `progress`, reports the rows of `first` done
// and stops early when cancelled (the result is then to be discarded).
struct AcrossMatch {
  int Other = -1;
  ConstructComparison Comparison;
};
struct AcrossMatches {
  std::vector<AcrossMatch> First, Second;
};
AcrossMatches MostSimilarAcross(const RatingGrid& first, const RatingGrid& second, Progress* progress = nullptr);

// Column o of `first` against column o of `second` (grids of the same shape,
// row k of one the same construct as row k of the other, alike oriented): the
// object measure between the two, and the mean absolute difference of the
// ratings, both over the rows rated for it in both grids. Empty when the
// grids have no rows.
struct ObjectAcross {
  int Similarity = 0;
  double MeanChange = 0;
  // The rows rated for the object in both, which the two run over; 0: none.
  int Cells = 0;
};
std::vector<ObjectAcross> ObjectSimilaritiesAcross(const RatingGrid& first, const RatingGrid& second);

// The list text's "%3d" field: the similarity right-aligned in three places.
std::string SimilarityField(int similarity);

}  // namespace kelo
