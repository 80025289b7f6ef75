#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "consultation/Consultations.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// An accepted implication about construct k and construct `other`: its line
// in the accepted list and the pole combination no object shows firmly
// (`pole` of k, `otherPole` of `other`).
struct ConstructImplication {
  std::size_t line = 0;
  int other = 0;
  int pole = 0;
  int otherPole = 0;
};

// The accepted implications whose text (letter case aside) is one the base
// would propose about construct k, in list order. Lines naming constructs
// renamed or merged away meanwhile match nothing.
std::vector<ConstructImplication> ImplicationsOfConstruct(const KnowledgeBase& base,
                                                          const std::vector<std::string>& accepted, int k);

// After construct `from`, named in `naming` (ImplicationsOfConstruct before the
// rename), was renamed and moved to `to`: those lines are written in the new
// names.
void RenameInImplications(const KnowledgeBase& base, std::vector<std::string>& accepted,
                          const std::vector<ConstructImplication>& naming, int from, int to);

// Renames construct k as ReplaceConstruct does; the saved consultations'
// columns move with it and its accepted implications are rewritten in the
// new names, so none of them is lost to the rename. Returns the new position;
// refused, changing nothing, when ReplaceConstruct refuses.
Result<int> RenameConstructKeepingCompanions(KnowledgeBase& base, ConsultationTable& consultations,
                                             std::vector<std::string>& accepted, int k, std::string name,
                                             std::string opposite);

// Removes construct k with its ratings, its column of every saved
// consultation and the accepted implications that name it.
void RemoveConstructWithCompanions(KnowledgeBase& base, ConsultationTable& consultations,
                                   std::vector<std::string>& accepted, int k);

}  // namespace kelo
