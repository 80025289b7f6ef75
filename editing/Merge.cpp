#include "editing/Merge.h"

#include <algorithm>
#include <climits>

#include "editing/GridEdits.h"

#include "elicitation/Naming.h"
#include "foundation/CzechCollation.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "model/NameRule.h"

namespace kelo {
namespace {

// The position of the construct named `name` (letter case aside) whose
// opposite is `opposite`, or -1.
int Find(const KnowledgeBase& base, const std::string& name, const std::string& opposite) {
  for (int k = base.K().IndexOf(name); k >= 0 && k < base.ConstructCount() && SameNameIgnoringCase(base.K().name(k), name);
       ++k)
    if (base.K().name(k) == name && base.K()[k].Opposite == opposite) return k;
  return -1;
}

Status Gone(const std::string& name) {
  return Status::Error(
      Filled(Translated("Konstrukt „%1“ byl mezitím přejmenován nebo odstraněn. Konstrukty se nesloučily."), name));
}

// The two constructs say the same, so where nobody rated an object on the
// kept one, the removed one's rating stands in for it, turned round when
// its poles face the other way: a merged cell is rated if either was.
void FillUnratedFrom(KnowledgeBase& base, int kept, int removed, bool reversed) {
  if (!base.Ratings().RowHasUnrated(static_cast<std::size_t>(kept))) return;
  for (int o = 0; o < base.ObjectCount(); ++o) {
    if (base.IsRated(o, kept) || !base.IsRated(o, removed)) continue;
    const long long value = base.ConstructValue(o, removed);
    base.SetValue(static_cast<int>(std::clamp(reversed ? -value : value, static_cast<long long>(INT_MIN),
                                              static_cast<long long>(INT_MAX))),
                  o, kept);
  }
}

}  // namespace

Result<MergeOutcome> MergeConstructs(KnowledgeBase& base, const MergePair& pair, MergeChoice choice,
                                     std::string_view typed) {
  std::vector<std::string> none;
  return MergeConstructs(base, none, pair, choice, typed);
}

Result<MergeOutcome> MergeConstructs(KnowledgeBase& base, std::vector<std::string>& accepted, const MergePair& pair,
                                     MergeChoice choice, std::string_view typed) {
  const int a = Find(base, pair.FirstName, pair.FirstOpposite);
  if (a < 0) return Gone(pair.FirstName);
  const int b = Find(base, pair.SecondName(), pair.SecondOpposite());
  if (b < 0 || b == a) return Gone(pair.SecondName());

  const std::string name(TrimmedName(typed));
  const std::string opposite = DefaultOpposite(name);
  if (choice == MergeChoice::Typed) {
    if (name.empty()) return Status::Error(Translated("Sloučený konstrukt musí mít jméno."));
    if (auto s = StorableName(name, Translated("Název konstruktu")); !s) return s;
    if (auto s = StorableName(opposite, Translated("Opačná vlastnost")); !s) return s;
    // b goes away, so only a third construct can clash with the new name.
    for (int k = base.K().IndexOf(name); k >= 0 && k < base.ConstructCount() && SameNameIgnoringCase(base.K().name(k), name);
         ++k)
      if (k != a && k != b) return Status::Error(Translated("Konstrukt tohoto jména už v bázi je."));
  }

  MergeOutcome outcome;
  const int removed = choice == MergeChoice::Second ? a : b;
  const int kept = choice == MergeChoice::Second ? b : a;
  outcome.Removed = removed;
  outcome.KeptBefore = kept > removed ? kept - 1 : kept;
  outcome.KeptAfter = outcome.KeptBefore;
  FillUnratedFrom(base, kept, removed, pair.Reversed);
  const auto orphans = ImplicationsOfConstruct(base, accepted, removed);
  for (auto it = orphans.rbegin(); it != orphans.rend(); ++it)
    accepted.erase(accepted.begin() + static_cast<std::ptrdiff_t>(it->line));
  base.RemoveConstruct(removed);
  if (choice == MergeChoice::Typed) {
    const auto naming = ImplicationsOfConstruct(base, accepted, outcome.KeptBefore);
    auto position = base.ReplaceConstruct(outcome.KeptBefore, name, opposite);
    // Checked above, so the rename cannot be refused.
    if (position) outcome.KeptAfter = *position;
    RenameInImplications(base, accepted, naming, outcome.KeptBefore, outcome.KeptAfter);
  }
  return outcome;
}

}  // namespace kelo
