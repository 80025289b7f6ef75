#pragma once

#include <string>

namespace kelo {

// Appends the UTF-8 bytes of code point `c` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace kelo
