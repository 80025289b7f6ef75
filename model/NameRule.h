#pragma once

#include <string_view>

#include "foundation/Status.h"

namespace kelo {

// The one rule for a name entering a base, wherever it comes from (the
// naming dialogs, a rename on the command line, an import, a merge): not
// empty, and without blanks at its ends, since "Bali " would stand beside
// "Bali" looking the same. Names already standing in a base's files are read
// as they are.

// The name without the characters of code 32 or below (blanks, tabs, line
// ends and other control characters) and the no-break spaces at its ends.
std::string_view TrimmedName(std::string_view name);

// Ok for a name that is not empty (unless `mayBeEmpty`, as an opposite pole
// may be) and equals TrimmedName of itself; otherwise "<what> je prázdný" or
// "<what> „…“ má mezery na začátku nebo na konci".
Status WellFormedName(std::string_view name, std::string_view what, bool mayBeEmpty = false);

}  // namespace kelo
