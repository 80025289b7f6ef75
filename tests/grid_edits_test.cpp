#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "editing/GridEdits.h"
#include "editing/Merge.h"
#include "analysis/Implications.h"
#include "consultation/Consultations.h"
#include "elicitation/Naming.h"
#include "model/BaseFiles.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

// Objects and constructs given in sorted order; object o rates construct k
// 10 * o + k + 1, so every rating tells where it belongs.
KnowledgeBase Grid(const std::vector<std::string>& objects,
                   const std::vector<std::pair<std::string, std::string>>& constructs) {
  KnowledgeBase base;
  for (const auto& o : objects) EXPECT_TRUE(base.AddNewObject(o).ok());
  for (const auto& [name, opposite] : constructs) EXPECT_TRUE(base.AddNewConstruct(name, opposite).ok());
  for (int o = 0; o < base.ObjectCount(); ++o)
    for (int k = 0; k < base.ConstructCount(); ++k) base.SetValue(10 * o + k + 1, o, k);
  return base;
}

// Each object's ratings by construct name, and each construct's opposite:
// what an edit must carry along whatever positions it changes.
using Ratings = std::map<std::string, std::map<std::string, int>>;
Ratings RatingsByName(const KnowledgeBase& base) {
  Ratings ratings;
  for (int o = 0; o < base.ObjectCount(); ++o)
    for (int k = 0; k < base.ConstructCount(); ++k)
      ratings[base.O().name(o)][base.K().name(k) + "/" + base.K()[k].Opposite] = base.ObjectValue(o, k);
  return ratings;
}

std::vector<std::string> ObjectNames(const KnowledgeBase& base) {
  std::vector<std::string> names;
  for (int o = 0; o < base.ObjectCount(); ++o) names.push_back(base.O().name(o));
  return names;
}

void ExpectCopiesAgree(const KnowledgeBase& base) {
  for (int k = 0; k < base.ConstructCount(); ++k)
    ASSERT_EQ(base.K()[k].Values.size(), static_cast<std::size_t>(base.ObjectCount()));
  for (int o = 0; o < base.ObjectCount(); ++o) {
    ASSERT_EQ(base.O()[o].Values.size(), static_cast<std::size_t>(base.ConstructCount()));
    for (int k = 0; k < base.ConstructCount(); ++k)
      EXPECT_EQ(base.ObjectValue(o, k), base.ConstructValue(o, k)) << "object " << o << ", construct " << k;
  }
}

// Saved and read again, the base is the same: names, opposites, ratings.
void ExpectSameAfterReopen(const KnowledgeBase& base, const fs::path& grid) {
  ASSERT_TRUE(SaveBase(base, grid).ok());
  KnowledgeBase reopened;
  const auto loaded = LoadBase(grid, reopened);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(ObjectNames(reopened), ObjectNames(base));
  EXPECT_EQ(RatingsByName(reopened), RatingsByName(base));
  ExpectCopiesAgree(reopened);
}

// --- Objects ---------------------------------------------------------------

struct ObjectEdit {
  const char* label;
  std::vector<std::string> objects;
  std::string edited;
  std::string newName;  // empty: the object is removed
  std::vector<std::string> expected;
  int expectedPosition;  // of the renamed object
};

std::ostream& operator<<(std::ostream& out, const ObjectEdit& edit) { return out << edit.label; }

class ObjectEditTest : public testing::TempFolderTest, public ::testing::WithParamInterface<ObjectEdit> {};

