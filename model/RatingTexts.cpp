/*
 * Parses a rating text by checking its sign and digits by hand, dropping leading zeros, and
 * range-checking through a 64-bit value.
 */
#include "RatingTexts.h"

#include <charconv>
#include <cstdlib>

namespace kelo {

std::optional<int> ParseRating(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  const auto significant = digits.find_first_not_of('0');
  if (significant == std::string_view::npos) return 0;
  digits.remove_prefix(significant);
  // More than ten significant digits can never fit an int, and ten always fit int64_t, so
  // from_chars cannot overflow.
  if (digits.size() > 10) return std::nullopt;
  int64_t magnitude = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const int64_t value = negative ? -magnitude : magnitude;
  // The check follows the sign: "-2147483648" passes, "+2147483648" fails.
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace kelo
