#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace kelo {

// The pattern with %1 to %9 replaced by the values in that order, so that a
// translated message may put them where its language wants. Any other % is
// kept as it stands, and so is a %n with no value.
std::string FilledFrom(std::string_view pattern, std::span<const std::string> values);

inline std::string FilledValue(std::string_view text) { return std::string(text); }
template <std::integral Number>
std::string FilledValue(Number number) {
  return std::to_string(number);
}

template <typename... Values>
std::string Filled(std::string_view pattern, const Values&... values) {
  const std::string texts[] = {FilledValue(values)...};
  return FilledFrom(pattern, texts);
}

}  // namespace kelo
