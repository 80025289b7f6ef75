#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// The two constructs of a similar pair as the merge dialog was opened for
// them, copied so that later changes to the base are noticed: a before b,
// b's poles oriented against a's (the matching pole faces P(a,0)).
struct MergePair {
  std::string FirstName;       // P(a,0)
  std::string SecondMatching;  // b's name, or its opposite when Reversed
  std::string FirstOpposite;   // P(a,1)
  std::string SecondOther;     // the other pole of b
  bool Reversed = false;

  const std::string& SecondName() const { return Reversed ? SecondOther : SecondMatching; }
  const std::string& SecondOpposite() const { return Reversed ? SecondMatching : SecondOther; }
};

// Which name the merged construct takes.
enum class MergeChoice {
  First,   // a's name: b is removed, a stays unchanged
  Second,  // b's matching pole: a is removed, b stays under its own name and opposite
  Typed,   // a typed name t: b is removed, a becomes t / "ne" + t
};

struct MergeOutcome {
  int Removed = -1;       // position of the removed construct before the removal
  int KeptBefore = -1;    // position of the kept construct right after the removal
  int KeptAfter = -1;     // its position at the end (differs when renamed)
};

// Merges the pair in the base: the kept construct keeps its own ratings, the
// removed one's are discarded, except where nobody rated an object on the
// kept one: there the removed one's rating is taken (negated when `pair` is
// Reversed), so a merged cell is unrated only when both were. Refused, changing nothing, when either
// construct is no longer in the base with the name and opposite of `pair`
// (renamed or removed since), or when the typed name, without blanks at its
// ends (TrimmedName), is empty, cannot be
// stored, or equals (letter case aside) the name of a construct outside the
// pair.
Result<MergeOutcome> MergeConstructs(KnowledgeBase& base, const MergePair& pair, MergeChoice choice,
                                     std::string_view typed = {});

// The same, keeping the accepted implications right as a rename and a
// removal do: the lines naming the removed construct go, and those of the
// kept one are written in its new names when it takes a typed name. Refused
// as above, changing neither the base nor `accepted`.
Result<MergeOutcome> MergeConstructs(KnowledgeBase& base, std::vector<std::string>& accepted, const MergePair& pair,
                                     MergeChoice choice, std::string_view typed = {});

}  // namespace kelo
