#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/Progress.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// How a construct of one base stands to the other base: the same terms used
// the same way or differently, other terms for the same distinction, or a
// distinction the other does not make.
enum class MatchKind { Consensus, Conflict, Correspondence, Contrast };
inline constexpr int kMatchKinds = 4;
// "shoda", "konflikt", "korespondence", "kontrast": the same in either
// language, as listings read by scripts are.
std::string_view KindWord(MatchKind kind);

// One construct of either base and its match in the other.
struct ConstructMatch {
  // The match's position in the other base; -1 when the other has no
  // construct.
  int Other = -1;
  // The other base has this very construct (both poles equal without regard
  // to letter case, perhaps swapped): Other is it, taken as its poles say.
  bool Same = false;
  // Over the shared objects; empty when there is no match.
  std::optional<int> Similarity;
  // The match's poles face this construct's swapped.
  bool Reversed = false;
  MatchKind Kind = MatchKind::Contrast;
};

// One object both bases have.
struct SharedObject {
  int First = 0;   // its position in the first base
  int Second = 0;  // and in the second
  // Over the same constructs, the second's oriented as the first's; both
  // empty when the bases share no construct.
  std::optional<int> Similarity;
  std::optional<double> MeanChange;
};

struct BaseComparison {
  // In the first base's list order. Objects are shared when their names are
  // equal without regard to letter case.
  std::vector<SharedObject> Shared;
  int OnlyInFirst = 0;
  int OnlyInSecond = 0;
  // One per construct of each base, in its list order; empty when the bases
  // share fewer than two objects.
  std::vector<ConstructMatch> First, Second;

  // With fewer than two shared objects nothing is compared.
  bool Comparable() const { return Shared.size() >= 2; }
  // The constructs of both bases of each kind, in MatchKind's order.
  std::array<int, kMatchKinds> KindCounts() const;
};

// The two bases side by side, over the objects they share (N): each
// construct is matched to the same construct of the other base when it has
// it ("shoda" at a similarity of at least kConstructThreshold, "konflikt"
// below), otherwise to the most similar construct there, the first in list
// order on a tie ("korespondence" from kConstructThreshold up, "kontrast"
// below); similarities are the similar-pairs measure of constructs with N
// objects. Each shared object gets the object measure and the mean absolute
// change of its ratings over the same constructs. With `progress`, reports
// the constructs of the first base matched and stops early when cancelled
// (the result is then to be discarded).
BaseComparison CompareBases(const KnowledgeBase& first, const KnowledgeBase& second, Progress* progress = nullptr);

}  // namespace kelo
