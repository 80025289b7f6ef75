#pragma once

#include <optional>
#include <string>

namespace kelo {

// `value` with `decimals` digits after a dot, whatever the locale; a value
// that rounds to zero is written without a minus sign.
std::string Fixed(double value, int decimals);
// The same, or an empty field for no value.
std::string Fixed(const std::optional<double>& value, int decimals);

}  // namespace kelo
