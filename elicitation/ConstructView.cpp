#include "elicitation/ConstructView.h"

#include <algorithm>
#include <cstdio>

#include "foundation/MessageLanguage.h"

namespace kelo {

std::vector<RatedObject> ObjectsByRating(const KnowledgeBase& base, int k) {
  std::vector<RatedObject> rows;
  rows.reserve(static_cast<std::size_t>(base.O().size()));
  for (int o = 0; o < base.O().size(); ++o)
    rows.push_back({base.ObjectValue(o, k), o, base.O().name(o), base.IsRated(o, k)});
  // The object list is already in name order, so a stable sort by rating
  // leaves equal ratings by name. The number compares as a number, so a
  // rating outside the scale cannot upset the order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RatedObject& a, const RatedObject& b) {
                     if (a.rated != b.rated) return a.rated;
                     return a.rated && a.rating > b.rating;
                   });
  return rows;
}

std::string ConstructViewRow(const RatedObject& row) {
  if (!row.rated) return std::string(Translated("nezadáno")) + " - " + FirstCharacters(row.name, kShownNameLength);
  char number[16];
  std::snprintf(number, sizeof number, "%4d", row.rating);
  return std::string(number) + " - " + FirstCharacters(row.name, kShownNameLength);
}

}  // namespace kelo
