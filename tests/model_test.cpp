/*
 * Tests the knowledge base and the storage beneath it. KnowledgeBase keeps objects (O) and
 * constructs (K) in lists sorted by Czech collation without regard to case, and holds each rating
 * twice: in the object's Values and in the construct's Values. Every change must therefore update
 * both copies and advance the stamp. RatingGrid, a row-and-column matrix of ratings, keeps some
 * entries aside as text, such as "+007" as read or -2000000000, and can grow into a separately
 * mapped block. UninitializedVector alignment, ParseRating, Result and the refusal of unsuitable
 * names are tested alongside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <optional>
#include <utility>

#include "foundation/CzechCollation.h"
#include "foundation/TextSupport.h"
#include "foundation/UninitializedBytes.h"
#include "model/KnowledgeBase.h"
#include "model/RatingGrid.h"
#include "model/RatingTexts.h"

namespace kelo {
namespace {

// Object names in list order, which is the sorted order the base keeps. Several tests compare it
// with an expected sorted list.
std::vector<std::string> ObjectNames(const KnowledgeBase& base) {
  std::vector<std::string> names;
  for (int o = 0; o < base.O().size(); ++o) names.push_back(base.O().name(o));
  return names;
}

std::vector<std::string> ConstructNames(const KnowledgeBase& base) {
  std::vector<std::string> names;
  for (int k = 0; k < base.K().size(); ++k) names.push_back(base.K().name(k));
  return names;
}

// appendText appends, so reading one entry through it needs a fresh empty string.
std::string Text(const RatingGrid& grid, std::size_t row, std::size_t column) {
  std::string text;
  grid.appendText(text, row, column);
  return text;
}

// A record's ratings as texts, kept apart from the base.
std::vector<std::string> Texts(const RatingView& values) {
  // Copies each entry's text out so the result survives later changes to the base.
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < values.size(); ++i) texts.push_back(values.text(i));
  return texts;
}

// Both views of the matrix agree and have the right shape.
void ExpectCopiesInStep(const KnowledgeBase& base) {
  // Every construct holds exactly one entry per object. An object may hold more entries than there
  // are constructs, since a start-sequence object carries three before that many constructs exist.
  for (int k = 0; k < base.K().size(); ++k) ASSERT_EQ(base.K()[k].Values.size(), std::size_t(base.O().size()));
  for (int o = 0; o < base.O().size(); ++o) {
    ASSERT_GE(base.O()[o].Values.size(), std::size_t(base.K().size()));
    for (int k = 0; k < base.K().size(); ++k)
      EXPECT_EQ(base.ObjectValue(o, k), base.ConstructValue(o, k)) << "o=" << o << " k=" << k;
  }
}

// A grid whose every rating is distinct, so a misplaced entry shows.
class SmallGrid : public ::testing::Test {
 protected:
  // Objects sort as alfa, delta, Gama and constructs as levný, rychlý, so K index 0 is levný. All
  // names are added before any rating is set, because each insertion can shift indices.
  void SetUp() override {
    for (const char* name : {"alfa", "Gama", "delta"}) ASSERT_TRUE(base.AddNewObject(name).ok());
    for (const char* name : {"rychlý", "levný"}) ASSERT_TRUE(base.AddNewConstruct(name, std::string("ne") + name).ok());
    // Object o on construct k gets 10*o+k+1: object 1 on construct 1 holds 12, object 2 on
    // construct 0 holds 21, and no two entries are equal.
    for (int o = 0; o < base.O().size(); ++o)
      for (int k = 0; k < base.K().size(); ++k) base.SetValue(10 * o + k + 1, o, k);
  }
  KnowledgeBase base;
};

// Accented letters such as á sort with their base letter, č and ř come after c and r, ch is a
// letter of its own after h, and case is ignored, so Zebra comes last.
TEST(CzechOrder, SortsLikeACzechDictionaryWithoutRegardToCase) {
  KnowledgeBase base;
  for (const char* name : {"hrad", "chata", "Čáp", "cesta", "ábel", "Zebra", "azalka", "řeka", "robot"})
    ASSERT_TRUE(base.AddNewObject(name).ok());
  EXPECT_EQ(ObjectNames(base),
            (std::vector<std::string>{"ábel", "azalka", "cesta", "Čáp", "hrad", "chata", "robot", "řeka", "Zebra"}));
}

// The same six names inserted forwards and backwards must give one order. Ties between names equal
// apart from case must therefore follow a fixed rule, not arrival order.
TEST(CzechOrder, NamesEqualApartFromCaseStandTogetherInAFixedOrder) {
  std::vector<std::string> first, second;
  for (auto* order : {&first, &second}) {
    KnowledgeBase base;
    std::vector<std::string> names{"Pes", "kočka", "pes", "PES", "Kočka", "pés"};
    if (order == &second) std::reverse(names.begin(), names.end());
    for (const auto& name : names) ASSERT_TRUE(base.AddNewObject(name).ok());
    *order = ObjectNames(base);
    EXPECT_EQ(base.O().IndexOf("pEs"), base.O().IndexOf("PES"));
    // The name found for pes is three bytes long, so it is one of the case variants of pes and not
    // pés, whose é takes two bytes in UTF-8.
    EXPECT_EQ(base.O().name(base.O().IndexOf("pes")).size(), 3u);
    EXPECT_EQ(base.O().IndexOf("pés"), base.O().IndexOf("PÉS"));
    EXPECT_NE(base.O().IndexOf("pés"), base.O().IndexOf("pes"));
    EXPECT_EQ(base.O().IndexOf("kos"), -1);
  }
  EXPECT_EQ(first, second);
  // Lookup returns the first of the names equal without regard to case.
  KnowledgeBase base;
  // With both Pes and pes present, PES finds index 0, the first of the equal names in the sorted
  // list.
  for (const char* name : {"Pes", "pes"}) ASSERT_TRUE(base.AddNewObject(name).ok());
  EXPECT_EQ(base.O().IndexOf("PES"), 0);
}

TEST(CzechOrder, NameOrderSortsAsTheSortedListWhetherNamesComeInOrderOrNot) {
  const std::vector<std::string> names{"hrad",  "Pes",   "chata", "pes", "Čáp",     "cesta",    "PES", "pes",
                                       "ábel",  "Zebra", "Řeka",  "řeka", "Test…", "Test...", "a b", "ab"};
  SortedList<TObjekt> sorted;
  sorted.AssignUnsorted(names, std::vector<TObjekt>(names.size()));
  std::vector<std::string> inOrder;
  for (int i = 0; i < sorted.size(); ++i) inOrder.push_back(sorted.name(i));
  // The inputs are the names as given, already sorted, reversed, and each sorted list with one
  // adjacent pair swapped, so nearly sorted input is covered wherever the disorder sits.
  std::vector<std::vector<std::string>> given{names, inOrder, {inOrder.rbegin(), inOrder.rend()}};
  // One neighbouring pair out of order, wherever it is (case ties included).
  for (std::size_t i = 0; i + 1 < inOrder.size(); ++i) {
    given.push_back(inOrder);
    std::swap(given.back()[i], given.back()[i + 1]);
  }
  for (const auto& list : given) {
    SortedList<TObjekt> expected;
    // NameOrder on the names alone must agree with what AssignUnsorted returns when it sorts the
    // same names, each paired with an empty TObjekt.
    EXPECT_EQ(NameOrder(list), expected.AssignUnsorted(list, std::vector<TObjekt>(list.size())));
  }
}

// Windows rebuild only when the stamp moved: every change must move it, a
// refused one and reading must not, and no two bases share one.
TEST_F(SmallGrid, EveryChangeAdvancesTheStampAndNothingElseDoes) {
  // Taken before a series of no-ops: rewriting an entry with its own value, a name refused for its
  // tab, a triad construct refused outside a start sequence, and two reads. All of them must leave
  // the stamp where it was.
  const auto unchanged = base.Stamp();
  base.SetValue(base.ObjectValue(0, 0), 0, 0);  // the same value again
  EXPECT_FALSE(base.AddNewObject("tab\there").ok());
  EXPECT_FALSE(base.AddTriadConstruct("x", "y").ok());
  (void)base.ObjectCount();
  (void)base.O();
  EXPECT_EQ(base.Stamp(), unchanged);
  // The changes run in order on one base, so each starts from the state the previous one left.
  // RenameObject and RemoveObject act on whatever object is first by then, and AddStartObject runs
  // on the cleared base.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"SetValue", [&] { base.SetValue(50, 0, 0); }},
      {"AddNewObject", [&] { ASSERT_TRUE(base.AddNewObject("Zlín").ok()); }},
      {"AddNewConstruct", [&] { ASSERT_TRUE(base.AddNewConstruct("teplé", "studené").ok()); }},
      {"ReplaceConstruct", [&] { ASSERT_TRUE(base.ReplaceConstruct(0, "ano", "ne").ok()); }},
      {"RemoveConstruct", [&] { base.RemoveConstruct(0); }},
      {"RenameObject", [&] { ASSERT_TRUE(base.RenameObject(0, "Aš").ok()); }},
      {"RemoveObject", [&] { base.RemoveObject(0); }},
      {"Clear", [&] { base.Clear(); }},
      {"AddStartObject", [&] { ASSERT_TRUE(base.AddStartObject("a").ok()); }},
  };
  for (const auto& [name, change] : changes) {
    const auto before = base.Stamp();
    change();
    EXPECT_NE(base.Stamp(), before) << name;
  }
  // Even a brand-new base, untouched, must carry a stamp different from this one's.
  KnowledgeBase other;
  EXPECT_NE(other.Stamp(), base.Stamp());
}

TEST(Model, ATriadConstructOfTheStartSequenceAdvancesTheStamp) {
  KnowledgeBase base;
  // Five start objects are enough for a triad construct, while four are refused, as a later test
  // shows. Adding one must move the stamp like any other change.
  for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(base.AddStartObject(name).ok());
  const auto before = base.Stamp();
  ASSERT_TRUE(base.AddTriadConstruct("x", "y").ok());
  EXPECT_NE(base.Stamp(), before);
}

TEST_F(SmallGrid, SetValueReplacesExactlyOneEntryInEachCopy) {
  // Object 1 on construct 0 held 11. It must now read -35 through ObjectValue and as text in both
  // copies, while the neighbours holding 1, 21 and 12 stay.
  base.SetValue(-35, 1, 0);
  EXPECT_EQ(base.ObjectValue(1, 0), -35);
  EXPECT_EQ(base.O()[1].Values.text(0), "-35");
  EXPECT_EQ(base.K()[0].Values.text(1), "-35");
  EXPECT_EQ(base.ObjectValue(0, 0), 1);
  EXPECT_EQ(base.ObjectValue(2, 0), 21);
  EXPECT_EQ(base.ObjectValue(1, 1), 12);
  ExpectCopiesInStep(base);
}

TEST_F(SmallGrid, NewObjectTakesItsSortedPlaceAndANeutralColumn) {
  // alfa, delta, Gama: Beta lands at 1 and the later objects move up.
  const int gamaValue = base.ObjectValue(2, 0);
  // Beta takes index 1 and Gama's ratings move from index 2 to 3 unchanged.
  auto position = base.AddNewObject("Beta");
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 1);
  // Every construct's column gains a neutral 0 at the new object's index.
  for (int k = 0; k < base.K().size(); ++k) EXPECT_EQ(base.K()[k].Values.text(1), "0");
  EXPECT_EQ(base.ObjectValue(3, 0), gamaValue);
  ExpectCopiesInStep(base);
}

TEST_F(SmallGrid, NewConstructTakesItsSortedPlaceAndANeutralColumn) {
  auto position = base.AddNewConstruct("malý", "velký");
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 1);  // levný, malý, rychlý
  EXPECT_EQ(base.K()[1].Opposite, "velký");
  // Each object gets 0 on the new construct, and its Opposite is stored with it.
  for (int o = 0; o < base.O().size(); ++o) EXPECT_EQ(base.ObjectValue(o, 1), 0);
  ExpectCopiesInStep(base);
}

TEST(Model, NewObjectWithoutConstructsHasAnEmptyVector) {
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("x").ok());
  EXPECT_TRUE(base.O()[0].Values.empty());
}

TEST_F(SmallGrid, ReplaceConstructMovesItsRatingsInBothCopies) {
  // levný at index 0 is renamed žlutý, which sorts after rychlý and so moves to index 1. Its
  // ratings, compared both as texts and as values, must move with it rather than stay at index 0.
  const auto firstColumn = Texts(base.K()[0].Values);
  std::vector<int> formerFirst;
  for (int o = 0; o < base.O().size(); ++o) formerFirst.push_back(base.ObjectValue(o, 0));
  auto position = base.ReplaceConstruct(0, "žlutý", "nežlutý");
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 1);
  EXPECT_EQ(base.K().name(1), "žlutý");
  EXPECT_EQ(Texts(base.K()[1].Values), firstColumn);
  for (int o = 0; o < base.O().size(); ++o) EXPECT_EQ(base.ObjectValue(o, 1), formerFirst[o]);
  ExpectCopiesInStep(base);
}

TEST_F(SmallGrid, ReplaceConstructWithTheSameNameChangesOnlyTheOpposite) {
  const auto before = Texts(base.K()[1].Values);
  // rychlý is replaced by itself, so it keeps index 1 and only its opposite changes; the ratings
  // stay as they were.
  auto position = base.ReplaceConstruct(1, "rychlý", "pomalý");
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 1);
  EXPECT_EQ(base.K()[1].Opposite, "pomalý");
  EXPECT_EQ(Texts(base.K()[1].Values), before);
  ExpectCopiesInStep(base);
}

TEST_F(SmallGrid, RemoveConstructDropsItsEntryFromEveryObject) {
  // Object 2's rating on rychlý, 22, must stay with rychlý as rychlý shifts from index 1 to 0 once
  // levný is removed.
  const int kept = base.ObjectValue(2, 1);
  base.RemoveConstruct(0);
  EXPECT_EQ(base.K().size(), 1);
  EXPECT_EQ(base.O()[2].Values.size(), 1u);
  EXPECT_EQ(base.ObjectValue(2, 0), kept);
  ExpectCopiesInStep(base);
}

TEST(Model, StartSequenceGivesThreeEntriesPerObjectAndFivePerConstruct) {
  KnowledgeBase base;
  // Five start objects, added in reverse order, then two triad constructs. Each object already
  // holds three entries though only two constructs exist, while each construct holds one entry per
  // object, five.
  for (const char* name : {"e", "d", "c", "b", "a"}) ASSERT_TRUE(base.AddStartObject(name).ok());
  for (const char* name : {"x", "y"}) ASSERT_TRUE(base.AddTriadConstruct(name, "ne").ok());
  EXPECT_EQ(base.O()[0].Values.size(), 3u);
  EXPECT_EQ(base.K()[1].Values.size(), 5u);
  ExpectCopiesInStep(base);
}

TEST(Model, ATriadConstructIsRefusedOutsideAFreshStart) {
  // Five objects opened from files, without the start's three entries each.
  KnowledgeBase opened;
  for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(opened.AddNewObject(name).ok());
  // The refusal must leave K empty, with no construct half added.
  EXPECT_FALSE(opened.AddTriadConstruct("x", "nex").ok());
  EXPECT_TRUE(opened.K().empty());

  KnowledgeBase four;
  // Four start objects are one short of what a triad construct needs.
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_TRUE(four.AddStartObject(name).ok());
  EXPECT_FALSE(four.AddTriadConstruct("x", "nex").ok());

  KnowledgeBase start;
  for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(start.AddStartObject(name).ok());
  // Three triad constructs are accepted, and the fourth is refused with the count left at three.
  for (const char* name : {"x", "y", "z"}) ASSERT_TRUE(start.AddTriadConstruct(name, "ne").ok());
  EXPECT_FALSE(start.AddTriadConstruct("w", "ne").ok());  // a fourth
  EXPECT_EQ(start.K().size(), 3);
  ExpectCopiesInStep(start);

  KnowledgeBase rated;
  for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(rated.AddStartObject(name).ok());
  ASSERT_TRUE(rated.AddTriadConstruct("y", "ne").ok());
  rated.SetValue(50, 0, 0);
  EXPECT_FALSE(rated.AddTriadConstruct("x", "ne").ok());  // would land before a rated construct
}

TEST(Model, ReplacingANameByItselfAmongEqualNamesMovesNothing) {
  // Three constructs share the name k and carry ratings 1, 2 and 3. Replacing any of them by k
  // again must keep its index and leave every rating in place, so re-sorting among equal names
  // must not reshuffle them.
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("o").ok());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(base.AddNewConstruct("k", "ne" + std::to_string(i)).ok());
  for (int k = 0; k < 3; ++k) base.SetValue(k + 1, 0, k);
  for (int k = 0; k < 3; ++k) {
    auto position = base.ReplaceConstruct(k, "k", "nové");
    ASSERT_TRUE(position.ok());
    EXPECT_EQ(*position, k);
    EXPECT_EQ(base.K()[k].Opposite, "nové");
    for (int j = 0; j < 3; ++j) EXPECT_EQ(base.ObjectValue(0, j), j + 1) << "after replacing " << k;
    ExpectCopiesInStep(base);
  }
}

// present is inserted between alfa and zeta, asked is looked up, and found says whether the two
// count as the same name.
struct LookupCase {
  const char* present;
  const char* asked;
  bool found;
};

class LookupByName : public ::testing::TestWithParam<LookupCase> {};

// Names are equal when they are equal without regard to letter case, and in
// nothing else: punctuation, spaces and invisible characters count.
TEST_P(LookupByName, MatchesOnlyWithoutRegardToLetterCase) {
  const auto& row = GetParam();
  KnowledgeBase base;
  for (const char* name : {"alfa", row.present, "zeta"}) ASSERT_TRUE(base.AddNewObject(name).ok());
  // IndexOf returns -1 when nothing matches. On a match, the stored name comes back as it was
  // typed, not as it was asked.
  EXPECT_EQ(base.O().IndexOf(row.asked) != -1, row.found);
  if (row.found) {
    EXPECT_EQ(base.O().name(base.O().IndexOf(row.asked)), row.present);
  }
  // SameNameIgnoringCase must agree with the lookup on every row.
  EXPECT_EQ(SameNameIgnoringCase(row.present, row.asked), row.found);
}

// Rows differ either only in case (true) or in punctuation, accents, spacing, invisible or control
// characters (false). straße against STRASSE shows that one letter may fold to two.
INSTANTIATE_TEST_SUITE_P(
    Table, LookupByName,
    ::testing::Values(LookupCase{"Test...", "TEST...", true}, LookupCase{"Test...", "Test…", false},
                      LookupCase{"Test…", "test…", true}, LookupCase{"a b", "a\xc2\xa0" "b", false},
                      LookupCase{"ab", "a\xc2\xad" "b", false} /* soft hyphen */,
                      LookupCase{"TM", "™", false}, LookupCase{"ab", "a\x01" "b", false},
                      LookupCase{"Čáp", "čÁP", true}, LookupCase{"Čáp", "cap", false},
                      LookupCase{"straße", "STRASSE", true} /* full case folding */));

