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

// A text quoted in a message: at most 40 bytes, cut at a character
// boundary and marked with "…", so a huge field never floods the message.
std::string EchoedText(std::string_view utf8);

}  // namespace kelo