TEST_P(ObjectEditTest, RatingsFollowTheObjectInBothCopiesAndSurviveAReopen) {
  const ObjectEdit& edit = GetParam();
  KnowledgeBase base = Grid(edit.objects, {{"drahý", "levný"}, {"rychlý", "pomalý"}, {"velký", "malý"}});
  Ratings expected = RatingsByName(base);
  const int o = base.O().IndexOf(edit.edited);
  ASSERT_GE(o, 0);
  if (edit.newName.empty()) {
    base.RemoveObject(o);
    expected.erase(edit.edited);
  } else {
    ASSERT_TRUE(AcceptObjectName(base, edit.newName, o).ok());
    const auto position = base.RenameObject(o, edit.newName);
    ASSERT_TRUE(position.ok()) << position.message();
    EXPECT_EQ(*position, edit.expectedPosition);
    auto ratings = expected[edit.edited];
    expected.erase(edit.edited);
    expected[edit.newName] = ratings;
  }
  EXPECT_EQ(ObjectNames(base), edit.expected);
  ExpectCopiesAgree(base);
  EXPECT_EQ(RatingsByName(base), expected);
  ExpectSameAfterReopen(base, dir / "base.tab");
}

const std::vector<std::string> kThree{"Auto", "Kolo", "Vlak"};

