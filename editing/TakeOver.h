#pragma once

#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// Gives construct `construct` of `base` the ratings construct
// `otherConstruct` of `other` gives: each object of `base` that `other` has
// too (its name equal without regard to letter case, as the lists look names
// up) takes the other's rating, as the other's poles say, or stays unrated
// where the other left it so; every object `other` lacks is left unrated.
// The two constructs have the same poles. Preconditions: valid positions.
void TakeOverRatings(KnowledgeBase& base, int construct, const KnowledgeBase& other, int otherConstruct);

}  // namespace kelo
