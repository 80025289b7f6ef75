/*
 * Tests how objects are scored against a consultation's weights and wishes, and how the scores
 * become lists, explanations and a laid-out report. A construct weighted above 20 counts as
 * important; ConstructWeight gives its g from the weight and the count of important constructs.
 * Contribution turns the distance between wish and rating into +g, 0 or −g, CombineCertainties
 * folds the contributions into a score, and Percentage and ListOf place that score in one of three
 * lists. Scores read back from a saved grid, scores computed on two threads and scores with
 * unrated cells must match those of the base in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "consultation/Explanation.h"
#include "consultation/Recommendation.h"
#include "consultation/ReportLayout.h"
#include "model/BaseFiles.h"
#include "model/KnowledgeBase.h"

#include "TempFolder.h"

namespace kelo {
namespace {

struct Rated {
  std::string name;
  // MakeBase indexes this vector by construct, so it needs one value for each construct.
  std::vector<int> ratings;  // one per construct, in the order given to MakeBase
};

// A base whose constructs are named in sorted order ("k0", "k1", ...), so
// that construct positions are the indices used in the test.
KnowledgeBase MakeBase(int constructs, const std::vector<Rated>& objects) {
  // Objects are added before constructs so that every construct gets a value slot for each object.
  KnowledgeBase base;
  for (const auto& object : objects) EXPECT_TRUE(base.AddNewObject(object.name).ok());
  for (int k = 0; k < constructs; ++k)
    EXPECT_TRUE(base.AddNewConstruct("k" + std::to_string(k), "ne k" + std::to_string(k)).ok());
  for (const auto& object : objects)
    for (int k = 0; k < constructs; ++k) base.SetValue(object.ratings[k], base.O().IndexOf(object.name), k);
  return base;
}

std::vector<std::string> Texts(const std::vector<RecommendationItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.text);
  return texts;
}

// --- Weights --------------------------------------------------------------

struct WeightCase {
  int important;
  int weight;
  double g;  // as printed, six decimals
};

class ConstructWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(ConstructWeightTest, HoldsToThePrintedDigits) {
  const auto [important, weight, g] = GetParam();
  // Compared after rounding to six decimals, because the expected values are given only to that
  // precision.
  const float actual = ConstructWeight(weight, important);
  EXPECT_EQ(std::round(actual * 1e6), std::round(g * 1e6)) << "N " << important << ", weight " << weight;
}

// For weight 100 the values satisfy 1 − (1 − g)^N = 0.96, for example N = 2 gives 1 − 0.2² = 0.96;
// the last two cases have no important construct.
INSTANTIATE_TEST_SUITE_P(SampleValues, ConstructWeightTest,
                         ::testing::Values(WeightCase{1, 100, 0.96}, WeightCase{1, 50, 0.4},
                                           WeightCase{2, 100, 0.8}, WeightCase{2, 50, 0.276393},
                                           WeightCase{3, 100, 0.658005}, WeightCase{3, 50, 0.207598},
                                           WeightCase{1, -1, 0.000327}, WeightCase{2, 0, 0.0},
                                           // No construct weighted above 20: no division by zero.
                                           WeightCase{0, 100, 0.0}, WeightCase{0, 20, 0.0}));

TEST(RecommendationTest, AllImportantConstructsMetFullyScoreNinetySixWhateverTheirNumber) {
  for (int n = 1; n <= 12; ++n) {
    std::vector<float> contributions;
    // Wished 100 and rated 40 lie 60 apart, so each construct adds its full g.
    for (int k = 0; k < n; ++k) contributions.push_back(Contribution(100, 40, ConstructWeight(100, n)));
    const float s = CombineCertainties(contributions);
    EXPECT_NEAR(s, 0.96f, 1e-6) << n;
    EXPECT_EQ(Percentage(s), 96) << n;
  }
}

TEST(RecommendationTest, ImportantCountsWeightsAboveTwenty) {
  const std::vector<int> weights = {100, 50, 21, 20, 0, -1};
  // The bound is strict: 21 counts, 20 does not, which gives three important weights here.
  EXPECT_EQ(CountImportant(weights), 3);
}

// --- Contributions and their combination ----------------------------------

TEST(RecommendationTest, ContributionStepsAtHundredAndTwoHundredApart) {
  const float g = 0.8f;
  struct Step {
    int wished, rating;
    float c;
  } steps[] = {{100, 1, g},      {100, 0, 0.0f},    {100, -99, 0.0f}, {100, -100, -g},
               {-100, 99, 0.0f}, {-100, 100, -g},   {0, -99, g},      {0, 100, 0.0f},
               {35, 35, g},      {-100, -100, g},
               // Beyond the scale (hand-edited files): as at its end, without overflow.
               {100, 400, -g}, {250, 100, 0.0f}, {250, 1000, -g}, {100, -2147483647 - 1, -g},
               {2147483647, -2147483647 - 1, -g}, {-2147483647 - 1, -2147483647 - 1, g}};
  // The steps give the rule: a distance of 0 to 99 yields g, 100 to 199 yields 0, and 200 or more
  // yields −g; for example 100 against −99 is 199 apart and gives 0.
  for (const auto& step : steps)
    EXPECT_EQ(Contribution(step.wished, step.rating, g), step.c) << step.wished << " " << step.rating;
}

TEST(RecommendationTest, CombinationRuleWithMixedSignsAndLeadingZeros) {
  struct Case {
    std::vector<float> contributions;
    float score;
  } cases[] = {
      {{}, 0.0f},
      {{0.0f, 0.0f, 0.8f}, 0.8f},                             // leading zeros give way to the first other
      {{0.8f, -0.276393f, 0.0f}, 0.723607f},                  // the worked example
      {{0.0f, -0.276393f, 0.8f}, 0.723607f},
      {{0.5f, 0.5f}, 0.75f},
      {{-0.5f, -0.5f}, -0.75f},
      {{0.5f, -0.5f}, 0.0f},
      {{-0.6f, 0.2f}, -0.5f},                                 // (0.2 − 0.6) / (1 − 0.2)
      {{0.96f, -0.96f, 0.4f}, 0.4f},
      {{1.0f, -1.0f}, 0.0f},                                   // full certainty against full doubt cancels
  };
  // Same signs combine as a + b(1 − a), so 0.5 and 0.5 give 0.75. Mixed signs give (a + b) / (1 −
  // min(|a|, |b|)), so 0.8 and −0.276393 give 0.523607 / 0.723607 ≈ 0.723607. The pair 0.96 and
  // −0.96 gives 0, and 0 with 0.4 then gives 0.4.
  for (const auto& c : cases) EXPECT_NEAR(CombineCertainties(c.contributions), c.score, 1e-6);
}

TEST(RecommendationTest, WorkedExampleIsRecommendedAtSeventyTwo) {
  // Within 99 of the wish on k0, at the other end on k1, anywhere on k2.
  const KnowledgeBase base = MakeBase(3, {{"Vzor", {60, -100, 13}}});
  // Weights 100 and 50 are important, so N = 2. k0 (60 against 100) gives 0.8 and k1 (200 apart)
  // gives −0.276393. k2, weighted 0, adds nothing. The two combine to 0.723607, which is 72 and
  // lands in the recommended list.
  const std::vector<int> weights = {100, 50, 0};
  const std::vector<int> wished = {100, 100, -40};
  const auto scores = ScoreObjects(base, weights, wished);
  EXPECT_NEAR(scores[0], 0.723607f, 5e-7);
  const Recommendation r = BuildRecommendation(base, weights, wished);
  EXPECT_EQ(Texts(r.lists[kRecommended]), std::vector<std::string>{"72  Vzor"});
  EXPECT_TRUE(r.lists[kUndecided].empty());
  EXPECT_TRUE(r.anyImportant);
}

class GridReadForScoring : public testing::TempFolderTest {};

TEST_F(GridReadForScoring, ScoresAsTheBaseWithValuesInAByteOrBeyond) {
  KnowledgeBase base = MakeBase(3, {{"a", {100, -60, 5}}, {"b", {-100, 40, 99}}, {"c", {20, 100, -100}}});
  const std::vector<int> weights = {100, 50, 100};
  const std::vector<int> wished = {80, 100, 0};
  // Saves the base, reads it back as a grid and requires the same lists and scores from both.
  const auto compare = [&] {
    ASSERT_TRUE(SaveBase(base, dir / "s.tab").ok());
    ConstructGrid grid;
    ASSERT_TRUE(LoadConstructGrid(dir / "s.tab", grid).ok());
    const Recommendation whole = BuildRecommendation(base, weights, wished);
    const Recommendation read = BuildRecommendation(grid, weights, wished);
    for (int list = 0; list < 3; ++list) EXPECT_EQ(Texts(whole.lists[list]), Texts(read.lists[list]));
    EXPECT_EQ(ScoreObjects(base, weights, wished), ScoreObjects(grid.ratings, weights, wished));
  };
  compare();
  // Values beyond a byte are held aside, one beyond the plain range as a
  // text; scoring still reads them.
  base.SetValue(2000000000, 0, 2);
  base.SetValue(-128, 1, 0);
  base.SetValue(300, 2, 1);
  // Construct 2 now holds 2000000000, so it no longer has an int8 view and is scored from
  // integers.
  ASSERT_FALSE(base.K()[2].Values.SmallValues());
  compare();
  // Object a by hand, with N = 3: k0 (100 against 80, 20 apart) gives +g, k1 (−60 against 100, 160
  // apart) gives 0, and k2 (2000000000 against 0) gives −g.
  EXPECT_EQ(Percentage(ScoreObjects(base, weights, wished)[0]),
            Percentage(CombineCertainties(std::vector<float>{
                Contribution(80, 100, ConstructWeight(100, 3)), Contribution(100, -60, ConstructWeight(50, 3)),
                Contribution(0, 2000000000, ConstructWeight(100, 3))})));
}

// Bases large enough to be scored on two threads, an even and an odd number
// of objects. Objects take three kinds in turn: rated as wished on both
// important constructs (0.8 and 0.8 combine to 0.96), 100 away on both (no
// contribution, 0), at the other end on both (−0.96); the third construct is
// weighted 0 and rated anyhow.
TEST_F(GridReadForScoring, BasesScoredOnTwoThreadsScoreEveryObjectAsOneThreadDoes) {
  const std::vector<int> weights = {100, 100, 0};
  const std::vector<int> wished = {100, -100, 0};
  const std::vector<std::vector<int>> kinds = {{100, -100, 37}, {0, 0, -100}, {-100, 100, 5}};
  const float handComputed[3] = {0.96f, 0.0f, -0.96f};
  const int percentages[3] = {96, 0, -96};

  // One object of each kind, scored on the calling thread alone.
  std::vector<Rated> few;
  for (int kind = 0; kind < 3; ++kind) few.push_back({"o" + std::to_string(kind), kinds[kind]});
  const auto oneThread = ScoreObjects(MakeBase(3, few), weights, wished);
  for (int kind = 0; kind < 3; ++kind) EXPECT_NEAR(oneThread[kind], handComputed[kind], 5e-7) << kind;

  for (const int objects : {16384, 16385}) {
    std::string names, grid;
    for (int o = 0; o < objects; ++o) {
      char name[16];
      // Zero-padded numbers keep the sorted object list in numeric order, so object o has kind o %
      // 3.
      std::snprintf(name, sizeof name, "o%05d", o);  // sorted as numbered
      names += name;
      names += "\r\n";
    }
    for (int k = 0; k < 3; ++k) {
      // Each .tab line holds a construct's name, its opposite, then one rating per object,
      // separated by tabs.
      grid += "k" + std::to_string(k) + "\tne k" + std::to_string(k);
      for (int o = 0; o < objects; ++o) grid += "\t" + std::to_string(kinds[o % 3][k]);
      grid += "\r\n";
    }
    testing::WriteBytes(dir / "velka.O", names);
    testing::WriteBytes(dir / "velka.tab", grid);
    KnowledgeBase base;
    ASSERT_TRUE(LoadBase(dir / "velka.tab", base).ok());
    ConstructGrid read;
    ASSERT_TRUE(LoadConstructGrid(dir / "velka.tab", read).ok());
    ASSERT_EQ(base.ObjectCount(), objects);

    // Compared exactly rather than within a tolerance, and only the first five wrong objects are
    // reported.
    for (const auto& scores : {ScoreObjects(base, weights, wished), ScoreObjects(read.ratings, weights, wished)}) {
      ASSERT_EQ(scores.size(), static_cast<std::size_t>(objects));
      int wrong = 0;
      for (int o = 0; o < objects; ++o)
        if (scores[o] != oneThread[o % 3] && ++wrong <= 5)
          ADD_FAILURE() << objects << " objects: object " << o << " scored " << scores[o] << ", not "
                        << oneThread[o % 3];
      EXPECT_EQ(wrong, 0) << objects << " objects";
    }
    const Recommendation r = BuildRecommendation(base, weights, wished);
    for (int list = 0; list < 3; ++list) {
      // List i holds the objects of kind i, and there are (objects − i + 2) / 3 of them. For 16385
      // objects that gives 5462, 5462 and 5461.
      ASSERT_EQ(r.lists[list].size(), static_cast<std::size_t>((objects - list + 2) / 3)) << objects;
      // Equal scores follow the object list: its first of each kind leads.
      EXPECT_EQ(r.lists[list].front().text, std::to_string(percentages[list]) + "  o0000" + std::to_string(list));
      EXPECT_EQ(r.lists[list].front().object, list);
    }
  }
}

TEST(RecommendationTest, ALongNameIsCutToFiftyCharactersInItsItem) {
  const std::string longName = "Č" + std::string(60, 'x');
  // The cut counts characters, not bytes: the two-byte Č counts as one, leaving 49 x, and a name
  // of exactly 50 characters stays whole.
  EXPECT_EQ(ItemText(-35, longName), "-35  Č" + std::string(49, 'x'));
  EXPECT_EQ(ItemText(7, std::string(50, 'y')), "7  " + std::string(50, 'y'));
}

// --- Lists ------------------------------------------------------------------

TEST(RecommendationTest, ClassBoundsAtTwentyAndMinusTwenty) {
  struct Case {
    float score;
    int percentage;
    RecommendationList list;
  } cases[] = {{0.2099f, 20, kUndecided},     {0.215f, 21, kRecommended}, {-0.2099f, -20, kUndecided},
               {-0.215f, -21, kNotRecommended}, {0.0f, 0, kUndecided},      {0.96f, 96, kRecommended}};
  for (const auto& c : cases) {
    EXPECT_EQ(Percentage(c.score), c.percentage) << c.score;
    // Percentages from 21 up are recommended, from −21 down not recommended, and everything
    // between stays undecided.
    EXPECT_EQ(ListOf(Percentage(c.score)), c.list) << c.score;
  }
}

TEST(RecommendationTest, OrderedByScoreAndEqualScoresByNameWithoutRegardToCase) {
  const KnowledgeBase base = MakeBase(2, {{"gama", {100, 0}},
                                          {"Alfa", {100, 0}},
                                          {"beta", {100, 0}},
                                          {"delta", {100, 100}},
                                          {"Zeta", {0, 0}},
                                          {"omega", {-100, -100}}});
  const Recommendation r = BuildRecommendation(base, std::vector<int>{100, 100}, std::vector<int>{100, 100});
  // delta meets both wishes (0.96). The other three meet k0 only, since 0 lies 100 from the wish
  // on k1, so each scores 0.8. Ties are sorted Alfa, beta, gama.
  EXPECT_EQ(Texts(r.lists[kRecommended]),
            (std::vector<std::string>{"96  delta", "80  Alfa", "80  beta", "80  gama"}));
  // Rated 0 on both, 100 away from the wish: no contribution, score 0.
  EXPECT_EQ(Texts(r.lists[kUndecided]), std::vector<std::string>{"0  Zeta"});
  EXPECT_EQ(Texts(r.lists[kNotRecommended]), std::vector<std::string>{"-96  omega"});
  // Each item carries its object's position in the sorted object list.
  for (const auto& list : r.lists)
    for (const auto& item : list) EXPECT_EQ(item.text.substr(item.text.find("  ") + 2), base.O().name(item.object));
}

TEST(RecommendationTest, NoConstructWeightedAboveTwentyLeavesEveryObjectUndecidedAtZero) {
  const KnowledgeBase base = MakeBase(2, {{"b", {100, -100}}, {"a", {-100, 100}}});
  for (const std::vector<int>& weights : {std::vector<int>{0, 0}, std::vector<int>{20, -1}}) {
    const Recommendation r = BuildRecommendation(base, weights, std::vector<int>{100, 100});
    EXPECT_FALSE(r.anyImportant);
    EXPECT_TRUE(r.lists[kRecommended].empty());
    EXPECT_TRUE(r.lists[kNotRecommended].empty());
    // With nothing important every object scores 0, and the ties keep name order, a before b.
    EXPECT_EQ(Texts(r.lists[kUndecided]), (std::vector<std::string>{"0  a", "0  b"}));
  }
}

TEST(RecommendationTest, WeightsAndValuesOutsideTheCodesKeepScoresWithinMinusOneToOne) {
  const KnowledgeBase base = MakeBase(3, {{"a", {100, -100, 100}}, {"b", {-100, 100, -100}}});
  const auto scores = ScoreObjects(base, std::vector<int>{1000000, 300, 100}, std::vector<int>{100, 100, 100});
  for (const float s : scores) EXPECT_TRUE(s >= -1.0f && s <= 1.0f) << s;
  // Ratings and wishes far beyond the scale on many constructs.
  constexpr int kConstructs = 12;
  const std::vector<int> extremes = {2000000000, -2147483647 - 1, 400, 2147483647};
  std::vector<Rated> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back({"o" + std::to_string(i), {}});
    // Index (i + k) % 4 gives each object a different mix of extremes on each construct.
    for (int k = 0; k < kConstructs; ++k) objects.back().ratings.push_back(extremes[(i + k) % 4]);
  }
  const KnowledgeBase absurd = MakeBase(kConstructs, objects);
  std::vector<int> wished;
  for (int k = 0; k < kConstructs; ++k) wished.push_back(k % 2 ? -2147483647 - 1 : 100);
  for (const float s : ScoreObjects(absurd, std::vector<int>(kConstructs, 100), wished))
    EXPECT_TRUE(s >= -1.0f && s <= 1.0f) << s;
}

TEST(RecommendationTest, LongNamesAreCutToFiftyCharactersAndKeepTheirObject) {
  // The stem of 31 characters plus " a pak ještě dlouho" (19) fills the 50 exactly, so both names
  // are cut where they still agree.
  const std::string stem = "Žluťoučký kůň úpěl ďábelské ódy";  // 31 characters, many of two bytes
  const std::string first = stem + " a pak ještě dlouho zpíval " + "první";
  const std::string second = stem + " a pak ještě dlouho zpíval " + "druhý";
  const KnowledgeBase base = MakeBase(1, {{second, {100}}, {first, {-100}}});
  const Recommendation r = BuildRecommendation(base, std::vector<int>{100}, std::vector<int>{100});
  ASSERT_EQ(r.lists[kRecommended].size(), 1u);
  ASSERT_EQ(r.lists[kNotRecommended].size(), 1u);
  const std::string cut = "96  " + ShownName(second);
  EXPECT_EQ(r.lists[kRecommended][0].text, cut);
  EXPECT_EQ(ShownName(second), ShownName(first));  // the cut texts cannot tell them apart
  EXPECT_EQ(ShownName(second), stem + " a pak ještě dlouho");
  // The items still point to different objects, so the object index, not the text, identifies each
  // one.
  EXPECT_EQ(base.O().name(r.lists[kRecommended][0].object), second);
  EXPECT_EQ(base.O().name(r.lists[kNotRecommended][0].object), first);
  EXPECT_EQ(ShownName("krátké"), "krátké");
}

TEST(RecommendationTest, FindsSavedConsultationsWithoutRegardToCaseAndNeverAdds) {
  ConsultationTable table;
  table.FindOrAddConsultation("Léto");
  table.FindOrAddConsultation("zima");
  // Case is ignored even for É, so this call finds Léto instead of adding, and the table stays at
  // two.
  table.FindOrAddConsultation("LÉTO");
  EXPECT_EQ(FindConsultation(table, "léto"), 0);
  EXPECT_EQ(FindConsultation(table, "ZIMA"), 1);
  EXPECT_EQ(FindConsultation(table, "jaro"), -1);
  EXPECT_EQ(table.consultations().size(), 2u);
}

// --- Explanation ------------------------------------------------------------

// --- Cells nobody rated ----------------------------------------------------

// Stands for a cell nobody rated in a list given to MakeBaseWithHoles.
constexpr int kHole = std::numeric_limits<int>::min();

KnowledgeBase MakeBaseWithHoles(int constructs, const std::vector<Rated>& objects) {
  KnowledgeBase base = MakeBase(constructs, objects);
  for (const auto& object : objects)
    for (int k = 0; k < constructs; ++k)
      if (object.ratings[k] == kHole) base.SetUnrated(base.O().IndexOf(object.name), k);
  return base;
}

// Worked by hand: weights 100, 100 and 0 make N = 2 and g = 0.8 for k0 and
// k1. Wished 100 and 50: a rating within 99 gives 0.8, one 200 away −0.8,
// and a hole 0, where a rated 0 on k1 (50 away) would give 0.8. "opak" is
// rated −128, held aside, so its construct is scored from integers, past
// the hole of "prazdny".
class UnratedScoring : public testing::TempFolderTest {
 protected:
  const std::vector<int> weights = {100, 100, 0};
  const std::vector<int> wished = {100, 50, 0};
  const KnowledgeBase base = MakeBaseWithHoles(3, {{"plny", {100, 40, kHole}},
                                                   {"nula", {100, 0, 7}},
                                                   {"dira", {100, kHole, 7}},
                                                   {"opak", {-128, kHole, 7}},
                                                   {"prazdny", {kHole, kHole, 7}}});
};

TEST_F(UnratedScoring, AHoleContributesNothingAndBothGridsAgree) {
  ASSERT_FALSE(base.K()[0].Values.SmallValues()) << "k0 is scored from integers";
  ASSERT_TRUE(SaveBase(base, dir / "d.tab").ok());
  ConstructGrid grid;
  ASSERT_TRUE(LoadConstructGrid(dir / "d.tab", grid).ok());
  ASSERT_FALSE(grid.ratings.IsRated(0, 4)) << "prazdny's hole on k0, read for scoring";
  // dira, nula, opak, plny, prazdny
  const std::vector<float> byHand = {0.8f, 0.96f, -0.8f, 0.96f, 0.0f};
  for (const auto& scores : {ScoreObjects(base, weights, wished), ScoreObjects(grid.ratings, weights, wished)}) {
    ASSERT_EQ(scores.size(), byHand.size());
    for (std::size_t o = 0; o < byHand.size(); ++o) EXPECT_NEAR(scores[o], byHand[o], 5e-7) << base.O().name(o);
    EXPECT_EQ(scores[4], 0.0f) << "rated on none of the weighted constructs";
  }
  for (const Recommendation& r : {BuildRecommendation(base, weights, wished), BuildRecommendation(grid, weights, wished)}) {
    // nula and plny tie at 96 and keep name order.
    EXPECT_EQ(Texts(r.lists[kRecommended]), (std::vector<std::string>{"96  nula", "96  plny", "80  dira"}));
    EXPECT_EQ(Texts(r.lists[kUndecided]), std::vector<std::string>{"0  prazdny"});
    EXPECT_EQ(Texts(r.lists[kNotRecommended]), std::vector<std::string>{"-80  opak"});
  }
}

TEST_F(UnratedScoring, ExplanationAndReportSayNezadano) {
  // The fields are the name, then the weights as texts, then the wishes as texts, one per
  // construct.
  const Consultation consultation{"x", {"100", "100", "0"}, {"100", "50", "0"}};
  const Explanation e = BuildExplanation(base, consultation, base.O().IndexOf("dira"));
  ASSERT_EQ(e.rows.size(), 3u);
  EXPECT_EQ(e.rows[0].comparison, "shoda");
  EXPECT_EQ(e.rows[1].rating, "nezadáno");
  EXPECT_EQ(e.rows[1].comparison, "") << "a hole neither agrees nor disagrees";
  // Only k0 counts as a match (100 against 100); dira's hole on k1 counts neither way.
  EXPECT_EQ(e.matches, 1);
  EXPECT_EQ(e.opposites, 0);
  EXPECT_EQ(BuildExplanation(base, consultation, base.O().IndexOf("plny")).rows[2].rating, "nezadáno");

  // Holes on weighted constructs only; the hole of plny lies on k2, weighted 0.
  const std::pair<const char*, const char*> lines[] = {{"plny", "96  plny"},
                                                       {"dira", "80  dira (nezadáno u 1 konstruktu)"},
                                                       {"prazdny", "0  prazdny (nezadáno u 2 konstruktů)"}};
  for (const auto& [name, line] : lines) {
    const int o = base.O().IndexOf(name);
    const int percentage = Percentage(ScoreObjects(base, weights, wished)[o]);
    // The suffix counts holes on constructs weighted above zero only: prazdny has two (k0 and k1),
    // while plny's hole on k2 adds none.
    EXPECT_EQ(ReportItemLine(ItemText(percentage, name), UnratedWished(base, consultation, o)), line);
  }
}

TEST(ExplanationTest, ComparesOnlyWeightedConstructsAndOnlyBySign) {
  const KnowledgeBase base = MakeBase(6, {{"pes", {-10, 50, 0, 80, -30, 40}}});
  Consultation c{"Test", {"100", "50", "100", "0", "-1", "100"}, {"100", "20", "90", "80", "-30", "-40"}};
  const Explanation e = BuildExplanation(base, c, 0);
  ASSERT_EQ(e.rows.size(), 6u);
  std::vector<std::string> comparisons;
  for (const auto& row : e.rows) comparisons.push_back(row.comparison);
  // −10 against 100 is an opposite though the scoring finds them only 110 apart;
  // rating 0 compares to nothing; weights 0 and −1 are not compared.
  EXPECT_EQ(comparisons, (std::vector<std::string>{"opak", "shoda", "", "", "", "opak"}));
  // The matches and opposites are tallied from the comparison texts: one shoda and two opak.
  EXPECT_EQ(e.matches, 1);
  EXPECT_EQ(e.opposites, 2);
  EXPECT_EQ(e.rows[0].construct, "k0");
  EXPECT_EQ(e.rows[0].rating, "-10");
  EXPECT_EQ(e.rows[5].wished, "-40");
}

TEST(ExplanationTest, NothingWeightedReadsZeroToZero) {
  const KnowledgeBase base = MakeBase(2, {{"pes", {100, -100}}});
  const Explanation e = BuildExplanation(base, Consultation{"x", {"0", "0"}, {"100", "100"}}, 0);
  EXPECT_EQ(e.matches, 0);
  EXPECT_EQ(e.opposites, 0);
  for (const auto& row : e.rows) EXPECT_EQ(row.comparison, "");
}

// --- Report layout ----------------------------------------------------------

// Ten pixels per character at every size; lines 40 pixels high.
class FixedMeasure final : public TextMeasure {
 public:
  int Width(std::string_view utf8, int) const override {
    int characters = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so Č counts as one
    // character.
    for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 10 * characters;
  }
  int Height(int) const override { return 40; }
};

ReportEntry Entry(int weight, int wished, std::string name) {
  // A negative wish is shown with the opposite name "ne" + name, a positive one with the name.
  return {weight, wished, std::to_string(wished), name, "ne" + name};
}

struct Line {
  int page, size, x, y;
  std::string text;
};

std::vector<Line> Lines(const std::vector<TextPlacement>& layout) {
  std::vector<Line> lines;
  for (const auto& p : layout) lines.push_back({p.page, p.pointSize, p.x, p.y, p.text});
  return lines;
}

void ExpectLayout(const std::vector<TextPlacement>& layout, const std::vector<Line>& expected) {
  ASSERT_EQ(layout.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [page, size, x, y, text] = expected[i];
    EXPECT_EQ(layout[i], (TextPlacement{page, size, x, y, text})) << "placement " << i << ": " << layout[i].text;
  }
}

TEST(ReportLayoutTest, TitleEntryAndListsAsTheyStand) {
  ReportContent content;
  // The title is centred: (2400 − 150) / 2 = 1125.
  content.name = "Léto";  // "KONZULTACE Léto": 15 characters, 150 pixels
  content.entries = {Entry(100, -35, "teplé"), Entry(0, 80, "levné"), Entry(50, 60, "klidné"),
                     Entry(100, 0, "u moře"), Entry(-1, 20, "blízko")};
  content.lists = {{{"72  Kréta", "25  Vídeň"}, {}, {"-40  Praha"}}};
  // Entries weighted 0 or wished 0 are left out, and weight −1 gets no importance prefix. Entry
  // lines step by 100, the first heading after them comes 200 lower and a list heading 250 below
  // the last line. The empty undecided list is skipped.
  ExpectLayout(LayoutReport(content, 2400, 3300, FixedMeasure()),
               {{0, 15, 1125, 300, "KONZULTACE Léto"},
                {0, 10, 200, 450, "Zadání :"},
                {0, 8, 300, 600, "velmi  důležité : neteplé (-35)"},
                {0, 8, 300, 700, "trochu důležité : klidné (60)"},
                {0, 8, 300, 800, "blízko (20)"},
                {0, 10, 200, 1000, "KELO doporučuje :"},
                {0, 8, 300, 1150, "72  Kréta"},
                {0, 8, 300, 1250, "25  Vídeň"},
                {0, 10, 200, 1500, "KELO nedoporučuje :"},
                {0, 8, 300, 1650, "-40  Praha"}});
}

TEST(ReportLayoutTest, WithoutEntryLinesTheFirstHeadingFollowsAtSevenOrSevenFifty) {
  ReportContent content;
  content.name = "x";
  content.entries = {Entry(0, 50, "a"), Entry(100, 0, "b")};
  content.lists = {{{"30  A"}, {"0  B"}, {}}};
  auto layout = LayoutReport(content, 1000, 3300, FixedMeasure());
  ASSERT_EQ(layout.size(), 6u);
  EXPECT_EQ(layout[2].text, "KELO doporučuje :");
  EXPECT_EQ(layout[2].y, 700);
  EXPECT_EQ(layout[4].text, "Nelze rozhodnout :");
  // The undecided heading comes 250 below the single line at 850.
  EXPECT_EQ(layout[4].y, 700 + 150 + 100 + 150);

  content.lists[kRecommended].clear();
  layout = LayoutReport(content, 1000, 3300, FixedMeasure());
  ASSERT_EQ(layout.size(), 4u);
  EXPECT_EQ(layout[2].text, "Nelze rozhodnout :");
  EXPECT_EQ(layout[2].y, 750);
}

TEST(ReportLayoutTest, TitleWiderThanThePageStartsLeftOfIt) {
  ReportContent content;
  content.name = std::string(20, 'x');  // 31 characters: 310 pixels
  const auto layout = LayoutReport(content, 101, 3300, FixedMeasure());
  // The title "KONZULTACE " plus 20 x is 31 characters; the division truncates −104.5 to −104.
  EXPECT_EQ(layout[0].x, -104);  // (101 − 310) / 2 toward zero
  ASSERT_EQ(layout.size(), 2u);  // title and "Zadání :" only
}

TEST(ReportLayoutTest, ALongReportContinuesOnFurtherPagesWithItsHeadingRepeated) {
  ReportContent content;
  content.name = "dlouhá";
  for (int k = 0; k < 30; ++k) content.entries.push_back(Entry(100, 50, "k" + std::to_string(k)));
  for (int i = 0; i < 70; ++i) content.lists[kRecommended].push_back(std::to_string(90 - i / 10) + "  o" + std::to_string(i));
  content.lists[kNotRecommended] = {"-50  z"};
  const int height = 3300;
  const auto layout = LayoutReport(content, 2400, height, FixedMeasure());

  int lines = 0;
  std::vector<std::pair<int, std::string>> pageTops;  // each page's first placement
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const auto& p = layout[i];
    // Each line is 40 pixels high, so its top must stay at least 40 above the page bottom.
    EXPECT_LE(p.y + 40, height) << p.text;  // nothing below the page
    // The title is set at 15 points, headings at 10 and content lines at 8.
    if (p.pointSize == 8) ++lines;
    if (i > 0 && p.page != layout[i - 1].page) {
      EXPECT_EQ(p.page, layout[i - 1].page + 1);
      pageTops.emplace_back(p.y, p.text);
      // A heading at a page's top is followed by a line of its part.
      ASSERT_LT(i + 1, layout.size());
      EXPECT_EQ(layout[i + 1].pointSize, 8);
      EXPECT_EQ(layout[i + 1].y, 450);
    }
    // A heading is never the last text of its page.
    if (p.pointSize == 10) {
      ASSERT_TRUE(i + 1 < layout.size() && layout[i + 1].page == p.page) << p.text;
    }
  }
  EXPECT_EQ(lines, 30 + 70 + 1);  // nothing is lost
  ASSERT_EQ(PageCount(layout), 4);
  // Page 0 holds entry lines down to y 3200; the entry, then the
  // recommended list twice, go on under their repeated headings.
  EXPECT_EQ(pageTops, (std::vector<std::pair<int, std::string>>{
                          {300, "Zadání :"}, {300, "KELO doporučuje :"}, {300, "KELO doporučuje :"}}));
  EXPECT_EQ(layout.back().text, "-50  z");
  EXPECT_EQ(layout.back().page, 3);
}

TEST(ReportLayoutTest, EntriesLongerThanAPageRepeatTheEntryHeading) {
  ReportContent content;
  content.name = "x";
  for (int k = 0; k < 40; ++k) content.entries.push_back(Entry(50, -10, "k" + std::to_string(k)));
  const auto layout = LayoutReport(content, 2400, 3300, FixedMeasure());
  // Lines at 600 .. 3200 (27 of them) on page 0; page 1 repeats "Zadání :".
  std::vector<Line> second;
  for (const auto& line : Lines(layout))
    if (line.page == 1) second.push_back(line);
  // 27 entries fit on page 0 (k0 to k26), leaving k27 to k39 under the repeated heading.
  ASSERT_EQ(second.size(), 1u + 13u);
  EXPECT_EQ(second[0].text, "Zadání :");
  EXPECT_EQ(second[0].y, 300);
  EXPECT_EQ(second[1].text, "trochu důležité : nek27 (-10)");
  EXPECT_EQ(second[1].y, 450);
}

}  // namespace
}  // namespace kelo
