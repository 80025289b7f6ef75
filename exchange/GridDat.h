#pragma once

#include <filesystem>
#include <string_view>

#include "exchange/ForeignGrid.h"
#include "foundation/Status.h"

namespace kelo {

// The line-oriented layouts of the older grid programs. Blank lines are
// skipped; text is UTF-8, or Windows-1250 where it is not UTF-8; problems
// (a count that does not match, a rating that is not a number) are reported by
// line.
//
// Gridstat (.dat): a title; "nC nE"; nC constructs "left - right" (or "/",
// ":"); nE element names; nC rows of nE ratings. No scale is stored.
Result<ForeignGrid> ReadGridstat(std::string_view bytes, const std::filesystem::path& file);
// Gridcor (.dat): "nC nE max"; a title; nC rows of nE digits (the scale is
// 1 to max); nE element names; nC left poles; nC right poles.
Result<ForeignGrid> ReadGridcor(std::string_view bytes, const std::filesystem::path& file);
// Idiogrid (.grd): a title; "type low high"; "nC nE poles"; nC left poles;
// nC right poles (none when poles is 1); nC rows of nE ratings; nE element
// names.
Result<ForeignGrid> ReadIdiogrid(std::string_view bytes, const std::filesystem::path& file);

// Whether a .dat file is Gridcor's (its first line holds three whole numbers)
// rather than Gridstat's (a title).
bool LooksLikeGridcor(std::string_view bytes);

}  // namespace kelo