TEST(RatingGrid, ATextKeptAsReadIsFreedWhenItsEntryIsSetOrErased) {
  RatingGrid values;
  // One row of 1000 columns, each filled from the text "+007", which is kept as read: 1000 kept
  // texts.
  values.StartFilling(1000, 1);
  values.BeginRow();
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_TRUE(values.PutText(i, "+007"));
  values.Commit();
  EXPECT_EQ(values.KeptTextCount(), 1000u);
  // Setting 500 entries to a number frees their texts, and erasing the last 400 columns frees
  // theirs. That leaves 1000 - 500 - 400 = 100, for columns 500 to 599.
  for (std::size_t i = 0; i < 500; ++i) values.set(0, i, 5);
  for (int i = 0; i < 400; ++i) values.EraseColumn(values.columns() - 1);
  EXPECT_EQ(values.KeptTextCount(), 100u);
  EXPECT_EQ(Text(values, 0, 500), "+007");
  EXPECT_EQ(values.value(0, 499), 5);
  // Each of the 100 cells still holding "+007" swaps that text for one holding the new value, so
  // the count stays at 100.
  for (std::size_t i = 500; i < values.columns(); ++i) values.set(0, i, -2000000000);  // kept as its text too
  EXPECT_EQ(values.KeptTextCount(), 100u);
  EXPECT_EQ(values.value(0, 550), -2000000000);
  // A plain 1 needs no kept text, so every kept text and all bytes held aside are released.
  for (std::size_t i = 500; i < values.columns(); ++i) values.set(0, i, 1);
  EXPECT_EQ(values.KeptTextCount(), 0u);
  EXPECT_EQ(values.AsideBytes(), 0u);
}

