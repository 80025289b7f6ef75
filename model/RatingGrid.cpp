/*
 * Stores the grid as one row-major block with one byte per cell. A value within ±126 whose text is
 * canonical sits in the byte, -127 marks an unrated cell, and -128 marks a cell whose value and
 * text live in aside_, which is kept sorted by row then column so binary searches find them. Every
 * structural edit first moves the bytes, then hands a position rule to MoveAside, which renames,
 * drops and re-sorts the entries. A reader fills the grid by calling StartFilling, then
 * LimitAside, then for each row BeginRow, Put or PutText at every column, and Commit. asideBytes_
 * tracks the entries' estimated cost against the limit.
 */
#include "RatingGrid.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "RatingTexts.h"

namespace kelo {
namespace {

// What a value kept aside costs beyond its cell: its entry and, past the
// string's own room, its text.
std::size_t AsideCost(std::string_view text) {
  constexpr std::size_t kEntry = 48, kInPlace = 15;
  // For example, a 20-byte text costs 48 + 21 = 69, while a 10-byte text fits the string's own
  // room and costs 48.
  return kEntry + (text.size() > kInPlace ? text.size() + 1 : 0);
}

// True only when `text` is exactly what to_chars writes for `value`: "5" for 5 passes, while "+5",
// "05" or "-0" fail and so are kept aside with their text.
bool IsCanonical(std::string_view text, int value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer)) == text;
}

}  // namespace

// The search value 0 is unused; Before alone orders the entries. Nothing checks that an entry was
// found, so callers reach this only for a cell holding kAside, whose entry set and PutAside create
// along with the byte.
const RatingGrid::Aside& RatingGrid::AsideAt(std::size_t row, std::size_t column) const {
  return *std::lower_bound(aside_.begin(), aside_.end(), 0, [&](const Aside& a, int) { return Before(a, row, column); });
}

namespace {

// Beyond the scale, apart from the bytes that mark a value kept aside (-128)
// and a cell nobody rated (-127): the scale's own ends are ±100.
bool OffScaleByte(int8_t cell) { return cell > 100 || (cell < -100 && cell > RatingGrid::kUnrated); }

}  // namespace

// Scans the bytes first, stopping at the first block that holds an off-scale byte, then compares
// the result with the aside entries. Aside values within −100..100, such as a text "+5", are
// passed over. For example, take a byte of 110 at (3,0) and an entry of 500 at (1,5): Before puts
// the entry first, so (1,5) is returned.
std::optional<RatingGrid::Cell> RatingGrid::FirstOffScale() const {
  // Blocks are scanned without a branch, so the loop vectorises; only a
  // block that holds such a value is looked at cell by cell.
  constexpr std::size_t kBlock = 4096;
  std::optional<Cell> found;
  const std::size_t total = rows_ * columns_;
  for (std::size_t start = 0; start < total && !found; start += kBlock) {
    const std::size_t end = std::min(total, start + kBlock);
    bool any = false;
    for (std::size_t i = start; i < end; ++i) any |= OffScaleByte(cells_[i]);
    if (!any) continue;
    for (std::size_t i = start; i < end; ++i)
      if (OffScaleByte(cells_[i])) {
        // Turns the flat index back into a place: with 5 columns, i = 12 is row 2, column 2.
        // columns_ is not zero here, because total is not.
        found = Cell{i / columns_, i % columns_, cells_[i]};
        break;
      }
  }
  for (const Aside& a : aside_) {
    if (a.value >= -100 && a.value <= 100) continue;
    if (!found || Before(a, found->row, found->column)) found = Cell{a.row, a.column, a.value};
    break;  // kept by row and column: the first is the earliest
  }
  return found;
}

// An unrated cell writes "0", the neutral value a grid file holds for it. A kept-aside cell writes
// its text as read, so "+5" comes back as "+5". Any other byte takes at most four characters, such
// as "-126".
void RatingGrid::appendText(std::string& out, std::size_t row, std::size_t column) const {
  const int8_t cell = cells_[row * columns_ + column];
  if (cell == kUnrated) {
    out += '0';
    return;
  }
  if (cell == kAside) {
    out += AsideAt(row, column).text;
    return;
  }
  char buffer[8];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(cell)).ptr;
  out.append(buffer, end);
}

// Replaces the entry at the same cell, or inserts one where lower_bound keeps the order. The new
// text's cost is added first and the replaced text's cost taken off, so asideBytes_ stays the sum
// over all entries.
void RatingGrid::SetAside(std::size_t row, std::size_t column, int32_t value, std::string text) {
  const auto it = std::lower_bound(aside_.begin(), aside_.end(), 0, [&](const Aside& a, int) { return Before(a, row, column); });
  asideBytes_ += AsideCost(text);
  if (it != aside_.end() && it->row == row && it->column == column) {
    asideBytes_ -= AsideCost(it->text);
    it->value = value;
    it->text = std::move(text);
    return;
  }
  aside_.insert(it, Aside{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), value, std::move(text)});
}

