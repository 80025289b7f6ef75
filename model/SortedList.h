#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/CzechCollation.h"

namespace kelo {

// A list of named records kept in Czech alphabetical order without regard to
// letter case. Each item owns its record.
template <typename Record>
class SortedList {
 public:
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }

  // Preconditions: 0 <= position < size().
  const std::string& name(int position) const { return items_[position].name; }
  Record& operator[](int position) { return items_[position].record; }
  const Record& operator[](int position) const { return items_[position].record; }

  // The first position whose name equals `name` without regard to letter
  // case (case-folded text equal), or -1.
  int IndexOf(std::string_view name) const {
    const NameKeys keys = MakeNameKeys(name);
    auto it = std::lower_bound(items_.begin(), items_.end(), keys.orderKey,
                               [](const Item& item, const std::string& key) { return item.keys.orderKey < key; });
    // Names equal without regard to case share the order key; other names
    // may share it too ("a…" and "a..."), so the run is searched.
    for (; it != items_.end() && it->keys.orderKey == keys.orderKey; ++it)
      if (it->keys.folded == keys.folded) return static_cast<int>(it - items_.begin());
    return -1;
  }

  // Inserts behind every item that sorts equal, so that adding the same names
  // in the same order always gives the same positions; returns the position.
  int Add(std::string name, Record record) {
    Item item{std::move(name), {}, std::move(record)};
    item.keys = MakeNameKeys(item.name);
    const auto it = std::upper_bound(items_.begin(), items_.end(), item,
                                     [](const Item& a, const Item& b) { return Less(a, b); });
    const auto position = it - items_.begin();
    items_.insert(it, std::move(item));
    return static_cast<int>(position);
  }

  // Gives item `position` a new name and moves it to its sorted place; an
  // item whose new name still sorts at its present place stays there.
  // Returns its position.
  int Rename(int position, std::string name) {
    Item item = std::move(items_[position]);
    items_.erase(items_.begin() + position);
    item.name = std::move(name);
    item.keys = MakeNameKeys(item.name);
    const auto cmp = [](const Item& a, const Item& b) { return Less(a, b); };
    const auto first = std::lower_bound(items_.begin(), items_.end(), item, cmp);
    const auto last = std::upper_bound(first, items_.end(), item, cmp);
    const auto here = items_.begin() + position;
    const auto it = (here >= first && here <= last) ? here : last;
    const auto moved = it - items_.begin();
    items_.insert(it, std::move(item));
    return static_cast<int>(moved);
  }

  // Takes items already in file order, sorts them once (stable, so names
  // equal even in their bytes keep their order, as adding them one by one
  // would) and returns for each sorted position the index it came from.
  std::vector<std::size_t> AssignUnsorted(std::vector<std::string> names, std::vector<Record> records) {
    std::vector<Item> items;
    items.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      Item item{std::move(names[i]), {}, std::move(records[i])};
      item.keys = MakeNameKeys(item.name);
      items.push_back(std::move(item));
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto less = [](const Item& a, const Item& b) { return Less(a, b); };
    // Lists saved by the program come back in order: then nothing moves.
    if (std::is_sorted(items.begin(), items.end(), less)) {
      items_ = std::move(items);
      return order;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return Less(items[a], items[b]); });
    items_.clear();
    items_.reserve(items.size());
    for (std::size_t i : order) items_.push_back(std::move(items[i]));
    return order;
  }

  void Remove(int position) { items_.erase(items_.begin() + position); }
  void Clear() { items_.clear(); }
  void Reserve(std::size_t n) { items_.reserve(n); }

 private:
  struct Item {
    std::string name;
    NameKeys keys;
    Record record;
  };
  static bool Less(const Item& a, const Item& b) {
    return CompareNames(a.keys, a.name, b.keys, b.name) < 0;
  }

  std::vector<Item> items_;
};

}  // namespace kelo