TEST(RatingGrid, RowsGrownFromTheHeapIntoAMappedBlockKeepTheirValues) {
  // 1,000 rows of 3,000 grow the cells past 2 MiB, where they move from the
  // heap to a block mapped on its own.
  const auto expected = [](std::size_t row, std::size_t column) { return static_cast<int>((row * 7 + column) % 201) - 100; };
  RatingGrid grid;
  grid.StartFilling(3000, 0);
  for (std::size_t r = 0; r < 1000; ++r) {
    grid.BeginRow();
    for (std::size_t c = 0; c < grid.columns(); ++c) grid.Put(c, expected(r, c));
    grid.Commit();
  }
  // A column inserted at the front holds 0 and shifts the others right, and dropping row 0 shifts
  // rows up. Cell (r, c) must then hold expected(r + 1, c - 1).
  grid.InsertColumn(0);
  grid.EraseRow(0);
  ASSERT_EQ(grid.rows(), 999u);
  for (std::size_t r = 0; r < grid.rows(); ++r) {
    ASSERT_EQ(grid.value(r, 0), 0);
    for (std::size_t c = 1; c < grid.columns(); ++c) ASSERT_EQ(grid.value(r, c), expected(r + 1, c - 1)) << r << ", " << c;
  }
}

TEST(RatingGrid, ReorderingRowsAndColumnsInPlaceFollowsEveryCycleOfThePermutation) {
  // A fixed seed gives the same shuffles on every run. Sizes run from the trivial 1 up to 64.
  std::mt19937 random(7);
  for (const std::size_t size : {1u, 2u, 5u, 64u}) {
    RatingGrid grid;
    grid.StartFilling(size, size);
    for (std::size_t r = 0; r < size; ++r) {
      grid.BeginRow();
      for (std::size_t c = 0; c < size; ++c) grid.Put(c, static_cast<int>((r * size + c) % 201) - 100);
      grid.Commit();
    }
    grid.set(0, size - 1, 1000);  // one kept aside follows its cell
    // A copy taken before reordering serves as the reference.
    const RatingGrid before = grid;
    std::vector<std::size_t> rows(size), columns(size);
    std::iota(rows.begin(), rows.end(), 0);
    std::iota(columns.begin(), columns.end(), 0);
    std::shuffle(rows.begin(), rows.end(), random);
    std::shuffle(columns.begin(), columns.end(), random);
    // After both calls, row r must hold the old row rows[r] and column c the old column
    // columns[c], entry kept aside included.
    grid.ReorderRows(rows);
    grid.ReorderColumns(columns);
    for (std::size_t r = 0; r < size; ++r)
      for (std::size_t c = 0; c < size; ++c)
        ASSERT_EQ(grid.value(r, c), before.value(rows[r], columns[c])) << size << ": " << r << ", " << c;
  }
}

