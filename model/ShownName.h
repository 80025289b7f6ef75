#pragma once

#include <string>
#include <string_view>

namespace kelo {

// Lists and reports show at most this many characters of a name.
inline constexpr int kShownNameLength = 50;

// The first `count` characters (code points) of a UTF-8 text.
std::string FirstCharacters(std::string_view utf8, int count);

// A name as lists show it: its first kShownNameLength characters.
inline std::string ShownName(std::string_view name) { return FirstCharacters(name, kShownNameLength); }

}  // namespace kelo
