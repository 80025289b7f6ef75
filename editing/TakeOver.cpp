/*
 * Copies one construct's ratings from another base, matching objects by name through the other's
 * list lookup; unmatched or unrated objects end unrated.
 */
#include "editing/TakeOver.h"

namespace kelo {

void TakeOverRatings(KnowledgeBase& base, int construct, const KnowledgeBase& other, int otherConstruct) {
  for (int o = 0; o < base.ObjectCount(); ++o) {
    const int there = other.O().IndexOf(base.O().name(o));
    if (there >= 0 && other.IsRated(there, otherConstruct))
      base.SetValue(other.ConstructValue(there, otherConstruct), o, construct);
    else
      base.SetUnrated(o, construct);
  }
}

}  // namespace kelo