TEST(UninitializedBytes, ALargeBlockStartsOnAHugePageBoundary) {
  // Only a whole aligned 2 MiB stretch can be backed by a huge page.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  UninitializedVector<char> large(kHugePage + 1);
  // One byte over 2 MiB takes the large-block path, and the block's address must be a multiple of
  // 2 MiB.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % kHugePage, 0u);
  // Writing both ends checks that the whole requested length is usable.
  large.front() = 'a';
  large.back() = 'z';
  EXPECT_EQ(large.back(), 'z');
}

struct RatingTextCase {
  const char* text;
  std::optional<int> value;
};

class RatingText : public ::testing::TestWithParam<RatingTextCase> {};

TEST_P(RatingText, ParsesIntegersOfAnyPaddingWithinRange) {
  EXPECT_EQ(ParseRating(GetParam().text), GetParam().value) << GetParam().text;
}

// An optional sign and any number of leading zeros are accepted as long as the value fits in 32
// bits, so -2147483648 parses while 2147483648 does not. Empty text, a lone sign, a decimal point,
// a leading space and a hex prefix give no value.
INSTANTIATE_TEST_SUITE_P(
    Table, RatingText,
    ::testing::Values(RatingTextCase{"0", 0}, RatingTextCase{"-35", -35}, RatingTextCase{"+5", 5},
                      RatingTextCase{"000000000000000000007", 7}, RatingTextCase{"-0000000000002147483648", INT32_MIN},
                      RatingTextCase{"2147483647", INT32_MAX}, RatingTextCase{"2147483648", std::nullopt},
                      RatingTextCase{"99999999999", std::nullopt}, RatingTextCase{"", std::nullopt},
                      RatingTextCase{"-", std::nullopt}, RatingTextCase{"1.5", std::nullopt},
                      RatingTextCase{" 1", std::nullopt}, RatingTextCase{"0x10", std::nullopt}));

