/*
 * Tests RatingRows, a store of rows of fixed length holding int32 values. A row is started with
 * BeginRow, filled with Set and kept only on Commit. The tests check that values beyond int8
 * survive exactly and that SmallValues gives an int8 view only for rows that fit. They also cover
 * reordering columns and rows, very long rows and rows of length zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/RatingRows.h"

namespace kelo {
namespace {

// With commit false the row is left open, and the next BeginRow drops it, as the size of 3 after
// four rows shows.
void AddRow(RatingRows& rows, const std::vector<int32_t>& values, bool commit = true) {
  rows.BeginRow();
  for (std::size_t p = 0; p < values.size(); ++p) rows.Set(p, values[p]);
  if (commit) rows.Commit();
}

// Reads each row both in bulk and cell by cell and checks that the two agree.
std::vector<int32_t> RowValues(const RatingRows& rows, std::size_t row) {
  std::vector<int32_t> values(rows.rowLength());
  rows.Values(row, values.data());
  for (std::size_t p = 0; p < values.size(); ++p) EXPECT_EQ(rows.value(row, p), values[p]) << row << ", " << p;
  return values;
}

TEST(RatingRowsTest, KeepsValuesBeyondAByteAsideAndDropsRowsNotCommitted) {
  RatingRows rows(5);
  AddRow(rows, {1, 300, -128, 127, -127});
  AddRow(rows, {999, 2, 3, -999, 5}, false);  // a line found faulty
  AddRow(rows, {-5, 6, 2000000000, 0, -2147483647 - 1});
  AddRow(rows, {100, -100, 0, 7, 8});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(RowValues(rows, 0), (std::vector<int32_t>{1, 300, -128, 127, -127}));
  EXPECT_EQ(RowValues(rows, 1), (std::vector<int32_t>{-5, 6, 2000000000, 0, -2147483647 - 1}));
  EXPECT_EQ(RowValues(rows, 2), (std::vector<int32_t>{100, -100, 0, 7, 8}));
  // Row 0 holds 300, outside int8, so it has no small view; row 2 fits.
  EXPECT_FALSE(rows.SmallValues(0));
  ASSERT_TRUE(rows.SmallValues(2));
  EXPECT_EQ(std::vector<int8_t>(rows.SmallValues(2)->begin(), rows.SmallValues(2)->end()),
            (std::vector<int8_t>{100, -100, 0, 7, 8}));

  // New column p takes old column p of the list: {4, 2, 0, 1, 3} turns {100, −100, 0, 7, 8} into
  // {8, 0, 100, −100, 7}.
  rows.ReorderColumns({4, 2, 0, 1, 3});
  rows.ReorderRows({2, 0, 1});
  EXPECT_EQ(RowValues(rows, 0), (std::vector<int32_t>{8, 0, 100, -100, 7}));
  EXPECT_EQ(RowValues(rows, 1), (std::vector<int32_t>{-127, -128, 1, 300, 127}));
  EXPECT_EQ(RowValues(rows, 2), (std::vector<int32_t>{-2147483647 - 1, 2000000000, -5, 6, 0}));
}

TEST(RatingRowsTest, RowsLongerThanABlockEachGetTheirOwn) {
  // 40 MB rows, more than one block each; only the cells set are touched.
  constexpr std::size_t kLength = std::size_t{40} << 20;
  RatingRows rows(kLength);
  for (int32_t r = 0; r < 3; ++r) {
    rows.BeginRow();
    rows.Set(0, r);
    rows.Set(kLength - 1, 1000 + r);
    rows.Commit();
  }
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(rows.value(r, 0), r);
    EXPECT_EQ(rows.value(r, kLength - 1), 1000 + r);
    // A cell never set reads 0.
    EXPECT_EQ(rows.value(r, kLength / 2), 0);
  }
}

TEST(RatingRowsTest, RowsOfNoValues) {
  RatingRows rows(0);
  rows.BeginRow();
  rows.Commit();
  rows.BeginRow();
  rows.Commit();
  ASSERT_EQ(rows.size(), 2u);
  // A row of length zero still counts and has a small view, which is empty.
  EXPECT_TRUE(rows.SmallValues(1));
  EXPECT_TRUE(rows.SmallValues(1)->empty());
}

}  // namespace
}  // namespace kelo