INSTANTIATE_TEST_SUITE_P(
    Edits, ObjectEditTest,
    ::testing::Values(ObjectEdit{"RenameLastToFirst", kThree, "Vlak", "Aerolinka", {"Aerolinka", "Auto", "Kolo"}, 0},
                      ObjectEdit{"RenameFirstToLast", kThree, "Auto", "Zeppelin", {"Kolo", "Vlak", "Zeppelin"}, 2},
                      // Č sorts after C and before D, not with C.
                      ObjectEdit{"RenameToAMiddleHacek", kThree, "Vlak", "Čluny", {"Auto", "Čluny", "Kolo"}, 1},
                      ObjectEdit{"RenameInPlace", kThree, "Kolo", "Koloběžka", {"Auto", "Koloběžka", "Vlak"}, 1},
                      ObjectEdit{"RenameLetterCaseOnly", kThree, "Kolo", "kolo", {"Auto", "kolo", "Vlak"}, 1},
                      ObjectEdit{"RemoveFirst", kThree, "Auto", "", {"Kolo", "Vlak"}, -1},
                      ObjectEdit{"RemoveLast", kThree, "Vlak", "", {"Auto", "Kolo"}, -1},
                      ObjectEdit{"RemoveMiddle", kThree, "Kolo", "", {"Auto", "Vlak"}, -1},
                      ObjectEdit{"RemoveOnly", {"Auto"}, "Auto", "", {}, -1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ObjectRenameTest, RefusesWhatAddingRefusesAndChangesNothing) {
  KnowledgeBase base = Grid(kThree, {{"drahý", "levný"}});
  const Ratings before = RatingsByName(base);
  // A snowman has no Windows-1250 byte.
  for (const char* bad : {"Vla\tk", "Vlak\r\n", "Vlak \xe2\x98\x83"}) EXPECT_FALSE(base.RenameObject(2, bad).ok()) << bad;
  EXPECT_EQ(RatingsByName(base), before);
  EXPECT_EQ(ObjectNames(base), kThree);
}

TEST(ObjectRenameTest, OnlyAnotherObjectsNameIsADuplicate) {
  const KnowledgeBase base = Grid(kThree, {{"drahý", "levný"}});
  EXPECT_TRUE(AcceptObjectName(base, "KOLO", 1).ok());
  EXPECT_TRUE(AcceptObjectName(base, "Kolo", 1).ok());
  const auto clash = AcceptObjectName(base, "vlak", 1);
  ASSERT_FALSE(clash.ok());
  EXPECT_EQ(clash.message(), "Objekt tohoto jména už v bázi je.");
  EXPECT_FALSE(AcceptObjectName(base, "kolo").ok());
}

// --- Constructs with their consultations and accepted implications ---------

class ConstructEditTest : public testing::TempFolderTest {
 protected:
  // Four constructs, nobody rated firmly, so every pole combination of every
  // pair is an implication the analysis proposes.
  void SetUp() override {
    TempFolderTest::SetUp();
    Build();
  }
  void Build() {
    accepted.clear();
    base = Grid({"Auto", "Kolo"}, {{"drahý", "levný"}, {"rychlý", "pomalý"}, {"tichý", "hlučný"}, {"velký", "malý"}});
    for (int o = 0; o < base.ObjectCount(); ++o)
      for (int k = 0; k < base.ConstructCount(); ++k) base.SetValue(o - k, o, k);
    ASSERT_EQ(FindImplications(base, {}).size(), 24u);
    // One accepted implication per pair, each in another letter case than
    // the analysis writes, and a line of a construct merged away long ago.
    for (const auto& p : FindImplications(base, {}))
      if (p.FirstPole == (p.FirstConstruct + p.SecondConstruct) % 2 && p.SecondPole == 1) {
        std::string text = p.Text;
        text[0] = 'K' + ('k' - 'K') * (p.FirstConstruct % 2);
        accepted.push_back(text);
      }
    ASSERT_EQ(accepted.size(), 6u);
    accepted.push_back("Když zelený, tedy nemodrý, a když modrý, tedy nezelený.");
    ConsultationTable file;
    file.AssignConsultations({}, base.ConstructCount());
    for (const char* name : {"první", "druhá"}) {
      file.FindOrAddConsultation(name);
      for (int k = 0; k < base.ConstructCount(); ++k) {
        file.SetWeight(k, k % 3);
        file.SetWishedValue(k, (name[0] == 'p' ? 10 : -10) * (k + 1));
      }
    }
    consultations = file;
  }

  // Each consultation's weight and wish by construct name.
  std::map<std::string, std::pair<int, int>> Wishes(const KnowledgeBase& b, const ConsultationTable& table,
                                                   int c) const {
    std::map<std::string, std::pair<int, int>> wishes;
    for (int k = 0; k < b.ConstructCount(); ++k)
      wishes[b.K().name(k)] = {table.consultations()[c].Weight(k), table.consultations()[c].WishedValue(k)};
    return wishes;
  }

  // The companions saved beside the grid and read again agree with memory.
  void ExpectCompanionsReopen() {
    const fs::path grid = dir / "base.tab";
    ExpectSameAfterReopen(base, grid);
    ASSERT_TRUE(consultations.SaveConsultations(ConsultationsFileName(grid)).ok());
    ASSERT_TRUE(SaveAcceptedImplications(ImplicationsFileName(grid), accepted).ok());
    ConsultationTable read;
    ASSERT_TRUE(read.LoadConsultations(ConsultationsFileName(grid), base.ConstructCount()).ok());
    ASSERT_EQ(read.consultations().size(), consultations.consultations().size());
    for (std::size_t c = 0; c < consultations.consultations().size(); ++c) {
      EXPECT_EQ(read.consultations()[c].Weights, consultations.consultations()[c].Weights);
      EXPECT_EQ(read.consultations()[c].Profile, consultations.consultations()[c].Profile);
    }
    EXPECT_EQ(*LoadAcceptedImplications(ImplicationsFileName(grid)), accepted);
  }

  KnowledgeBase base;
  ConsultationTable consultations;
  std::vector<std::string> accepted;
};

TEST_F(ConstructEditTest, RemovalTakesItsColumnAndItsImplicationsAlong) {
  for (int k : {0, 2, 3}) {
    SCOPED_TRACE(k);
    Build();
    const std::string name = base.K().name(k);
    const auto proposedBefore = FindImplications(base, accepted).size();
    auto wishes = Wishes(base, consultations, 1);
    wishes.erase(name);
    const auto naming = ImplicationsOfConstruct(base, accepted, k);
    ASSERT_EQ(naming.size(), 3u);  // one per other construct
    const auto acceptedBefore = accepted.size();

    RemoveConstructWithCompanions(base, consultations, accepted, k);

    EXPECT_EQ(base.K().IndexOf(name), -1);
    ExpectCopiesAgree(base);
    EXPECT_EQ(consultations.ColumnCount(), 3);
    EXPECT_EQ(Wishes(base, consultations, 1), wishes);
    EXPECT_EQ(accepted.size(), acceptedBefore - 3);
    for (const auto& line : accepted) EXPECT_EQ(line.find(name), std::string::npos) << line;
    EXPECT_EQ(accepted.back(), "Když zelený, tedy nemodrý, a když modrý, tedy nezelený.");
    // Of the 3 pairs left each still has its accepted implication.
    EXPECT_EQ(FindImplications(base, accepted).size(), proposedBefore - 9);
    ExpectCompanionsReopen();
  }
}

TEST_F(ConstructEditTest, RemovingTheOnlyConstructEmptiesTheColumns) {
  base = Grid({"Auto"}, {{"drahý", "levný"}});
  consultations = ConsultationTable();
  consultations.AssignConsultations({}, 1);
  consultations.FindOrAddConsultation("jediná");
  consultations.SetWeight(0, 0);
  accepted = {"Když zelený, tedy nemodrý, a když modrý, tedy nezelený."};
  RemoveConstructWithCompanions(base, consultations, accepted, 0);
  EXPECT_EQ(base.ConstructCount(), 0);
  ExpectCopiesAgree(base);
  EXPECT_EQ(consultations.ColumnCount(), 0);
  EXPECT_TRUE(consultations.consultations()[0].Weights.empty());
  EXPECT_EQ(accepted.size(), 1u);
}

// A rename re-sorts the construct; its accepted implications are written in
// the new names (and, where it now stands before its partner, in the new
// order), so the analysis still leaves them out.
TEST_F(ConstructEditTest, RenameKeepsItsImplicationsAndColumns) {
  struct Rename {
    int k;
    std::string name, opposite;
    int position;
  };
  for (const Rename& r : {Rename{0, "žlutý", "nežlutý", 3}, Rename{3, "bílý", "černý", 0},
                          Rename{1, "rychlejší", "pomalejší", 1}, Rename{2, "TICHÝ", "hlučný", 2}}) {
    SCOPED_TRACE(r.name);
    Build();
    const auto proposedBefore = FindImplications(base, accepted).size();
    auto wishes = Wishes(base, consultations, 0);
    const auto moved = wishes[base.K().name(r.k)];
    wishes.erase(base.K().name(r.k));
    wishes[r.name] = moved;
    const auto untouched = accepted.back();

    const auto position = RenameConstructKeepingCompanions(base, consultations, accepted, r.k, r.name, r.opposite);
    ASSERT_TRUE(position.ok()) << position.message();
    EXPECT_EQ(*position, r.position);

    ExpectCopiesAgree(base);
    EXPECT_EQ(Wishes(base, consultations, 0), wishes);
    EXPECT_EQ(accepted.size(), 7u);
    EXPECT_EQ(ImplicationsOfConstruct(base, accepted, *position).size(), 3u);
    EXPECT_EQ(FindImplications(base, accepted).size(), proposedBefore);
    EXPECT_EQ(accepted.back(), untouched);
    ExpectCompanionsReopen();
  }
}

// Every merge choice leaves the accepted implications as a removal and a
// rename would: none names the construct merged away, the kept one's are in
// its names, and the analysis proposes none of them again.
TEST_F(ConstructEditTest, MergeKeepsTheImplicationsRight) {
  struct Case {
    MergeChoice choice;
    const char* typed;
    const char* gone;  // a name no line may hold afterwards
    const char* kept;
  };
  const MergePair pair{"drahý", "rychlý", "levný", "pomalý", false};
  for (const Case& c : {Case{MergeChoice::First, "", "rychlý", "drahý"}, Case{MergeChoice::Second, "", "drahý", "rychlý"},
                        Case{MergeChoice::Typed, " svižný\xc2\xa0", "rychlý", "svižný"}}) {
    SCOPED_TRACE(c.kept);
    Build();
    const auto untouched = accepted.back();
    const auto outcome = MergeConstructs(base, accepted, pair, c.choice, c.typed);
    ASSERT_TRUE(outcome.ok()) << outcome.message();
    EXPECT_EQ(base.K().name(outcome->KeptAfter), c.kept);
    EXPECT_EQ(accepted.size(), 4u);
    for (const auto& line : accepted) EXPECT_EQ(line.find(c.gone), std::string::npos) << line;
    if (c.choice == MergeChoice::Typed)
      for (const auto& line : accepted) EXPECT_EQ(line.find("drahý"), std::string::npos) << line;
    EXPECT_EQ(ImplicationsOfConstruct(base, accepted, outcome->KeptAfter).size(), 2u);
    // Three pairs of four proposals each, one of each pair accepted.
    EXPECT_EQ(FindImplications(base, accepted).size(), 9u);
    EXPECT_EQ(accepted.back(), untouched);
    // The consultations' columns are the caller's, as the merge dialog keeps them.
    consultations.RemoveColumn(outcome->Removed);
    if (outcome->KeptAfter != outcome->KeptBefore) consultations.MoveColumn(outcome->KeptBefore, outcome->KeptAfter);
    ExpectCompanionsReopen();
  }
  // Refused, nothing changes.
  Build();
  const auto before = accepted;
  EXPECT_FALSE(MergeConstructs(base, accepted, pair, MergeChoice::Typed, "tichý").ok());
  EXPECT_EQ(accepted, before);
}

// A merged cell is unrated only when both constructs were: where nobody
// rated the kept one, the removed one's rating stands in, negated when the
// pair's poles face each other the other way.
TEST(MergeHolesTest, TheRemovedConstructFillsTheKeptOnesHoles) {
  struct Case {
    MergeChoice choice;
    bool reversed;
    const char* kept;
    const char* cells;  // the kept construct's cells of A, B, C, D
  };
  // A rates drahý 1, rychlý 2; B 11, 12; C 21, 22; D 31, 32. Unrated: A on
  // drahý, B on rychlý, C on both.
  for (const Case& c : {Case{MergeChoice::First, false, "drahý", "2 11 - 31"},
                        Case{MergeChoice::First, true, "drahý", "-2 11 - 31"},
                        Case{MergeChoice::Second, false, "rychlý", "2 11 - 32"},
                        Case{MergeChoice::Second, true, "rychlý", "2 -11 - 32"},
                        Case{MergeChoice::Typed, false, "svižný", "2 11 - 31"}}) {
    SCOPED_TRACE(std::string(c.kept) + (c.reversed ? " reversed" : ""));
    KnowledgeBase base = Grid({"A", "B", "C", "D"}, {{"drahý", "levný"}, {"rychlý", "pomalý"}});
    for (const auto& [o, k] : {std::pair{0, 0}, {1, 1}, {2, 0}, {2, 1}}) base.SetUnrated(o, k);
    const MergePair pair = c.reversed ? MergePair{"drahý", "pomalý", "levný", "rychlý", true}
                                      : MergePair{"drahý", "rychlý", "levný", "pomalý", false};
    ASSERT_TRUE(MergeConstructs(base, pair, c.choice, "svižný").ok());
    ASSERT_EQ(base.ConstructCount(), 1);
    EXPECT_EQ(base.K().name(0), c.kept);
    std::string cells;
    for (int o = 0; o < base.ObjectCount(); ++o)
      cells += (o ? " " : "") + (base.IsRated(o, 0) ? std::to_string(base.ConstructValue(o, 0)) : std::string("-"));
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(base.UnratedCount(), 1u);
  }
}

TEST_F(ConstructEditTest, RefusedRenameChangesNothing) {
  const auto acceptedBefore = accepted;
  const auto weights = consultations.consultations()[0].Weights;
  EXPECT_FALSE(RenameConstructKeepingCompanions(base, consultations, accepted, 0, "žlu\ttý", "x").ok());
  EXPECT_EQ(accepted, acceptedBefore);
  EXPECT_EQ(consultations.consultations()[0].Weights, weights);
  EXPECT_EQ(base.K().name(0), "drahý");
}

}  // namespace
}  // namespace kelo