TEST(Status, AResultWithoutAValueAlwaysCarriesAnError) {
  // A Result built from a success status has no value to hold. It must report failure with a
  // non-empty message.
  const Result<int> fromOk(Status::Ok());
  EXPECT_FALSE(fromOk.ok());
  EXPECT_FALSE(fromOk.message().empty());
  const Result<int> fromError(Status::Error("důvod"));
  EXPECT_EQ(fromError.message(), "důvod");
}

TEST(TextSupport, ThisInstallationHasTheConverterAndTheCzechCollation) {
  // Fails when the installation lacks the text converter or the Czech collation the sorting relies
  // on, and prints the status message.
  const auto status = CheckTextSupport();
  EXPECT_TRUE(status.ok()) << status.message();
}

struct RefusedName {
  std::string name;  // may hold a NUL
  const char* expectedInMessage;
};

class RefusedNames : public ::testing::TestWithParam<RefusedName> {};

// Every operation that takes a name must refuse the bad one, whether it comes as object,
// construct, opposite, replacement, start object or triad construct. Afterwards the single object,
// construct and opposite must be unchanged.
TEST_P(RefusedNames, AreRefusedByEveryOperationThatNamesARecordAndChangeNothing) {
  const auto& row = GetParam();
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("ok").ok());
  ASSERT_TRUE(base.AddNewConstruct("k", "nek").ok());
  auto object = base.AddNewObject(row.name);
  ASSERT_FALSE(object.ok());
  // The message must give the reason, checked by a fragment such as the code point of the control
  // character.
  EXPECT_NE(object.message().find(row.expectedInMessage), std::string::npos) << object.message();
  EXPECT_FALSE(base.AddNewConstruct(row.name, "x").ok());
  EXPECT_FALSE(base.AddNewConstruct("x", row.name).ok());
  EXPECT_FALSE(base.ReplaceConstruct(0, row.name, "x").ok());
  EXPECT_FALSE(base.AddStartObject(row.name).ok());
  EXPECT_FALSE(base.AddTriadConstruct(row.name, "x").ok());
  EXPECT_EQ(ObjectNames(base), std::vector<std::string>{"ok"});
  EXPECT_EQ(ConstructNames(base), std::vector<std::string>{"k"});
  EXPECT_EQ(base.K()[0].Opposite, "nek");
}

