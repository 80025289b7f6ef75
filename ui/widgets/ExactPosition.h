#pragma once

#include <string>

namespace kelo::ui {

// The position of the name in a sorted name list, exactly as written, or -1:
// the lists find names without regard to letter case.
template <typename List>
int ExactPosition(const List& list, const std::string& name) {
  const int position = list.IndexOf(name);
  return position >= 0 && list.name(position) == name ? position : -1;
}

}  // namespace kelo::ui
