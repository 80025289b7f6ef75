#pragma once

#include <optional>
#include <string_view>

namespace kelo {

// Parses a rating text: an optional sign followed by decimal digits (any
// number of leading zeros), within the range of a 32-bit integer. Anything
// else is not a rating.
std::optional<int> ParseRating(std::string_view text);

}  // namespace kelo
