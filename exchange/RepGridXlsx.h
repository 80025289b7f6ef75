#pragma once

#include <filesystem>
#include <string_view>

#include "exchange/ForeignGrid.h"
#include "foundation/Status.h"

namespace kelo {

// OpenRepGrid's Excel layout, first sheet of an .xlsx workbook: the first row
// holds the scale's minimum, the element names and the scale's maximum
// (columns after it, such as "preferred_pole", are named in the notices);
// each further row holds a construct: left pole, one rating per element
// (empty or "NA" when missing), right pole. Shared and inline strings are both read. Problems are reported
// by cell or row; a workbook that is not a readable zip of sheets is refused.
// KELO's own workbook (GridXlsx.h), known by its header "Konstrukt", "Opačný
// pól", is read in its own layout and gives the exported base back.
Result<ForeignGrid> ReadRepGridXlsx(std::string_view bytes, const std::filesystem::path& file);

}  // namespace kelo