// Expects an entry at the cell: callers call this only when the cell's byte is kAside.
void RatingGrid::DropAside(std::size_t row, std::size_t column) {
  const auto it = std::lower_bound(aside_.begin(), aside_.end(), 0, [&](const Aside& a, int) { return Before(a, row, column); });
  asideBytes_ -= AsideCost(it->text);
  aside_.erase(it);
}

// −127 and −128 fall outside ±126, so a value that would collide with the two marker bytes goes
// aside too: set(2, 3, -127) stores kAside and the text "-127". A small value drops any earlier
// entry first, so a stale "+5" cannot outlive its cell.
void RatingGrid::set(std::size_t row, std::size_t column, int value) {
  int8_t& cell = cells_[row * columns_ + column];
  if (value >= -kLargestSmall && value <= kLargestSmall) {
    if (cell == kAside) DropAside(row, column);
    cell = static_cast<int8_t>(value);
    return;
  }
  cell = kAside;
  SetAside(row, column, value, std::to_string(value));
}

// The entry goes first, because once the byte is kUnrated nothing would find the entry to drop it.
void RatingGrid::SetUnrated(std::size_t row, std::size_t column) {
  int8_t& cell = cells_[row * columns_ + column];
  if (cell == kAside) DropAside(row, column);
  cell = kUnrated;
}

std::size_t RatingGrid::UnratedCount() const {
  return static_cast<std::size_t>(std::count(cells_.begin(), cells_.end(), kUnrated));
}

bool RatingGrid::RowHasUnrated(std::size_t row) const {
  const int8_t* first = cells_.data() + row * columns_;
  return std::find(first, first + columns_, kUnrated) != first + columns_;
}

// lower_bound for (row, 0) lands on the row's first entry, if it has one; an entry in this row
// means the row holds a value kept aside.
std::optional<std::span<const int8_t>> RatingGrid::SmallRow(std::size_t row) const {
  if (!aside_.empty()) {
    const auto it = std::lower_bound(aside_.begin(), aside_.end(), 0, [&](const Aside& a, int) { return Before(a, row, 0); });
    if (it != aside_.end() && it->row == row) return std::nullopt;
  }
  return std::span<const int8_t>(cells_.data() + row * columns_, columns_);
}

// Compacts the kept entries to the front in one pass, subtracting the cost of each dropped one. It
// then sorts, because the moves can break the row-then-column order.
template <typename Place>
void RatingGrid::MoveAside(Place place) {
  std::size_t kept = 0;
  for (Aside& a : aside_) {
    std::size_t row = a.row, column = a.column;
    if (!place(row, column)) {
      asideBytes_ -= AsideCost(a.text);
      continue;
    }
    a.row = static_cast<std::uint32_t>(row);
    a.column = static_cast<std::uint32_t>(column);
    // Skips moving an entry onto itself while nothing has been dropped yet.
    if (&aside_[kept] != &a) aside_[kept] = std::move(a);
    ++kept;
  }
  aside_.resize(kept);
  std::sort(aside_.begin(), aside_.end(),
            [](const Aside& a, const Aside& b) { return a.row < b.row || (a.row == b.row && a.column < b.column); });
}

// The new row's zeros are rated neutral values; entries on row `at` or later move one row on.
void RatingGrid::InsertRow(std::size_t at) {
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at * columns_), columns_, int8_t{0});
  ++rows_;
  if (!aside_.empty()) MoveAside([&](std::size_t& row, std::size_t&) { row += row >= at ? 1 : 0; return true; });
}

// Entries on the erased row are dropped, and later ones move one row back.
void RatingGrid::EraseRow(std::size_t at) {
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(at * columns_);
  cells_.erase(first, first + static_cast<std::ptrdiff_t>(columns_));
  --rows_;
  if (!aside_.empty())
    MoveAside([&](std::size_t& row, std::size_t&) {
      if (row == at) return false;
      row -= row > at ? 1 : 0;
      return true;
    });
}

// Rotating the block moves the whole row. Moving from 1 to 3 turns rows 0 1 2 3 4 into 0 2 3 1 4:
// the entry of row 1 goes to row 3, and those of rows 2 and 3 move to rows 1 and 2.
void RatingGrid::MoveRow(std::size_t from, std::size_t to) {
  if (from == to) return;
  const auto row = [&](std::size_t r) { return cells_.begin() + static_cast<std::ptrdiff_t>(r * columns_); };
  if (from < to)
    std::rotate(row(from), row(from + 1), row(to + 1));
  else
    std::rotate(row(to), row(from), row(from + 1));
  if (!aside_.empty())
    MoveAside([&](std::size_t& row, std::size_t&) {
      if (row == from)
        row = to;
      else if (from < to && row > from && row <= to)
        --row;
      else if (to < from && row >= to && row < from)
        ++row;
      return true;
    });
}

