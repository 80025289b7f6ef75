/*
 * Tests the analyses of a knowledge base of objects rated on constructs with an opposite pole:
 * implication proposals, similar object and construct pairs, merging two constructs, and dropping
 * a construct's column from a consultations file. Most tests build their base through Grid, which
 * adds objects and constructs and sets ratings by position. They then compare the output either
 * with literal expectations or with a plain recomputation from ConstructValue and the single-pair
 * measures. Randomised tests seed their generators with fixed values, so each run sees the same
 * base. File tests work in a fixture folder and use FailingFileSystem to inject a write failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "FailingFileSystem.h"
#include "TempFolder.h"
#include "analysis/Implications.h"
#include "editing/Merge.h"
#include "analysis/Similarity.h"
#include "consultation/Consultations.h"
#include "foundation/CzechCollation.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// "o" + std::to_string(n), spelled so that GCC 12 at -O3 raises no false
// -Wrestrict warning.
std::string Numbered(const char* prefix, std::size_t n) {
  std::string name = prefix;
  name += std::to_string(n);
  return name;
}

// One construct to add: its name, its opposite pole's text and its ratings by object position; an
// empty ratings list leaves it unrated, as used for bases with no objects.
struct ConstructRow {
  std::string name;
  std::string opposite;
  std::vector<int> ratings;  // one per object, in the objects' sorted order
};

// A base whose object and construct names are given in sorted order, so that
// positions are the order written here.
KnowledgeBase Grid(const std::vector<std::string>& objects, const std::vector<ConstructRow>& constructs) {
  KnowledgeBase base;
  for (const auto& o : objects) EXPECT_TRUE(base.AddNewObject(o).ok());
  for (const auto& c : constructs) {
    const auto k = base.AddNewConstruct(c.name, c.opposite);
    EXPECT_TRUE(k.ok());
    // SetValue takes the rating first, then the object position, then the construct position
    // returned by AddNewConstruct.
    for (std::size_t o = 0; o < c.ratings.size(); ++o) base.SetValue(c.ratings[o], static_cast<int>(o), *k);
  }
  // Fails the test when the base placed a construct anywhere other than as written, so a caller
  // who lists names out of sorted order finds out at once.
  for (int k = 0; k < base.ConstructCount(); ++k) EXPECT_EQ(base.K().name(k), constructs[static_cast<std::size_t>(k)].name);
  return base;
}

// Keeps only the proposal texts, in the order found, so whole result lists compare as plain
// strings.
std::vector<std::string> Texts(const std::vector<ImplicationProposal>& proposals) {
  std::vector<std::string> texts;
  for (const auto& p : proposals) texts.push_back(p.Text);
  return texts;
}

// --- Implications ---------------------------------------------------------

TEST(ImplicationTextTest, StatesBothConsequencesOfTheUnseenCombination) {
  // With no objects, no combination is seen. The calls differ only in poles, 0 naming the
  // construct and 1 its opposite: for (A at 0, B at 0) the text pairs A with B' and B with A'.
  const auto base = Grid({}, {{"A", "A'", {}}, {"B", "B'", {}}});
  EXPECT_EQ(ImplicationText(base, 0, 0, 1, 0), "Když A, tedy B', a když B, tedy A'.");
  EXPECT_EQ(ImplicationText(base, 0, 1, 1, 0), "Když A', tedy B', a když B, tedy A.");
  EXPECT_EQ(ImplicationText(base, 0, 0, 1, 1), "Když A, tedy B, a když B', tedy A'.");
}

// One object rated x on construct a and y on b, together with the (first pole, second pole) pairs
// FindImplications should still propose.
struct FirmCase {
  int x, y;
  std::vector<std::pair<int, int>> proposed;  // (i, n) in order
};

class FirmBoundTest : public ::testing::TestWithParam<FirmCase> {};

TEST_P(FirmBoundTest, OneObjectRemovesExactlyTheCombinationItShowsFirmly) {
  const auto& c = GetParam();
  const auto base = Grid({"o"}, {{"a", "nea", {c.x}}, {"b", "neb", {c.y}}});
  // An empty accepted list, so nothing is filtered out.
  const auto proposals = FindImplications(base, {});
  std::vector<std::pair<int, int>> got;
  for (const auto& p : proposals) {
    EXPECT_EQ(p.FirstConstruct, 0);
    EXPECT_EQ(p.SecondConstruct, 1);
    EXPECT_EQ(p.Text, ImplicationText(base, 0, p.FirstPole, 1, p.SecondPole));
    got.emplace_back(p.FirstPole, p.SecondPole);
  }
  EXPECT_EQ(got, c.proposed) << c.x << ", " << c.y;
}

// The four pole combinations in the order proposals for one pair come out: by first pole, then
// second pole, 0 before 1.
const std::vector<std::pair<int, int>> kAll = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
// {20, 20} is firm on both sides and removes (0, 0); {-100, 100} removes (1, 0). A rating of 19,
// -19 or 0 on either side is not firm, so all four stay.
INSTANTIATE_TEST_SUITE_P(Bound, FirmBoundTest,
                         ::testing::Values(FirmCase{20, 20, {{0, 1}, {1, 0}, {1, 1}}},
                                           FirmCase{-20, -20, {{0, 0}, {0, 1}, {1, 0}}},
                                           FirmCase{20, -20, {{0, 0}, {1, 0}, {1, 1}}},
                                           FirmCase{-100, 100, {{0, 0}, {0, 1}, {1, 1}}},
                                           FirmCase{19, 100, kAll}, FirmCase{100, -19, kAll},
                                           FirmCase{0, 0, kAll}, FirmCase{-19, 19, kAll}));

TEST(FindImplicationsTest, WithoutObjectsEveryPairGivesFourProposalsInPairOrder) {
  for (int m : {0, 1, 2, 5}) {
    std::vector<ConstructRow> rows;
    // Single-letter names a, b, c… keep the constructs in the order added; every construct shares
    // the opposite "ne".
    for (int k = 0; k < m; ++k) rows.push_back({std::string(1, static_cast<char>('a' + k)), "ne", {}});
    const auto base = Grid({}, rows);
    const auto proposals = FindImplications(base, {});
    // m constructs give m·(m − 1)/2 pairs with four proposals each: 5 gives 40, while 0 and 1 give
    // none.
    ASSERT_EQ(proposals.size(), static_cast<std::size_t>(4 * m * (m - 1) / 2)) << m;
    std::size_t i = 0;
    // Pairs come with the lower position first, then in kAll order within a pair.
    for (int a = 0; a + 1 < m; ++a)
      for (int b = a + 1; b < m; ++b)
        for (auto [pi, pn] : kAll) {
          const auto& p = proposals[i++];
          EXPECT_EQ(std::tie(p.FirstConstruct, p.FirstPole, p.SecondConstruct, p.SecondPole), std::tie(a, pi, b, pn));
        }
  }
}

TEST(FindImplicationsTest, AcceptedTextsAreLeftOutWhateverTheirLetterCase) {
  // The first name starts with an upper-case accented letter, so matching accepted texts must fold
  // case beyond ASCII.
  const auto base = Grid({}, {{"Čistá", "špinavá", {}}, {"velká", "malá", {}}});
  const auto all = Texts(FindImplications(base, {}));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], "Když Čistá, tedy velká, a když malá, tedy špinavá.");
  // The accepted list holds the second text in altered letter case plus an unrelated text; only
  // the second proposal drops, and the rest keep their order.
  const auto rest = Texts(FindImplications(base, {"KDYŽ čISTÁ, TEDY VELKÁ, A KDYŽ MALÁ, TEDY ŠPINAVÁ.", "jiná"}));
  EXPECT_EQ(rest, (std::vector<std::string>{all[0], all[2], all[3]}));
  EXPECT_TRUE(IsAccepted({"x", "když čistá, tedy velká, a když malá, tedy špinavá."}, all[1]));
  // A text that only begins an accepted entry does not count as accepted.
  EXPECT_FALSE(IsAccepted({"když čistá, tedy velká"}, all[1]));
}

// The bit sets and the threads against the definition, on a base wider than
// one word of objects and with uneven word use.
TEST(FindImplicationsTest, AgreesWithOnePassPerPairOnALargerBase) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> rating(-100, 100);
  // 130 objects and 23 constructs, so 253 construct pairs are checked.
  const int n = 130, m = 23;
  std::vector<std::string> objects;
  for (int o = 0; o < n; ++o) objects.push_back(Numbered("o", 1000 + o));
  std::vector<ConstructRow> rows;
  for (int k = 0; k < m; ++k) {
    ConstructRow row{Numbered("k", 100 + k), Numbered("ne", k), {}};
    // Mostly weak ratings, so that many combinations stay unseen.
    for (int o = 0; o < n; ++o) row.ratings.push_back(random() % 9 == 0 ? rating(random) : rating(random) / 6);
    rows.push_back(row);
  }
  const auto base = Grid(objects, rows);
  std::vector<std::string> expected;
  for (int a = 0; a + 1 < m; ++a)
    for (int b = a + 1; b < m; ++b) {
      // seen[i][n] marks that one object shows pole i of a and pole n of b firmly, with 1 standing
      // for a negative rating.
      bool seen[2][2] = {};
      for (int o = 0; o < n; ++o) {
        const int x = base.ConstructValue(o, a), y = base.ConstructValue(o, b);
        // Firm means a magnitude of at least 20 on both constructs, the bound the FirmBoundTest
        // cases show.
        if (std::abs(x) >= 20 && std::abs(y) >= 20) seen[x < 0][y < 0] = true;
      }
      // Each unseen combination becomes an expected text, in pair order and then kAll order.
      for (auto [i, nn] : kAll)
        if (!seen[i][nn]) expected.push_back(ImplicationText(base, a, i, b, nn));
    }
  // Guards against a base where nearly every combination is seen, which would make the comparison
  // weak.
  ASSERT_GT(expected.size(), 20u);
  EXPECT_EQ(Texts(FindImplications(base, {})), expected);
}

class ImplicationsFileTest : public testing::TempFolderTest {};

TEST_F(ImplicationsFileTest, NameIsTheGridFilesBaseNameWithImp) {
  // The extension is replaced by .imp; an empty path yields just ".imp".
  EXPECT_EQ(ImplicationsFileName("/data/báze/dovolena.tab"), fs::path("/data/báze/dovolena.imp"));
  EXPECT_EQ(ImplicationsFileName(""), fs::path(".imp"));
}

TEST_F(ImplicationsFileTest, LinesReadAtAnyLineEndAndWrittenWithCrLfInWindows1250) {
  const auto file = dir / "b.imp";
  // A file that does not exist reads as an empty list, not as an error.
  auto missing = LoadAcceptedImplications(file);
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->empty());

  // One CRLF, an empty line, a lone CR, a lone LF and a last line with no ending at all.
  WriteBytes(file, "Kdy\x9e a\r\n\r\nb\rc\nd");
  auto read = LoadAcceptedImplications(file);
  ASSERT_TRUE(read.ok()) << read.message();
  // Five lines: the empty one is kept and the unterminated last line is read.
  EXPECT_EQ(*read, (std::vector<std::string>{"Když a", "", "b", "c", "d"}));
  ASSERT_TRUE(SaveAcceptedImplications(file, *read).ok());
  // Saving ends every line with CRLF, the last included, and writes the first line back in the
  // same bytes it was read from.
  EXPECT_EQ(ReadBytes(file), "Kdy\x9e a\r\n\r\nb\r\nc\r\nd\r\n");
}

TEST_F(ImplicationsFileTest, AFailedSaveKeepsThePreviousFileAndNamesIt) {
  const auto file = dir / "b.imp";
  WriteBytes(file, "stará\r\n");
  // A file system whose write step fails with the given message.
  testing::FailingFileSystem full(testing::Step::kWrite, 1, "No space left on device");
  const auto status = SaveAcceptedImplications(file, {"nová"}, full);
  ASSERT_FALSE(status.ok());
  // The error message has to name the file's path.
  EXPECT_NE(status.message().find(file.string()), std::string::npos) << status.message();
  // The old content survives byte for byte.
  EXPECT_EQ(ReadBytes(file), "stará\r\n");
}

// --- Similar pairs --------------------------------------------------------

// Two objects rated `first` and `second` on each of the constructs.
KnowledgeBase TwoObjects(const std::vector<int>& first, const std::vector<int>& second) {
  // Names k10, k11, … sort in the order given while they stay two digits.
  std::vector<ConstructRow> rows;
  for (std::size_t k = 0; k < first.size(); ++k)
    rows.push_back({Numbered("k", 10 + k), "ne", {first[k], second[k]}});
  return Grid({"x", "y"}, rows);
}

struct ObjectCase {
  const char* label;
  std::vector<int> first, second;
  int similarity;
  bool listed;
};
// Google Test calls this to print a parameter in its messages, so failures show the label rather
// than raw bytes.
void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.label; }

class ObjectThresholdTest : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectThresholdTest, SimilarityIsTruncatedAndListedFromEighty) {
  const auto& c = GetParam();
  const auto base = TwoObjects(c.first, c.second);
  // The expected values follow 100 − D / (2·m), cut toward zero, where D sums the rating
  // differences over m constructs: differ_by_40 has D = 120 over three, giving 100 − 20 = 80.
  EXPECT_EQ(ObjectSimilarity(base, 0, 1), c.similarity) << c.label;
  const auto pairs = FindSimilarPairs(base, PairKind::Objects);
  ASSERT_EQ(pairs.size(), c.listed ? 1u : 0u) << c.label;
  if (c.listed) {
    EXPECT_EQ(pairs[0].Similarity, c.similarity);
    // The similarity field, then " % shoda mezi" and both object names.
    EXPECT_EQ(pairs[0].ListText, SimilarityField(c.similarity) + " % shoda mezi x a y");
  }
}

// Each instance is named by its label, which Google Test accepts only as letters, digits and
// underscores; opposite_ends has D = 400 over two, giving 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectThresholdTest,
    ::testing::Values(ObjectCase{"identical", {30, -70, 0}, {30, -70, 0}, 100, true},
                      ObjectCase{"differ_by_40", {50, -20, 0}, {10, 20, -40}, 80, true},
                      ObjectCase{"differ_by_41", {50, -20, 0}, {9, 21, -41}, 79, false},
                      // D = 382 over ten constructs: 80.9, listed at 80.
                      ObjectCase{"80_9", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
                                 {62, 62, 62, 62, 62, 62, 62, 62, 62, 60}, 80, true},
                      // D = 402: 79.9, not listed.
                      ObjectCase{"79_9", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
                                 {60, 60, 60, 60, 60, 60, 60, 60, 60, 58}, 79, false},
                      ObjectCase{"opposite_ends", {100, -100}, {-100, 100}, 0, false},
                      // Hand-edited ratings just beyond a byte's reach: D = 28 over two, 93.
                      ObjectCase{"rated_128", {128, 0}, {100, 0}, 93, true},
                      ObjectCase{"rated_minus_128", {0, -128}, {0, -100}, 93, true}),
    [](const auto& info) { return std::string(info.param.label); });

struct ConstructCase {
  const char* label;
  std::vector<int> a, b;
  int similarity;
  bool reversed;
  bool listed;
};
void PrintTo(const ConstructCase& c, std::ostream* out) { *out << c.label; }

class ConstructMeasureTest : public ::testing::TestWithParam<ConstructCase> {};

TEST_P(ConstructMeasureTest, DirectOrReversedWithTheTieDirectListedFromSeventy) {
  const auto& c = GetParam();
  std::vector<std::string> objects;
  // Names o10… stay in sorted order for up to ten objects.
  for (std::size_t o = 0; o < c.a.size(); ++o) objects.push_back(Numbered("o", 10 + o));
  const auto base = Grid(objects, {{"a", "nea", c.a}, {"b", "neb", c.b}});
  const auto measure = ConstructSimilarity(base, 0, 1);
  // The expected values follow 100 − min(D, R) / (2·n) over n objects, with D summing |a − b| and
  // R summing |a + b|. Reversed is set only when R is the smaller, so tie_is_direct, where D = R =
  // 100 over two, is direct at 75.
  EXPECT_EQ(measure.Similarity, c.similarity) << c.label;
  EXPECT_EQ(measure.Reversed, c.reversed) << c.label;
  const auto pairs = FindSimilarPairs(base, PairKind::Constructs);
  ASSERT_EQ(pairs.size(), c.listed ? 1u : 0u) << c.label;
  if (!c.listed) return;
  EXPECT_EQ(pairs[0].Reversed, c.reversed);
  const std::vector<std::string> texts =
      c.reversed ? std::vector<std::string>{"a", "neb", "nea", "b"} : std::vector<std::string>{"a", "b", "nea", "neb"};
  EXPECT_EQ(pairs[0].Texts, texts);
  // Unlike the object text, this one has no space before the percent sign, and it names the second
  // construct by the pole given in Texts.
  EXPECT_EQ(pairs[0].ListText, SimilarityField(c.similarity) + "% shoda mezi a a " + texts[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstructMeasureTest,
    ::testing::Values(
        ConstructCase{"opposite_everywhere", {100, -40, 0}, {-100, 40, 0}, 100, true, true},
        ConstructCase{"tie_is_direct", {50, -50}, {0, 0}, 75, false, true},
        // Ten objects at 80 and 20: D = 600, R = 1000, 100 − 300 / 10 = 70.
        ConstructCase{"seventy", std::vector<int>(10, 80), std::vector<int>(10, 20), 70, false, true},
        ConstructCase{"sixty_nine", std::vector<int>(10, 80), {20, 20, 20, 20, 20, 20, 20, 20, 20, 18}, 69, false, false},
        ConstructCase{"reversed_seventy", std::vector<int>(10, 80), std::vector<int>(10, -20), 70, true, true},
        // Beyond a byte's reach, over two objects: D = 28 and R = 228, 93
        // direct; then D = 228 and R = 28, 93 reversed.
        ConstructCase{"rated_128", {128, 0}, {100, 0}, 93, false, true},
        ConstructCase{"rated_minus_128", {0, 100}, {0, -128}, 93, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FindSimilarPairsTest, NoConstructsOrNoObjectsListNoPair) {
  const auto noConstructs = Grid({"x", "y", "z"}, {});
  // With no constructs, the object similarity is 0; with no objects, the construct similarity is
  // 0. Neither kind lists a pair.
  EXPECT_EQ(ObjectSimilarity(noConstructs, 0, 1), 0);
  EXPECT_TRUE(FindSimilarPairs(noConstructs, PairKind::Objects).empty());
  const auto noObjects = Grid({}, {{"a", "nea", {}}, {"b", "neb", {}}});
  EXPECT_EQ(ConstructSimilarity(noObjects, 0, 1).Similarity, 0);
  EXPECT_TRUE(FindSimilarPairs(noObjects, PairKind::Constructs).empty());
}

TEST(FindSimilarPairsTest, ListTextsKeepAPercentInANameAndSortByRisingSimilarity) {
  // Objects: "100 % ..." must sort after " 80 % ..." and " 95 % ...".
  const auto base = Grid({"50% sleva", "a", "b", "c"}, {{"k", "nek", {100, 100, 60, 80}}, {"l", "nel", {0, 0, -40, 0}}});
  const auto pairs = FindSimilarPairs(base, PairKind::Objects);
  std::vector<std::string> visiting;
  for (const auto& p : pairs) visiting.push_back(p.ListText);
  // Visiting order runs by first position, then second.
  EXPECT_EQ(visiting, (std::vector<std::string>{"100 % shoda mezi 50% sleva a a", " 80 % shoda mezi 50% sleva a b",
                                                " 95 % shoda mezi 50% sleva a c", " 80 % shoda mezi a a b",
                                                " 95 % shoda mezi a a c", " 85 % shoda mezi b a c"}));
  std::vector<std::string> listed;
  // ListOrder returns indexes into pairs: rising similarity, with equal similarities ordered by
  // text.
  for (int i : ListOrder(pairs)) listed.push_back(pairs[static_cast<std::size_t>(i)].ListText);
  EXPECT_EQ(listed, (std::vector<std::string>{" 80 % shoda mezi 50% sleva a b", " 80 % shoda mezi a a b",
                                              " 85 % shoda mezi b a c", " 95 % shoda mezi 50% sleva a c",
                                              " 95 % shoda mezi a a c", "100 % shoda mezi 50% sleva a a"}));
  // Texts hold both object names, the percent sign inside a name unchanged.
  EXPECT_EQ(pairs[1].Texts, (std::vector<std::string>{"50% sleva", "b"}));
}

// The list order made from keys per name against whole list texts compared,
// on names built to be prefixes of one another and to differ only in case or
// accents.
TEST(FindSimilarPairsTest, ListOrderEqualsTheOrderOfTheWholeTexts) {
  // Pieces that differ only in case or accent, plus ch next to a separate c and h, spaces, hyphens
  // and percent signs.
  const std::vector<std::string> pieces = {"a", "A", "á", "b", " ", "ch", "c", "h", "-", "%", "a a", "Č"};
  std::mt19937 random(11);
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    std::string name;
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) name += pieces[random() % pieces.size()];
    names.push_back(name);
  }
  // Names that are prefixes of one another.
  names.push_back("a");
  names.push_back("a a");
  names.push_back("a a a");
  std::vector<SimilarPair> pairs;
  for (int i = 0; i < 3000; ++i) {
    SimilarPair p;
    // Only three similarity values, so most ordering falls to the name comparison.
    p.Similarity = std::vector<int>{80, 81, 100}[random() % 3];
    p.Texts = {names[random() % names.size()], names[random() % names.size()]};
    p.ListText = SimilarityField(p.Similarity) + " % shoda mezi " + p.Texts[0] + " a " + p.Texts[1];
    pairs.push_back(p);
  }
  std::vector<NameKeys> keys;
  for (const auto& p : pairs) keys.push_back(MakeNameKeys(p.ListText));
  std::vector<int> expected(pairs.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  // A stable sort keeps equal texts in index order, and ListOrder must match that tie order too.
  std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
    return CompareNames(keys[static_cast<std::size_t>(x)], pairs[static_cast<std::size_t>(x)].ListText,
                        keys[static_cast<std::size_t>(y)], pairs[static_cast<std::size_t>(y)].ListText) < 0;
  });
  EXPECT_EQ(ListOrder(pairs), expected);
}

// The byte kernels and the threads against the plain measures, also on a
// base whose ratings leave the scale (which the byte form cannot hold).
TEST(FindSimilarPairsTest, AgreesWithThePlainMeasuresOnLargerBases) {
  // With reach 300, some ratings leave the −100..100 scale.
  for (int reach : {100, 300}) {
    std::mt19937 random(static_cast<unsigned>(reach));
    const int n = 90, m = 70;
    std::vector<std::string> objects;
    for (int o = 0; o < n; ++o) objects.push_back(Numbered("o", 1000 + o));
    std::vector<int> centre(m);
    // One centre per construct, within −100..100.
    for (int& v : centre) v = static_cast<int>(random() % 201) - 100;
    std::vector<ConstructRow> rows(m);
    for (int k = 0; k < m; ++k) rows[k] = {Numbered("k", 100 + k), "ne", {}};
    for (int o = 0; o < n; ++o)
      for (int k = 0; k < m; ++k) {
        // Objects near a common centre, so that some pairs reach 80.
        int v = centre[k] + static_cast<int>(random() % 61) - 30;
        // With reach 300, about one rating in 50 is set to 300.
        if (reach > 100 && random() % 50 == 0) v = reach;
        rows[k].ratings.push_back(std::clamp(v, -reach, reach));
      }
    // Constructs 1, 4, 7, … become the negation of the one before plus 0 to 4, so reversed
    // construct pairs occur.
    for (int k = 1; k < m; k += 3)
      for (int o = 0; o < n; ++o) rows[k].ratings[o] = -rows[k - 1].ratings[o] + static_cast<int>(random() % 5);
    const auto base = Grid(objects, rows);
    // Tuples of (first, second, similarity, reversed), in visiting order.
    std::vector<std::tuple<int, int, int, bool>> expected, got;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b)
        if (int s = ObjectSimilarity(base, a, b); s >= 80) expected.emplace_back(a, b, s, false);
    for (const auto& p : FindSimilarPairs(base, PairKind::Objects)) got.emplace_back(p.First, p.Second, p.Similarity, p.Reversed);
    // Guards against a base where too few pairs qualify for the comparison to mean much.
    EXPECT_GT(expected.size(), 5u);
    EXPECT_EQ(got, expected) << reach;
    expected.clear();
    got.clear();
    for (int a = 0; a < m; ++a)
      for (int b = a + 1; b < m; ++b)
        if (auto c = ConstructSimilarity(base, a, b); c.Similarity >= 70) expected.emplace_back(a, b, c.Similarity, c.Reversed);
    for (const auto& p : FindSimilarPairs(base, PairKind::Constructs))
      got.emplace_back(p.First, p.Second, p.Similarity, p.Reversed);
    EXPECT_GT(expected.size(), 5u);
    EXPECT_EQ(got, expected) << reach;
  }
}

// For one entry: the pair of the whole list that holds it with the highest
// similarity, the first such in visiting order.
std::optional<SimilarPair> BestOfList(const std::vector<SimilarPair>& pairs, int index) {
  // The strict > keeps the earliest of equal similarities; an entry that is in no listed pair
  // gives none.
  std::optional<SimilarPair> best;
  for (const auto& p : pairs)
    if ((p.First == index || p.Second == index) && (!best || p.Similarity > best->Similarity)) best = p;
  return best;
}

TEST(MostSimilarToTest, FindsThePairTheWholeListShowsForOneEntry) {
  std::mt19937 random(7);
  const int n = 40, m = 30;
  std::vector<std::string> objects;
  for (int o = 0; o < n; ++o) objects.push_back(Numbered("o", 100 + o));
  std::vector<ConstructRow> rows(m);
  for (int k = 0; k < m; ++k) {
    rows[k] = {Numbered("k", 100 + k), "ne", {}};
    const int centre = static_cast<int>(random() % 201) - 100;
    for (int o = 0; o < n; ++o)
      rows[k].ratings.push_back(std::clamp(centre + static_cast<int>(random() % 81) - 40, -100, 100));
  }
  // Some constructs the reverse of the one before, some at random (alone),
  // and one object far from every other.
  for (int k = 1; k + 1 < m; k += 4)
    for (int o = 0; o < n; ++o) {
      // Constructs 1, 5, 9, … mirror the one before, and the construct after each is a random
      // ±100.
      rows[k].ratings[o] = -rows[k - 1].ratings[o];
      rows[k + 1].ratings[o] = random() % 2 ? 100 : -100;
    }
  // Object 0 takes the extreme opposite to object 1's sign on each construct.
  for (int k = 0; k < m; ++k) rows[k].ratings[0] = rows[k].ratings[1] > 0 ? -100 : 100;
  const auto base = Grid(objects, rows);
  for (const auto kind : {PairKind::Objects, PairKind::Constructs}) {
    const auto all = FindSimilarPairs(base, kind);
    const int count = kind == PairKind::Objects ? n : m;
    int alone = 0;
    for (int i = 0; i < count; ++i) {
      const auto expected = BestOfList(all, i);
      // The result for one entry must equal the best pair the whole list shows for it, texts
      // included.
      const auto got = MostSimilarTo(base, kind, i);
      alone += expected ? 0 : 1;
      ASSERT_EQ(got.has_value(), expected.has_value()) << i;
      if (!got) continue;
      EXPECT_EQ(std::tie(got->First, got->Second, got->Similarity, got->Reversed),
                std::tie(expected->First, expected->Second, expected->Similarity, expected->Reversed))
          << i;
      EXPECT_EQ(got->Texts, expected->Texts);
      EXPECT_EQ(got->ListText, expected->ListText);
    }
    // The base is built so each kind has both entries without a partner and entries with one.
    EXPECT_GT(alone, 0);
    EXPECT_LT(alone, count);
  }
}

TEST(MostSimilarToTest, NoPartnerOrAPositionOutsideTheListGivesNone) {
  // The two objects differ by 200 on the only construct, giving similarity 0, below 80; with a
  // single construct, there is no construct pair at all.
  const auto base = Grid({"a", "b"}, {{"k", "ne", {100, -100}}});
  EXPECT_FALSE(MostSimilarTo(base, PairKind::Objects, 0));
  EXPECT_FALSE(MostSimilarTo(base, PairKind::Objects, 2));
  EXPECT_FALSE(MostSimilarTo(base, PairKind::Constructs, 0));
  EXPECT_FALSE(MostSimilarTo(base, PairKind::Constructs, -1));
  // With no constructs, the object similarity is 0, so there is no partner.
  EXPECT_FALSE(MostSimilarTo(Grid({"a", "b"}, {}), PairKind::Objects, 0));
}

TEST(ProgressTest, AnalysesReportTheirWorkAndStopWhenCancelled) {
  std::vector<ConstructRow> rows;
  // Twelve constructs with all nine objects rated 0.
  for (int k = 0; k < 12; ++k) rows.push_back({Numbered("k", 10 + k), "ne", std::vector<int>(9, 0)});
  std::vector<std::string> objects;
  for (int o = 0; o < 9; ++o) objects.push_back(Numbered("o", o));
  const auto base = Grid(objects, rows);

  Progress done;
  // No rating is firm, so each of the 66 construct pairs gives four proposals, 264 in all; done
  // and total count pairs, not proposals.
  EXPECT_EQ(FindImplications(base, {}, &done).size(), 4u * 12 * 11 / 2);
  EXPECT_EQ(done.done.load(), 12 * 11 / 2);
  EXPECT_EQ(done.total.load(), 12 * 11 / 2);
  // Every rating 0: every pair is alike, and every pair is counted.
  Progress pairsDone;
  // The 36 object pairs are all at 100, so all are listed.
  EXPECT_EQ(FindSimilarPairs(base, PairKind::Objects, &pairsDone).size(), 36u);
  EXPECT_EQ(pairsDone.done.load(), 9 * 8 / 2);
  EXPECT_EQ(pairsDone.total.load(), 9 * 8 / 2);
  Progress constructPairsDone;
  EXPECT_EQ(FindSimilarPairs(base, PairKind::Constructs, &constructPairsDone).size(), 66u);
  EXPECT_EQ(constructPairsDone.done.load(), 12 * 11 / 2);
  EXPECT_EQ(constructPairsDone.total.load(), 12 * 11 / 2);

  // The streams the windows use report the same and hand on nothing once stopped.
  Progress streamed;
  std::size_t proposals = 0;
  ForEachImplication(base, std::vector<std::string>{}, [&](const ImplicationProposal&) { ++proposals; }, &streamed);
  EXPECT_EQ(proposals, 4u * 12 * 11 / 2);
  EXPECT_EQ(streamed.done.load(), 12 * 11 / 2);
  EXPECT_EQ(streamed.total.load(), 12 * 11 / 2);

  Progress cancelled;
  // Cancelled before the start: no callback runs and the results are empty.
  cancelled.cancelled = true;
  std::size_t handed = 0;
  ForEachImplication(base, std::vector<std::string>{}, [&](const ImplicationProposal&) { ++handed; }, &cancelled);
  ForEachSimilarPair(base, PairKind::Objects, [&](const SimilarPair&) { ++handed; }, 5, &cancelled);
  EXPECT_EQ(handed, 0u);
  EXPECT_TRUE(FindImplications(base, {}, &cancelled).empty());
  EXPECT_TRUE(FindSimilarPairs(base, PairKind::Objects, &cancelled).empty());
  EXPECT_TRUE(FindSimilarPairs(base, PairKind::Constructs, &cancelled).empty());
}

// --- Merging --------------------------------------------------------------

struct MergeCase {
  const char* label;
  bool reversed;
  MergeChoice choice;
  const char* typed;
  std::vector<std::pair<std::string, std::string>> constructs;  // after the merge
  std::vector<int> ratingsOfKept;
  // removed is the dropped construct's position before the merge, keptAfter the kept construct's
  // position after it.
  int removed, keptAfter;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

// Constructs "b" and "d" (a third, "c", between them); d is reversed against b
// when `reversed`.
KnowledgeBase MergeBase(bool reversed) {
  const std::vector<int> b = {100, -60, 20};
  // d lies within 10 of b on each object; when reversed, it is negated, so it matches b's opposite
  // instead.
  std::vector<int> d = {90, -50, 30};
  if (reversed)
    for (int& v : d) v = -v;
  return Grid({"o1", "o2", "o3"}, {{"b", "neb", b}, {"c", "nec", {5, 5, 5}}, {"d", "ned", d}});
}

MergePair PairOf(bool reversed) {
  // Lays the pair out like a similar pair's Texts: first name, second name, first opposite, second
  // opposite; when reversed, d's poles swap and the flag is set.
  return reversed ? MergePair{"b", "ned", "neb", "d", true} : MergePair{"b", "d", "neb", "ned", false};
}

TEST_P(MergeTest, KeepsOneConstructWithItsOwnRatings) {
  const auto& c = GetParam();
  auto base = MergeBase(c.reversed);
  // Choosing the second keeps d's stored ratings, read here before the merge; the other choices
  // keep b's.
  const auto keptRatings = c.choice == MergeChoice::Second ? std::vector<int>{base.ConstructValue(0, 2), base.ConstructValue(1, 2), base.ConstructValue(2, 2)}
                                                           : std::vector<int>{100, -60, 20};
  EXPECT_EQ(keptRatings, c.ratingsOfKept);
  // The merge changes base in place.
  const auto outcome = MergeConstructs(base, PairOf(c.reversed), c.choice, c.typed);
  ASSERT_TRUE(outcome.ok()) << outcome.message();
  EXPECT_EQ(outcome->Removed, c.removed);
  EXPECT_EQ(outcome->KeptAfter, c.keptAfter);
  std::vector<std::pair<std::string, std::string>> constructs;
  for (int k = 0; k < base.ConstructCount(); ++k) constructs.emplace_back(base.K().name(k), base.K()[k].Opposite);
  EXPECT_EQ(constructs, c.constructs);
  ASSERT_EQ(base.ObjectCount(), 3);
  for (int o = 0; o < 3; ++o) {
    // Each object keeps one value per remaining construct.
    EXPECT_EQ(base.O()[o].Values.size(), 2u);
    EXPECT_EQ(base.ConstructValue(o, c.keptAfter), c.ratingsOfKept[static_cast<std::size_t>(o)]);
    // The object-side and construct-side views must agree after the merge.
    for (int k = 0; k < 2; ++k) EXPECT_EQ(base.ObjectValue(o, k), base.ConstructValue(o, k));
  }
}

// A typed name gets the opposite "ne" plus the name and takes its sorted place: "e" lands after c
// at 1, "a" before c at 0, and "D" after c.
INSTANTIATE_TEST_SUITE_P(
    Choices, MergeTest,
    ::testing::Values(
        MergeCase{"direct_first", false, MergeChoice::First, "", {{"b", "neb"}, {"c", "nec"}}, {100, -60, 20}, 2, 0},
        MergeCase{"direct_second", false, MergeChoice::Second, "", {{"c", "nec"}, {"d", "ned"}}, {90, -50, 30}, 0, 1},
        MergeCase{"direct_typed", false, MergeChoice::Typed, "e", {{"c", "nec"}, {"e", "nee"}}, {100, -60, 20}, 2, 1},
        MergeCase{"reversed_first", true, MergeChoice::First, "", {{"b", "neb"}, {"c", "nec"}}, {100, -60, 20}, 2, 0},
        MergeCase{"reversed_second", true, MergeChoice::Second, "", {{"c", "nec"}, {"d", "ned"}}, {-90, 50, -30}, 0, 1},
        MergeCase{"reversed_typed", true, MergeChoice::Typed, "a", {{"a", "nea"}, {"c", "nec"}}, {100, -60, 20}, 2, 0},
        MergeCase{"typed_as_removed", false, MergeChoice::Typed, "D", {{"c", "nec"}, {"D", "neD"}}, {100, -60, 20}, 2, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MergeRefusedTest, AStalePairOrAClashingNameChangesNothing) {
  const auto original = MergeBase(false);
  struct Refusal {
    const char* label;
    MergePair pair;
    MergeChoice choice;
    const char* typed;
    const char* message;
  };
  // The stale pairs name x (not in the base) or a changed opposite, or claim reversal on a direct
  // base; "C" clashes with c despite its case.
  const Refusal refusals[] = {
      {"first_renamed", {"x", "d", "neb", "ned", false}, MergeChoice::First, "", "„x“ byl mezitím"},
      {"opposite_changed", {"b", "d", "neb", "nedd", false}, MergeChoice::First, "", "„d“ byl mezitím"},
      {"orientation_lost", {"b", "d", "neb", "ned", true}, MergeChoice::Second, "", "byl mezitím"},
      {"clash_with_third", PairOf(false), MergeChoice::Typed, "C", "Konstrukt tohoto jména už v bázi je."},
      {"empty_name", PairOf(false), MergeChoice::Typed, "", "musí mít jméno"},
      {"tab_in_name", PairOf(false), MergeChoice::Typed, "a\tb", "obsahuje řídicí znak U+0009"},
  };
  for (const auto& r : refusals) {
    // A fresh base for each refusal, so a partial change by one cannot hide another.
    auto base = MergeBase(false);
    const auto outcome = MergeConstructs(base, r.pair, r.choice, r.typed);
    ASSERT_FALSE(outcome.ok()) << r.label;
    EXPECT_NE(outcome.message().find(r.message), std::string::npos) << r.label << ": " << outcome.message();
    ASSERT_EQ(base.ConstructCount(), original.ConstructCount()) << r.label;
    // The count and the names must be as before the refused merge.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(base.K().name(k), original.K().name(k)) << r.label;
  }
}

class RemoveFromConsultationsTest : public testing::TempFolderTest {};

TEST_F(RemoveFromConsultationsTest, DropsTheColumnFromEveryConsultation) {
  const auto file = dir / "b.kon";
  // With no file there is nothing to do, and no file is created.
  EXPECT_TRUE(RemoveConstructFromConsultations(file, 0, 3).ok());
  EXPECT_FALSE(fs::exists(file)) << "no file, nothing to do";

  // Two consultations, each a name line followed by rows of tab-separated values.
  WriteBytes(file, "prvn\xed\r\n100\t50\t0\r\n10\t20\t30\r\ndruh\xe1\r\n0\r\n-5\r\n");
  ASSERT_TRUE(RemoveConstructFromConsultations(file, 1, 3).ok());
  // Column 1 goes from the first consultation's rows; the second consultation's one-value rows
  // come out with two values each, as the expected bytes spell out.
  EXPECT_EQ(ReadBytes(file), "prvn\xed\r\n100\t0\r\n10\t30\r\ndruh\xe1\r\n0\t-1\r\n-5\t0\r\n");

  testing::FailingFileSystem full(testing::Step::kWrite, 1, "No space left on device");
  const std::string before = ReadBytes(file);
  EXPECT_FALSE(RemoveConstructFromConsultations(file, 0, 2, full).ok());
  // A failed write leaves the file's bytes unchanged.
  EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace
}  // namespace kelo
