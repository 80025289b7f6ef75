#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/UninitializedBytes.h"

namespace kelo {

// The one copy of a knowledge base's ratings: a row per construct, a column
// per object, a byte per rating in one block. Every rating the program gives
// lies within −100..100; a value beyond a byte, or a text read in a form
// other than the canonical one ("+5", "007"), is kept aside with its
// position and its text, so saving reproduces the file byte for byte.
// A cell nobody rated holds a byte of its own: it reads as a neutral 0 and
// is written to the grid file as one, and only IsRated tells it apart.
class RatingGrid {
 public:
  // The byte of an unrated cell in SmallRow's runs.
  static constexpr int8_t kUnrated = -127;

  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }

  int value(std::size_t row, std::size_t column) const {
    const int8_t cell = cells_[row * columns_ + column];
    if (cell > kUnrated) return cell;
    return cell == kUnrated ? 0 : AsideAt(row, column).value;
  }
  bool IsRated(std::size_t row, std::size_t column) const { return cells_[row * columns_ + column] != kUnrated; }
  // A rated 0 written as "0", the one text an unrated cell's 0 can share.
  bool IsPlainZero(std::size_t row, std::size_t column) const { return cells_[row * columns_ + column] == 0; }
  void appendText(std::string& out, std::size_t row, std::size_t column) const;
  // Rates the cell, an unrated one too.
  void set(std::size_t row, std::size_t column, int value);
  void SetUnrated(std::size_t row, std::size_t column);
  std::size_t UnratedCount() const;
  bool RowHasUnrated(std::size_t row) const;

  // A row's values as bytes, when none of them is kept aside; an unrated
  // cell holds kUnrated.
  std::optional<std::span<const int8_t>> SmallRow(std::size_t row) const;
  // The first cell, row by row, whose value lies beyond -100..100, as a
  // hand-edited file may hold; nothing when every value keeps to the scale.
  struct Cell {
    std::size_t row, column;
    int value;
  };
  std::optional<Cell> FirstOffScale() const;
  // How many values are kept aside (texts as read and values beyond a byte).
  std::size_t KeptTextCount() const { return aside_.size(); }
  // About what the values kept aside take beyond the cells.
  std::size_t AsideBytes() const { return asideBytes_; }

  // New rows and columns hold neutral zeros, rated.
  void InsertRow(std::size_t at);
  void EraseRow(std::size_t at);
  void MoveRow(std::size_t from, std::size_t to);
  void InsertColumn(std::size_t at);
  void EraseColumn(std::size_t at);
  void MoveColumn(std::size_t from, std::size_t to);
  // Row p becomes the row that stood at order[p]; the same for columns
  // (order is a permutation).
  void ReorderRows(const std::vector<std::size_t>& order);
  void ReorderColumns(const std::vector<std::size_t>& order);

  // Filling row by row, as a reader does: an empty grid of `columns`
  // columns, room reserved for about `rows` rows.
  void StartFilling(std::size_t columns, std::size_t rows);
  // Begins a new row (dropping one begun and not committed); Put and PutText
  // fill its positions, Commit keeps it.
  void BeginRow();
  void Put(std::size_t column, int32_t value) {
    if (value >= -kLargestSmall && value <= kLargestSmall)
      cells_[rows_ * columns_ + column] = static_cast<int8_t>(value);
    else
      PutAside(column, value, {});
  }
  // False, putting a neutral zero, when the text is no rating.
  bool PutText(std::size_t column, std::string_view text);
  void Commit() { ++rows_; }
  // Beyond `bytes` kept aside, a further text read is not kept (a neutral
  // zero takes its place) and Overflowed() tells the reader to refuse the
  // file.
  void LimitAside(std::size_t bytes) { asideLimit_ = bytes; }
  bool Overflowed() const { return overflowed_; }
  // Drops a row begun and not committed.
  void DropUncommitted();
  // Adds the rows of `later` (of the same width) after these.
  void Append(RatingGrid&& later);

  friend bool operator==(const RatingGrid& a, const RatingGrid& b);

 private:
  static constexpr int32_t kLargestSmall = 126;
  static constexpr int8_t kAside = -128;
  struct Aside {
    std::uint32_t row, column;
    int32_t value;
    std::string text;
  };
  static bool Before(const Aside& a, std::size_t row, std::size_t column) {
    return a.row < row || (a.row == row && a.column < column);
  }
  const Aside& AsideAt(std::size_t row, std::size_t column) const;
  void PutAside(std::size_t column, int32_t value, std::string_view text);
  void SetAside(std::size_t row, std::size_t column, int32_t value, std::string text);
  void DropAside(std::size_t row, std::size_t column);
  // Gives every value kept aside its new position (or drops it when `place`
  // returns false) and sorts them again.
  template <typename Place>
  void MoveAside(Place place);

  std::size_t rows_ = 0, columns_ = 0;
  UninitializedVector<int8_t> cells_;
  std::vector<Aside> aside_;  // by row, then column
  std::size_t asideBytes_ = 0;
  std::size_t asideLimit_ = SIZE_MAX;
  bool overflowed_ = false;
};

}  // namespace kelo
