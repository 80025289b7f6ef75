#include "elicitation/ConstructView.h"

#include <algorithm>
#include <cstdio>

#include "model/CzechCollation.h"

namespace kelo {

std::string FirstCharacters(std::string_view utf8, int count) {
  std::size_t end = 0;
  for (int taken = 0; end < utf8.size() && taken < count; ++taken) {
    ++end;
    // Continuation bytes belong to the character just begun.
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(utf8.substr(0, end));
}

std::vector<RatedObject> ObjectsByRating(const KnowledgeBase& base, int k) {
  struct Keyed {
    RatedObject row;
    NameKeys keys;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<std::size_t>(base.O().size()));
  for (int o = 0; o < base.O().size(); ++o)
    keyed.push_back({{base.ObjectValue(o, k), o, base.O().name(o)}, MakeNameKeys(base.O().name(o))});
  // The number compares as a number, so a rating outside the scale cannot
  // upset the order the way a fixed-width text field would.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.row.rating != b.row.rating) return a.row.rating > b.row.rating;
    return CompareNames(a.keys, a.row.name, b.keys, b.row.name) < 0;
  });
  std::vector<RatedObject> rows;
  rows.reserve(keyed.size());
  for (auto& entry : keyed) rows.push_back(std::move(entry.row));
  return rows;
}

std::string ConstructViewRow(const RatedObject& row) {
  char number[16];
  std::snprintf(number, sizeof number, "%4d", row.rating);
  return std::string(number) + " - " + FirstCharacters(row.name, kShownNameLength);
}

}  // namespace kelo
