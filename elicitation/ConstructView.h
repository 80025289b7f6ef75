#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/ShownName.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// One row of the construct view: an object with its rating on the construct.
// The row keeps the object's position, so a click on it reaches that object
// even when its shown name is cut or shared by another object.
struct RatedObject {
  int rating = 0;
  int object = 0;
  std::string name;
  bool rated = true;
};

// Every object with its rating on construct k, highest rating first; equal
// ratings by name in the lists' order, without regard to letter case. The
// objects nobody rated on it come last, by name.
// Precondition: 0 <= k < base.K().size().
std::vector<RatedObject> ObjectsByRating(const KnowledgeBase& base, int k);

// The rating right-aligned in four characters, " - ", and the name cut to
// 50 characters: "  50 - Kréta"; an unrated object has "nezadáno" for its
// rating, so the unrated ones, listed last, stand under that word.
std::string ConstructViewRow(const RatedObject& row);

}  // namespace kelo
