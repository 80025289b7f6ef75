#pragma once

#include <cstddef>
#include <vector>

namespace kelo {

// Where each construct's column stands in the files of a base opened from a
// grid whose construct lines were not in the list's sorted order: the
// consultations file beside it holds its columns in the grid's line order, so
// it is read, and written until the next save of the grid, through this.
// Empty when the files are in list order, as every save leaves them.
struct ConstructFileOrder {
  // Per sorted construct position: its column in the files, or kAdded for a
  // construct added since they were written.
  static constexpr int kAdded = -1;
  std::vector<int> column;
  // The number of columns the files hold.
  int columns = 0;

  bool empty() const { return column.empty(); }

  // From the sorted list's origins (sorted position -> line it came from);
  // empty when nothing moved.
  static ConstructFileOrder FromOrigins(const std::vector<std::size_t>& origins) {
    ConstructFileOrder order;
    bool moved = false;
    for (std::size_t p = 0; p < origins.size() && !moved; ++p) moved = origins[p] != p;
    if (!moved) return order;
    order.column.assign(origins.begin(), origins.end());
    order.columns = static_cast<int>(origins.size());
    return order;
  }

  // Followed through the list's own changes, so the files stay readable.
  void Added(int position) {
    if (!empty()) column.insert(column.begin() + position, kAdded);
  }
  void Moved(int from, int to) {
    if (empty() || from == to) return;
    const int kept = column[static_cast<std::size_t>(from)];
    column.erase(column.begin() + from);
    column.insert(column.begin() + to, kept);
  }
  void Removed(int position) {
    if (!empty()) column.erase(column.begin() + position);
  }
};

}  // namespace kelo