// Builds a new block, because each row shifts by a different amount; the new column's cell is a
// rated 0.
void RatingGrid::InsertColumn(std::size_t at) {
  UninitializedVector<int8_t> cells(rows_ * (columns_ + 1));
  for (std::size_t r = 0; r < rows_; ++r) {
    const int8_t* from = cells_.data() + r * columns_;
    int8_t* to = cells.data() + r * (columns_ + 1);
    to[at] = 0;
    // The first column of a grid of rows has nothing to copy, and no cells.
    if (columns_ == 0) continue;
    std::memcpy(to, from, at);
    std::memcpy(to + at + 1, from + at, columns_ - at);
  }
  cells_ = std::move(cells);
  ++columns_;
  if (!aside_.empty()) MoveAside([&](std::size_t&, std::size_t& column) { column += column >= at ? 1 : 0; return true; });
}

// Works in place. With 3 columns, erasing column 1 copies row r from offset 3r to 2r, leaving out
// its byte 1; resize then trims the tail.
void RatingGrid::EraseColumn(std::size_t at) {
  const std::size_t width = columns_ - 1;
  for (std::size_t r = 0; r < rows_; ++r) {
    const int8_t* from = cells_.data() + r * columns_;
    int8_t* to = cells_.data() + r * width;
    // Rows only move toward the front, so each copy reads what it has not
    // yet overwritten.
    std::memmove(to, from, at);
    std::memmove(to + at, from + at + 1, columns_ - at - 1);
  }
  cells_.resize(rows_ * width);
  columns_ = width;
  if (!aside_.empty())
    MoveAside([&](std::size_t&, std::size_t& column) {
      if (column == at) return false;
      column -= column > at ? 1 : 0;
      return true;
    });
}

// Each row is rotated the way MoveRow rotates rows, and the entries' columns are renamed by the
// same rule.
void RatingGrid::MoveColumn(std::size_t from, std::size_t to) {
  if (from == to) return;
  for (std::size_t r = 0; r < rows_; ++r) {
    int8_t* row = cells_.data() + r * columns_;
    if (from < to)
      std::rotate(row + from, row + from + 1, row + to + 1);
    else
      std::rotate(row + to, row + from, row + from + 1);
  }
  if (!aside_.empty())
    MoveAside([&](std::size_t&, std::size_t& column) {
      if (column == from)
        column = to;
      else if (from < to && column > from && column <= to)
        --column;
      else if (to < from && column >= to && column < from)
        ++column;
      return true;
    });
}

// Follows each cycle of `order`. The start row is held, and each place p takes row order[p] until
// the cycle returns to the start, which then receives the held row. For order {2, 0, 1}: row 0
// takes row 2, row 2 takes row 1, and row 1 takes the held row 0.
void RatingGrid::ReorderRows(const std::vector<std::size_t>& order) {
  // With no columns there are no cells to move, and an empty block's data
  // may be null, which memcpy must not be given even for no bytes.
  if (columns_ == 0) return;
  // In place, a cycle of the permutation at a time: a new block of cells
  // would be faulted in page by page for a grid already in memory.
  std::vector<int8_t> held(columns_);
  std::vector<bool> placed(rows_);
  const auto rowAt = [&](std::size_t r) { return cells_.data() + r * columns_; };
  for (std::size_t start = 0; start < rows_; ++start) {
    // Rows placed by an earlier cycle, and rows that stay put, are skipped.
    if (placed[start] || order[start] == start) continue;
    std::memcpy(held.data(), rowAt(start), columns_);
    std::size_t p = start;
    for (; order[p] != start; p = order[p]) {
      std::memcpy(rowAt(p), rowAt(order[p]), columns_);
      placed[p] = true;
    }
    std::memcpy(rowAt(p), held.data(), columns_);
    placed[p] = true;
  }
  if (!aside_.empty()) {
    std::vector<std::size_t> where(order.size());
    // `where` is the inverse permutation: the row that stood at order[p] now stands at p.
    for (std::size_t p = 0; p < order.size(); ++p) where[order[p]] = p;
    MoveAside([&](std::size_t& row, std::size_t&) { row = where[row]; return true; });
  }
}

