#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Status.h"

namespace kelo {

// Keys of the Czech alphabetical order used by every sorted list, and of the
// lookup by name ("chata" after "hrad", "Čáp" after "cesta").
struct NameKeys {
  // Orders names without regard to letter case: the Czech collation of the
  // case-folded name, so names equal without regard to case always share it
  // and stand side by side.
  std::string orderKey;
  // The case-folded name: equal exactly when two names are equal without
  // regard to letter case ("Test…" and "Test..." differ, and so do a space
  // and a no-break space).
  std::string folded;
};

NameKeys MakeNameKeys(std::string_view utf8Name);

// The full Unicode case folding of a UTF-8 text, as UTF-8.
std::string CaseFold(std::string_view utf8);

// NameKeys::folded alone: equal exactly when two names are equal without
// regard to letter case.
inline std::string MatchKey(std::string_view utf8Name) { return CaseFold(utf8Name); }

// Negative, zero or positive like strcmp: by orderKey; names equal there are
// ordered by the Czech collation with letter case, and names equal even then
// by their bytes, so the order is total and reproducible whatever order the
// names are added in.
int CompareNames(const NameKeys& a, std::string_view aName, const NameKeys& b, std::string_view bName);

bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// For each position of the names sorted as a sorted list sorts them (stable,
// by CompareNames), the index of the name that goes there.
std::vector<std::size_t> NameOrder(const std::vector<std::string>& names);

// Ok when the Czech collation is available; otherwise the message says what
// is missing. Checked at start-up by every program of the system.
Status CheckCollation();

}  // namespace kelo
