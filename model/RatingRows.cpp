/*
 * Cuts rows of rowLength_ bytes from anonymous mappings of about 32 MiB, each aligned to a huge
 * page. Each committed row is recorded as a Row holding its cells pointer and its range in the
 * shared aside_ vector. Filling goes BeginRow, Set for each position, then Commit. BeginRow drops
 * a row begun and not committed and finds room in the last block, adding a block when that one is
 * full. Reordering rows only permutes the Row records, so the bytes stay where they were cut. The
 * mappings are released by the Unmap deleter when their block goes.
 */
#include "RatingRows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace kelo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Few mappings for a large grid; a small grid leaves most of one untouched,
// which costs only address space.
constexpr std::size_t kBlockBytes = std::size_t{32} << 20;

}  // namespace

void RatingRows::Block::Unmap::operator()(void* mapping) const { munmap(mapping, bytes); }

// A rowLength_ of 0 counts as 1 byte so the division holds. With rows of 300 bytes, a block takes
// 33,554,432 / 300 = 111,848 rows and maps 111,848 × 300 bytes plus one huge page.
void RatingRows::AddBlock() {
  const std::size_t rowBytes = std::max<std::size_t>(rowLength_, 1);
  const std::size_t rows = std::max<std::size_t>(1, kBlockBytes / rowBytes);
  // One huge page more, so the rows can begin on a huge-page boundary.
  const std::size_t bytes = rows * rowBytes + kHugePage;
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mapping is reported as an allocation failure, the way new reports one.
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  Block block{std::unique_ptr<void, Block::Unmap>(mapping, Block::Unmap{bytes})};
  const auto address = reinterpret_cast<std::uintptr_t>(mapping);
  // Rounds the address up to the next 2 MiB boundary; the spare huge page keeps every row inside
  // the mapping after the shift.
  const std::uintptr_t aligned = (address + kHugePage - 1) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are not to be had, small ones serve.
  madvise(reinterpret_cast<void*>(aligned), bytes - (aligned - address), MADV_HUGEPAGE);
#endif
  block.first = reinterpret_cast<int8_t*>(aligned);
  block.capacity = rows;
  blocks_.push_back(std::move(block));
}

void RatingRows::BeginRow() {
  // Values set for a row begun and not committed lie past the last committed row's range, and are
  // cut off here.
  aside_.resize(rows_.empty() ? 0 : rows_.back().firstAside + rows_.back().asideCount);
  rowAside_ = aside_.size();
  if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) AddBlock();
  const Block& block = blocks_.back();
  // The new row goes right after the block's used rows; Commit claims it.
  cells_ = block.first + block.used * rowLength_;
}

void RatingRows::Commit() {
  ++blocks_.back().used;
  rows_.push_back({cells_, rowAside_, aside_.size() - rowAside_});
}

// Writes the bytes first, with unrated cells read as 0, then each kept-aside value overwrites its
// kAside byte.
void RatingRows::Values(std::size_t row, int32_t* out) const {
  const Row& r = rows_[row];
  for (std::size_t p = 0; p < rowLength_; ++p) out[p] = r.cells[p] == kUnrated ? 0 : r.cells[p];
  for (const AsideValue& aside : AsideOf(r)) out[aside.position] = aside.value;
}

// Works row by row. The row's first off-scale byte is found first, then an off-scale aside value
// standing earlier in the row replaces it; the first row holding either gives the answer.
std::optional<RatingRows::Cell> RatingRows::FirstOffScale() const {
  const auto offScale = [](int8_t cell) { return cell > 100 || (cell < -100 && cell > kUnrated); };
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    const Row& r = rows_[row];
    bool any = false;
    for (std::size_t p = 0; p < rowLength_; ++p) any |= offScale(r.cells[p]);
    std::optional<Cell> found;
    if (any)
      for (std::size_t p = 0; p < rowLength_ && !found; ++p)
        if (offScale(r.cells[p])) found = Cell{row, p, r.cells[p]};
    for (const AsideValue& aside : AsideOf(r))
      if ((aside.value < -100 || aside.value > 100) && (!found || aside.position < found->position)) {
        found = Cell{row, aside.position, aside.value};
        break;
      }
    if (found) return found;
  }
  return std::nullopt;
}

// The row's entries are ordered by position, so lower_bound finds the one for a kAside byte.
int32_t RatingRows::value(std::size_t row, std::size_t position) const {
  const Row& r = rows_[row];
  if (r.cells[position] == kUnrated) return 0;
  if (r.cells[position] != kAside) return r.cells[position];
  const auto aside = AsideOf(r);
  return std::lower_bound(aside.begin(), aside.end(), position,
                          [](const AsideValue& a, std::size_t p) { return a.position < p; })
      ->value;
}

// Later's rows keep pointing into its blocks, which move here whole while the mappings themselves
// stay put. Their aside ranges are offset by the number of entries already here.
void RatingRows::Append(RatingRows&& later) {
  overflowed_ = overflowed_ || later.overflowed_;
  const std::size_t asideBefore = aside_.size();
  aside_.insert(aside_.end(), later.aside_.begin(), later.aside_.end());
  for (Row row : later.rows_) {
    row.firstAside += asideBefore;
    rows_.push_back(row);
  }
  // The blocks go before this one's last, which the next row is cut from.
  blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::make_move_iterator(later.blocks_.begin()),
                 std::make_move_iterator(later.blocks_.end()));
  // `later` is left empty, with the same row length.
  later = RatingRows(rowLength_);
}

// Only the Row records move; their cells and aside ranges stay where they are.
void RatingRows::ReorderRows(const std::vector<std::size_t>& order) {
  std::vector<Row> rows(order.size());
  for (std::size_t p = 0; p < order.size(); ++p) rows[p] = rows_[order[p]];
  rows_ = std::move(rows);
}

void RatingRows::ReorderColumns(const std::vector<std::size_t>& order) {
  std::vector<std::size_t> placeOf(order.size());
  for (std::size_t p = 0; p < order.size(); ++p) placeOf[order[p]] = p;
  std::vector<int8_t> moved(rowLength_);
  for (Row& row : rows_) {
    for (std::size_t p = 0; p < rowLength_; ++p) moved[p] = row.cells[order[p]];
    std::memcpy(row.cells, moved.data(), rowLength_);
    const auto first = aside_.begin() + static_cast<std::ptrdiff_t>(row.firstAside);
    const auto last = first + static_cast<std::ptrdiff_t>(row.asideCount);
    // placeOf is the inverse of `order`; re-sorting keeps each row's entries ordered by position
    // for value's lower_bound.
    for (auto it = first; it != last; ++it) it->position = placeOf[it->position];
    std::sort(first, last, [](const AsideValue& a, const AsideValue& b) { return a.position < b.position; });
  }
}

}  // namespace kelo
