/*
 * Fills a message pattern by copying it byte by byte and splicing in the values its %n markers
 * name.
 */
#include "foundation/Filled.h"

namespace kelo {

std::string FilledFrom(std::string_view pattern, std::span<const std::string> values) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const auto index = static_cast<std::size_t>(next - '1');
    // "%2/%1" with values {a, b} gives "b/a"; "%3" with two values stays "%3".
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
      text += values[index];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace kelo
