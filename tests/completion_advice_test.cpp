/*
 * Checks the completion advice built from each construct's rating sum, the advice command's output
 * on the sample base, and the order and text of the construct view's rows. BaseWithSums builds
 * bases whose constructs have given sums, and Rows flattens the advice into "count pole|" text so
 * a table of cases can compare it in one string. The construct view tests add objects out of order
 * and rely on the base keeping them sorted by name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "elicitation/CompletionAdvice.h"
#include "elicitation/ConstructView.h"

namespace kelo {
namespace {

// A base of `n` objects and one construct per sum: each construct's ratings
// are spread over the objects so that they add up to its sum.
struct Construct {
  const char* name;
  const char* opposite;
  // The total of the construct's ratings over all objects.
  int sum;
};

KnowledgeBase BaseWithSums(int n, const std::vector<Construct>& constructs) {
  KnowledgeBase base;
  for (int o = 0; o < n; ++o) EXPECT_TRUE(base.AddNewObject("objekt " + std::to_string(100 + o)).ok());
  for (const auto& c : constructs) {
    // Objects are rated in index order, as many as the sum needs.
    const int k = *base.AddNewConstruct(c.name, c.opposite);
    int rest = c.sum;
    for (int o = 0; o < n && rest != 0; ++o) {
      // Clamps to −100..100, so 650 over 7 objects gives 100 to six and 50 to the seventh;
      // whatever is left after the last object is dropped.
      const int v = rest > 100 ? 100 : rest < -100 ? -100 : rest;
      base.SetValue(v, o, k);
      rest -= v;
    }
  }
  return base;
}

std::string Rows(const std::vector<AdviceRow>& rows) {
  std::string text;
  // An empty result gives an empty string, as in the BoundsThemselvesGiveNothing and NoObjects
  // cases.
  for (const auto& row : rows) text += std::to_string(row.count) + " " + row.pole + "|";
  return text;
}

struct AdviceCase {
  const char* label;
  int objects;
  std::vector<Construct> constructs;
  const char* rows;  // "count pole|" in display order
};

class Advice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(Advice, ListsRarePolesWithTheirCountsInOrder) {
  const auto& row = GetParam();
  EXPECT_EQ(Rows(CompletionAdvice(BaseWithSums(row.objects, row.constructs))), row.rows);
}

// With ten objects 300 gives 100 to three objects and 0 to the rest; a positive sum names the
// opposite pole, a negative one the construct's own name, and ±200 produces no row while ±201
// does.
INSTANTIATE_TEST_SUITE_P(
    Table, Advice,
    ::testing::Values(
        AdviceCase{"AllFullyOwnGiveTheOppositeWithCountZero", 10, {{"velký", "malý", 1000}}, "0 malý|"},
        AdviceCase{"Sum300GivesCount4", 10, {{"velký", "malý", 300}}, "4 malý|"},
        AdviceCase{"NegativeSumGivesTheOwnName", 10, {{"velký", "malý", -300}}, "4 velký|"},
        AdviceCase{"BoundsThemselvesGiveNothing", 10, {{"a", "ne a", 200}, {"b", "ne b", -200}}, ""},
        AdviceCase{"JustBeyondTheBounds", 10, {{"a", "ne a", 201}, {"b", "ne b", -201}}, "4 ne a|4 b|"},
        AdviceCase{"LargerSumFirst", 10, {{"a", "ne a", 500}, {"b", "ne b", -900}}, "1 b|3 ne a|"},
        // Equal |S|: pole names descending, letter case aside.
        AdviceCase{"EqualSumsByNameDescending", 10,
                   {{"x", "alfa", 400}, {"Zeta", "y", -400}, {"w", "Beta", 400}}, "3 Zeta|3 Beta|3 alfa|"},
        AdviceCase{"OddObjectCountRoundsDown", 7, {{"a", "ne a", 650}}, "0 ne a|"},
        AdviceCase{"NamesWithSeparatorsStayWhole", 10, {{"50% = půl", "ne 50% = půl", -250}}, "4 50% = půl|"},
        AdviceCase{"NoObjects", 0, {{"a", "ne a", 0}}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// A sum far beyond five digits still orders as a number.
TEST(AdviceOrder, LargeSumsOrderAsNumbers) {
  KnowledgeBase base = BaseWithSums(2, {{"a", "ne a", 0}, {"b", "ne b", 0}});
  // Ratings far beyond ±100 are set directly: as text "90000" would sort above "150000", as
  // numbers it sorts below.
  base.SetValue(150000, 0, 0);
  base.SetValue(90000, 0, 1);
  const auto rows = CompletionAdvice(base);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].pole, "ne a");
  // The weight is the sum itself.
  EXPECT_EQ(rows[0].weight, 150000);
  EXPECT_EQ(rows[1].pole, "ne b");
}

TEST(AdviceCli, PrintsTheWindowsRowsForTheSampleBase) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"advice", std::string(KELO_EXAMPLES) + "/dovolena.tab"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "4\tsezónní\n"
            "5\tspíš pro dospělé\n"
            "6\tmálo památek\n"
            "7\tu moře\n"
            "7\tchladné počasí\n"
            "7\tdaleko\n");
  EXPECT_EQ(err.str(), "");
}

TEST(AdviceCli, NamesTheMissingFileAndFails) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"advice", "/nonexistent/x.tab"}, out, err), 1);
  EXPECT_NE(err.str().find("Cannot open file /nonexistent/x."), std::string::npos) << err.str();
  // Without a file name the command exits with 2 and prints its usage.
  EXPECT_EQ(RunCli({"advice"}, out, err), 2);
  EXPECT_NE(err.str().find("advice SOUBOR.tab"), std::string::npos);
}

// --- The construct view's order ----------------------------------------------

TEST(ConstructView, RowsFromOwnPoleDownWithTheirObjectPositions) {
  KnowledgeBase base;
  for (const char* name : {"Zebra", "auto", "Brno", "cesta", "Dub", "ať"}) ASSERT_TRUE(base.AddNewObject(name).ok());
  const int k = *base.AddNewConstruct("velký", "malý");
  // Objects sort as ať, auto, Brno, cesta, Dub, Zebra.
  const int ratings[] = {50, 0, 100, -100, 0, -50};
  // Index o is the object's sorted position, so ať gets 50, Brno 100 and Zebra −50.
  for (int o = 0; o < 6; ++o) base.SetValue(ratings[o], o, k);
  std::vector<std::string> rows;
  std::vector<int> positions;
  for (const auto& row : ObjectsByRating(base, k)) {
    rows.push_back(ConstructViewRow(row));
    positions.push_back(row.object);
    EXPECT_EQ(base.O().name(row.object), row.name);
    EXPECT_EQ(base.ObjectValue(row.object, k), row.rating);
  }
  // Descending by rating, equal ratings by name, each rating right-aligned to four characters
  // before " - ".
  EXPECT_EQ(rows, (std::vector<std::string>{" 100 - Brno", "  50 - ať", "   0 - auto", "   0 - Dub", " -50 - Zebra",
                                            "-100 - cesta"}));
  // The positions are the sorted indices: Brno 2, ať 0, auto 1, Dub 4, Zebra 5, cesta 3.
  EXPECT_EQ(positions, (std::vector<int>{2, 0, 1, 4, 5, 3}));
}

TEST(ConstructView, EqualRatingsByNameSmallBeforeCapital) {
  KnowledgeBase base;
  for (const char* name : {"Zlín", "alfa", "Alfa 2", "brno"}) ASSERT_TRUE(base.AddNewObject(name).ok());
  const int k = *base.AddNewConstruct("k", "ne k");
  std::vector<std::string> names;
  // No object is rated, so the order comes from the names alone: ignoring case, with the small
  // letter first on a tie.
  for (const auto& row : ObjectsByRating(base, k)) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"alfa", "Alfa 2", "brno", "Zlín"}));
}

TEST(ConstructView, LongNamesAreCutToFiftyCharactersNotBytes) {
  // Each accented letter takes two bytes in UTF-8, so the name is 54 characters but longer in
  // bytes.
  const std::string name = std::string(45, 'x') + "ěščřžýáíé";  // 54 characters
  RatedObject row{-5, 0, name};
  // Cutting at 50 characters keeps five accented letters, none split in half.
  EXPECT_EQ(ConstructViewRow(row), "  -5 - " + std::string(45, 'x') + "ěščřž");
  // Dashes, equals signs and %d in a name come out literally.
  EXPECT_EQ(ConstructViewRow({7, 0, "a - b = c %d"}), "   7 - a - b = c %d");
  EXPECT_EQ(FirstCharacters("Kréta", 3), "Kré");
  EXPECT_EQ(FirstCharacters("", 50), "");
}

}  // namespace
}  // namespace kelo