// Control characters are refused with their code point in the message. Characters outside
// Windows-1250 and bytes that are not UTF-8 are refused with a mention of the encoding involved.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         ::testing::Values(RefusedName{"a\tb", "řídicí znak U+0009"},
                                           RefusedName{"a\nb", "řídicí znak U+000A"},
                                           RefusedName{"a\rb", "řídicí znak U+000D"},
                                           RefusedName{"a\x01" "b", "řídicí znak U+0001"},
                                           RefusedName{"a\x7f", "řídicí znak U+007F"}, RefusedName{"日本", "Windows-1250"},
                                           RefusedName{"\xff\xfe", "UTF-8"},
                                           // Its Windows-1250 bytes read as UTF-8 "ě".
                                           RefusedName{"Ä›", "četl jako text v UTF-8"},
                                           // A NUL would end the name early in the files.
                                           RefusedName{std::string("a\0b", 3), "řídicí znak U+0000"}));

TEST(Model, NamesTheFilesCanHoldAreKeptExactlyAsTyped) {
  KnowledgeBase base;
  // Surrounding spaces, an empty name and letters such as ž or € are stored unchanged, and the
  // empty name sorts first.
  for (const char* name : {"  Pes  ", "", "Žluťoučký kůň €"}) ASSERT_TRUE(base.AddNewObject(name).ok()) << name;
  EXPECT_EQ(ObjectNames(base), (std::vector<std::string>{"", "  Pes  ", "Žluťoučký kůň €"}));
}

TEST(Model, ClearEmptiesBothLists) {
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("a").ok());
  ASSERT_TRUE(base.AddNewConstruct("b", "c").ok());
  // empty() must be true only when neither objects nor constructs remain.
  base.Clear();
  EXPECT_TRUE(base.empty());
}

}  // namespace
}  // namespace kelo
