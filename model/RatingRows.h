#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

// Rows of rating values of one length, as a grid read only for scoring holds
// them (one row per construct, by object position). Every rating the program
// gives lies within −100..100, so a rating takes one byte; the rare value
// beyond a byte, from a hand-edited file, is kept aside with its position.
// The rows are cut from a few large blocks of memory the system may back with
// huge pages: 100,000 objects × 300 constructs fill 30 MB with a few dozen
// page faults instead of tens of thousands.
class RatingRows {
 public:
  // The byte of a cell nobody rated in SmallValues' runs; it reads as 0.
  static constexpr int8_t kUnrated = -127;

  explicit RatingRows(std::size_t rowLength = 0) : rowLength_(rowLength) {}

  std::size_t size() const { return rows_.size(); }
  std::size_t rowLength() const { return rowLength_; }

  // Filling: BeginRow, Set every position, then Commit to keep the row. A row
  // not committed is dropped by the next BeginRow.
  void BeginRow();
  void Set(std::size_t position, int32_t value) {
    if (value >= -kLargestSmall && value <= kLargestSmall) {
      cells_[position] = static_cast<int8_t>(value);
    } else if (aside_.size() < asideLimit_) {
      cells_[position] = kAside;
      aside_.push_back({position, value});
    } else {
      cells_[position] = 0;
      overflowed_ = true;
    }
  }
  void Commit();
  // Values beyond a byte are few in a real file; past `bytes` of them the
  // rest are not kept and Overflowed() tells the reader to refuse the file.
  void LimitAside(std::size_t bytes) { asideLimit_ = bytes / sizeof(AsideValue); }
  bool Overflowed() const { return overflowed_; }

  // Marks a neutral cell unrated; a cell holding anything else was rated.
  void SetUnrated(std::size_t row, std::size_t position) {
    if (rows_[row].cells[position] == 0) rows_[row].cells[position] = kUnrated;
  }
  bool IsRated(std::size_t row, std::size_t position) const { return rows_[row].cells[position] != kUnrated; }

  // A row's values as bytes, when none of them is kept aside; an unrated
  // cell holds kUnrated.
  std::optional<std::span<const int8_t>> SmallValues(std::size_t row) const {
    if (rows_[row].asideCount != 0) return std::nullopt;
    return std::span<const int8_t>(rows_[row].cells, rowLength_);
  }
  // A row's values, written to `out` (rowLength() entries), unrated as 0.
  void Values(std::size_t row, int32_t* out) const;
  int32_t value(std::size_t row, std::size_t position) const;

  // The first value, row by row, beyond -100..100, as a hand-edited file may
  // hold: its row, position and value. The byte -127, kept for a cell nobody
  // rated, is passed over as RatingGrid passes it over.
  struct Cell {
    std::size_t row, position;
    int32_t value;
  };
  std::optional<Cell> FirstOffScale() const;

  // Adds the rows of `later` (of the same length) after these.
  void Append(RatingRows&& later);

  // Row p becomes the row that stood at order[p] (order is a permutation).
  void ReorderRows(const std::vector<std::size_t>& order);
  // In every row, entry p becomes the entry that stood at order[p].
  void ReorderColumns(const std::vector<std::size_t>& order);

 private:
  static constexpr int32_t kLargestSmall = 126;
  static constexpr int8_t kAside = -128;
  struct AsideValue {
    std::size_t position;
    int32_t value;
  };
  struct Row {
    int8_t* cells;
    std::size_t firstAside, asideCount;  // its values in aside_, by position
  };
  struct Block {
    struct Unmap {
      std::size_t bytes;
      void operator()(void* mapping) const;
    };
    std::unique_ptr<void, Unmap> mapping;
    int8_t* first = nullptr;   // the mapping's first whole huge page
    std::size_t capacity = 0;  // rows it has room for
    std::size_t used = 0;
  };
  void AddBlock();
  std::span<const AsideValue> AsideOf(const Row& row) const { return {aside_.data() + row.firstAside, row.asideCount}; }

  std::size_t rowLength_;
  std::vector<Block> blocks_;
  std::vector<Row> rows_;
  std::vector<AsideValue> aside_;
  int8_t* cells_ = nullptr;    // the row being filled
  std::size_t rowAside_ = 0;   // where its values kept aside begin
  std::size_t asideLimit_ = SIZE_MAX;
  bool overflowed_ = false;
};

}  // namespace kelo
