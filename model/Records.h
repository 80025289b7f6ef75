#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "RatingGrid.h"

namespace kelo {

// The ratings of one record as they stand in its knowledge base's grid: a
// construct's row or an object's column, read in place, so the two views of
// a rating are one value. A record outside a base has none.
class RatingView {
 public:
  std::size_t size() const {
    if (!grid_) return 0;
    return byObject_ ? std::max(grid_->rows(), minSize_) : grid_->columns();
  }
  bool empty() const { return size() == 0; }

  // Preconditions for all position arguments: within range.
  int value(std::size_t i) const {
    if (!byObject_) return grid_->value(index_, i);
    return i < grid_->rows() ? grid_->value(i, index_) : 0;
  }
  bool rated(std::size_t i) const {
    if (!byObject_) return grid_->IsRated(index_, i);
    return i >= grid_->rows() || grid_->IsRated(i, index_);
  }
  std::string text(std::size_t i) const {
    std::string out;
    appendText(out, i);
    return out;
  }
  void appendText(std::string& out, std::size_t i) const {
    if (!byObject_)
      grid_->appendText(out, index_, i);
    else if (i < grid_->rows())
      grid_->appendText(out, i, index_);
    else
      out += '0';
  }
  // A construct's values as bytes, in one run, when none is kept aside; an
  // unrated cell holds RatingGrid::kUnrated.
  std::optional<std::span<const int8_t>> SmallValues() const {
    if (byObject_ || !grid_) return std::nullopt;
    return grid_->SmallRow(index_);
  }

  friend bool operator==(const RatingView& a, const RatingView& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a.text(i) != b.text(i) || a.rated(i) != b.rated(i)) return false;
    return true;
  }

 private:
  friend class KnowledgeBase;
  const RatingGrid* grid_ = nullptr;
  std::size_t index_ = 0;
  std::size_t minSize_ = 0;  // an object of the start sequence has its entries before the constructs
  bool byObject_ = false;
};

// A vector of ratings. A record does not know its own name: the name is the
// text of the list item that carries it.
struct TVec {
  RatingView Values;
};

// Entry k of Values is the object's rating on the construct at position k.
struct TObjekt : TVec {};

// Entry o of Values is the rating of the object at position o; Opposite names
// the construct's opposite pole.
struct TKonstrukt : TVec {
  std::string Opposite;
};

}  // namespace kelo