// Each row is copied to `held` and gathered back through `order`, one row at a time.
void RatingGrid::ReorderColumns(const std::vector<std::size_t>& order) {
  std::vector<int8_t> held(columns_);
  for (std::size_t r = 0; r < rows_; ++r) {
    int8_t* row = cells_.data() + r * columns_;
    std::memcpy(held.data(), row, columns_);
    for (std::size_t p = 0; p < columns_; ++p) row[p] = held[order[p]];
  }
  if (!aside_.empty()) {
    std::vector<std::size_t> where(order.size());
    for (std::size_t p = 0; p < order.size(); ++p) where[order[p]] = p;
    MoveAside([&](std::size_t&, std::size_t& column) { column = where[column]; return true; });
  }
}

// Resets everything, including the aside limit and the overflow flag, so LimitAside must be called
// after it; `rows` only reserves room.
void RatingGrid::StartFilling(std::size_t columns, std::size_t rows) {
  *this = RatingGrid();
  columns_ = columns;
  cells_.reserve(rows * columns);
}

// A begun row's bytes lie past rows_ * columns_, and its entries, filled in order, come last with
// row equal to rows_; both are removed.
void RatingGrid::DropUncommitted() {
  while (!aside_.empty() && aside_.back().row >= rows_) {
    asideBytes_ -= AsideCost(aside_.back().text);
    aside_.pop_back();
  }
  cells_.resize(rows_ * columns_);
}

// Entries left by a row that was begun and not committed have row == rows_ and sit at the back;
// dropping them keeps a refilled row from holding stale entries.
void RatingGrid::BeginRow() {
  while (!aside_.empty() && aside_.back().row == rows_) {
    asideBytes_ -= AsideCost(aside_.back().text);
    aside_.pop_back();
  }
  // Every position of the row is written before it is committed: the cells
  // are not zeroed first.
  cells_.resize((rows_ + 1) * columns_);
}

// The limit is checked before the cost is added, so the last entry kept may pass it. After that,
// each further value becomes a rated 0 and overflowed_ stays set.
void RatingGrid::PutAside(std::size_t column, int32_t value, std::string_view text) {
  if (asideBytes_ > asideLimit_) {
    overflowed_ = true;
    cells_[rows_ * columns_ + column] = 0;
    return;
  }
  cells_[rows_ * columns_ + column] = kAside;
  // Filled in order, so a new value kept aside goes last.
  std::string kept = text.empty() ? std::to_string(value) : std::string(text);
  asideBytes_ += AsideCost(kept);
  aside_.push_back(Aside{static_cast<std::uint32_t>(rows_), static_cast<std::uint32_t>(column), value, std::move(kept)});
}

// A small value in canonical form goes in the byte; any other text that parses, such as "+5" or
// "500", is kept aside with the text as read.
bool RatingGrid::PutText(std::size_t column, std::string_view text) {
  const auto value = ParseRating(text);
  if (!value) {
    cells_[rows_ * columns_ + column] = 0;
    return false;
  }
  if (*value >= -kLargestSmall && *value <= kLargestSmall && IsCanonical(text, *value))
    cells_[rows_ * columns_ + column] = static_cast<int8_t>(*value);
  else
    PutAside(column, *value, text);
  return true;
}

// Both grids first drop any row begun and not committed. When this grid has no rows, it takes
// `later` whole, keeping its own limit and the merged flag.
void RatingGrid::Append(RatingGrid&& later) {
  DropUncommitted();
  later.DropUncommitted();
  overflowed_ = overflowed_ || later.overflowed_;
  if (rows_ == 0) {
    later.overflowed_ = overflowed_;
    later.asideLimit_ = asideLimit_;
    *this = std::move(later);
    later = RatingGrid();
    return;
  }
  const std::size_t before = rows_;
  // Only later's committed cells are copied. Its entries get row + before and stay sorted, because
  // all its rows come after these.
  cells_.insert(cells_.end(), later.cells_.begin(), later.cells_.begin() + static_cast<std::ptrdiff_t>(later.rows_ * columns_));
  for (Aside& a : later.aside_) {
    a.row += static_cast<std::uint32_t>(before);
    asideBytes_ += AsideCost(a.text);
    aside_.push_back(std::move(a));
  }
  rows_ += later.rows_;
  later = RatingGrid();
}

// Cells are compared by their written text and by whether they are rated, so "+5" differs from
// "5", and an unrated cell differs from a rated 0 even though both write "0".
bool operator==(const RatingGrid& a, const RatingGrid& b) {
  if (a.rows_ != b.rows_ || a.columns_ != b.columns_) return false;
  std::string x, y;
  for (std::size_t r = 0; r < a.rows_; ++r)
    for (std::size_t c = 0; c < a.columns_; ++c) {
      x.clear();
      y.clear();
      a.appendText(x, r, c);
      b.appendText(y, r, c);
      if (x != y || a.IsRated(r, c) != b.IsRated(r, c)) return false;
    }
  return true;
}

}  // namespace kelo
