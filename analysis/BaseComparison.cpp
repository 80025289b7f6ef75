#include "analysis/BaseComparison.h"

#include <utility>

#include "analysis/Similarity.h"
#include "foundation/CzechCollation.h"

namespace kelo {
namespace {

// Pairs each object of `first` with the object of `second` the list finds
// under its name; an object of `second` pairs once at most.
std::vector<SharedObject> SharedObjects(const KnowledgeBase& first, const KnowledgeBase& second) {
  std::vector<SharedObject> shared;
  std::vector<bool> taken(static_cast<std::size_t>(second.ObjectCount()));
  for (int o = 0; o < first.ObjectCount(); ++o) {
    const int other = second.O().IndexOf(first.O().name(o));
    if (other < 0 || taken[static_cast<std::size_t>(other)]) continue;
    taken[static_cast<std::size_t>(other)] = true;
    shared.push_back({o, other, std::nullopt, std::nullopt});
  }
  return shared;
}

struct SameConstruct {
  int other;
  bool swapped;
};
// The construct of `other` whose poles are those of construct k of `base`,
// in the same or in swapped order.
std::optional<SameConstruct> FindSame(const KnowledgeBase& base, int k, const KnowledgeBase& other) {
  const std::string& name = base.K().name(k);
  const std::string& opposite = base.K()[k].Opposite;
  if (const int c = other.K().IndexOf(name); c >= 0 && SameNameIgnoringCase(other.K()[c].Opposite, opposite))
    return SameConstruct{c, false};
  if (const int c = other.K().IndexOf(opposite); c >= 0 && SameNameIgnoringCase(other.K()[c].Opposite, name))
    return SameConstruct{c, true};
  return std::nullopt;
}

// Rows `rows` of `ratings` (negated where `negated` says) over the columns
// `columns`, in those orders: a base's part that the other base shares.
RatingGrid SharedPart(const RatingGrid& ratings, const std::vector<int>& rows, const std::vector<bool>& negated,
                      const std::vector<int>& columns) {
  RatingGrid part;
  part.StartFilling(columns.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    part.BeginRow();
    const int sign = negated.empty() || !negated[r] ? 1 : -1;
    for (std::size_t j = 0; j < columns.size(); ++j)
      part.Put(j, sign * ratings.value(static_cast<std::size_t>(rows[r]), static_cast<std::size_t>(columns[j])));
    part.Commit();
  }
  // The cells nobody rated stay so, and every measure leaves them out.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t j = 0; j < columns.size(); ++j)
      if (!ratings.IsRated(static_cast<std::size_t>(rows[r]), static_cast<std::size_t>(columns[j]))) part.SetUnrated(r, j);
  return part;
}

std::vector<int> AllRows(int count) {
  std::vector<int> rows(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) rows[static_cast<std::size_t>(k)] = k;
  return rows;
}

// Each construct of `base` against `other`: its same construct there when it
// has one, else the best of `best`.
std::vector<ConstructMatch> MatchConstructs(const KnowledgeBase& base, const RatingGrid& ours,
                                            const KnowledgeBase& other, const RatingGrid& theirs,
                                            const std::vector<AcrossMatch>& best) {
  std::vector<ConstructMatch> matches(static_cast<std::size_t>(base.ConstructCount()));
  for (int k = 0; k < base.ConstructCount(); ++k) {
    ConstructMatch& match = matches[static_cast<std::size_t>(k)];
    if (const auto same = FindSame(base, k, other)) {
      const OrientedSimilarities both = ConstructSimilarityAcross(ours, k, theirs, same->other);
      const int similarity = same->swapped ? both.Reversed : both.Direct;
      match = {same->other, true, similarity, same->swapped,
               similarity >= kConstructThreshold ? MatchKind::Consensus : MatchKind::Conflict};
      continue;
    }
    const AcrossMatch& nearest = best[static_cast<std::size_t>(k)];
    if (nearest.Other < 0) continue;
    const int similarity = nearest.Comparison.Similarity;
    match = {nearest.Other, false, similarity, nearest.Comparison.Reversed,
             similarity >= kConstructThreshold ? MatchKind::Correspondence : MatchKind::Contrast};
  }
  return matches;
}

// Each shared object over the constructs of the first base that the second
// has too, the second's ratings turned where its poles are swapped.
void CompareObjects(const KnowledgeBase& first, const KnowledgeBase& second, const std::vector<ConstructMatch>& matches,
                    const std::vector<int>& firstColumns, const std::vector<int>& secondColumns,
                    std::vector<SharedObject>& shared) {
  std::vector<int> ours, theirs;
  std::vector<bool> swapped;
  for (int k = 0; k < first.ConstructCount(); ++k) {
    const ConstructMatch& match = matches[static_cast<std::size_t>(k)];
    if (!match.Same) continue;
    ours.push_back(k);
    theirs.push_back(match.Other);
    swapped.push_back(match.Reversed);
  }
  if (ours.empty()) return;
  const auto across = ObjectSimilaritiesAcross(SharedPart(first.Ratings(), ours, {}, firstColumns),
                                               SharedPart(second.Ratings(), theirs, swapped, secondColumns));
  for (std::size_t j = 0; j < shared.size(); ++j) {
    // An object unrated on every shared construct in one base has no figure.
    if (across[j].Cells == 0) continue;
    shared[j].Similarity = across[j].Similarity;
    shared[j].MeanChange = across[j].MeanChange;
  }
}

}  // namespace

std::string_view KindWord(MatchKind kind) {
  switch (kind) {
    case MatchKind::Consensus: return "shoda";
    case MatchKind::Conflict: return "konflikt";
    case MatchKind::Correspondence: return "korespondence";
    case MatchKind::Contrast: break;
  }
  return "kontrast";
}

std::array<int, kMatchKinds> BaseComparison::KindCounts() const {
  std::array<int, kMatchKinds> counts{};
  for (const auto* side : {&First, &Second})
    for (const ConstructMatch& match : *side) ++counts[static_cast<std::size_t>(match.Kind)];
  return counts;
}

BaseComparison CompareBases(const KnowledgeBase& first, const KnowledgeBase& second, Progress* progress) {
  BaseComparison result;
  result.Shared = SharedObjects(first, second);
  const auto n = static_cast<int>(result.Shared.size());
  result.OnlyInFirst = first.ObjectCount() - n;
  result.OnlyInSecond = second.ObjectCount() - n;
  if (!result.Comparable()) return result;

  std::vector<int> firstColumns, secondColumns;
  for (const SharedObject& object : result.Shared) {
    firstColumns.push_back(object.First);
    secondColumns.push_back(object.Second);
  }
  const RatingGrid ours = SharedPart(first.Ratings(), AllRows(first.ConstructCount()), {}, firstColumns);
  const RatingGrid theirs = SharedPart(second.Ratings(), AllRows(second.ConstructCount()), {}, secondColumns);
  const AcrossMatches best = MostSimilarAcross(ours, theirs, progress);
  if (progress && progress->Cancelled()) return result;
  result.First = MatchConstructs(first, ours, second, theirs, best.First);
  result.Second = MatchConstructs(second, theirs, first, ours, best.Second);
  CompareObjects(first, second, result.First, firstColumns, secondColumns, result.Shared);
  return result;
}

}  // namespace kelo
