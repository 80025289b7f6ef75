/*
 * Checks the undo history over a knowledge base and its companion files. Session wraps a
 * BaseDocument and applies changes the way the windows do: rating changes stay in memory, names
 * and structure are saved at once, and consultations and accepted implications go to their own
 * files. The sequence test records the state before each of 30 random changes, undoes them all and
 * redoes them all. It compares Memory and Files with their start and end snapshots. Step must
 * restore the target state before handing the current state to Undone or Redone. Smaller tests
 * cover RenamedObject, merging of steps by key, the byte budget, and a restore whose write fails.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "FailingFileSystem.h"
#include "TempFolder.h"
#include "editing/GridEdits.h"
#include "analysis/Implications.h"
#include "editing/Merge.h"
#include "editing/BaseDocument.h"
#include "editing/UndoHistory.h"
#include "consultation/Consultations.h"
#include "model/BaseFiles.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// Everything the base holds in memory, both copies of the ratings as their
// texts, so two bases compare as text and a difference shows where it is.
std::string Dump(const KnowledgeBase& base) {
  // Lists the objects with their rating texts, then the constructs with their opposites and rating
  // texts. Both copies of the ratings are included, so a copy left behind by a restore shows up in
  // the comparison.
  std::ostringstream out;
  for (int o = 0; o < base.ObjectCount(); ++o) {
    out << "O " << base.O().name(o) << ':';
    for (std::size_t k = 0; k < base.O()[o].Values.size(); ++k) out << ' ' << base.O()[o].Values.text(k);
    out << '\n';
  }
  for (int k = 0; k < base.ConstructCount(); ++k) {
    out << "K " << base.K().name(k) << " / " << base.K()[k].Opposite << ':';
    for (std::size_t o = 0; o < base.K()[k].Values.size(); ++o) out << ' ' << base.K()[k].Values.text(o);
    out << '\n';
  }
  return out.str();
}

// The four files of the base as bytes, a missing one marked.
std::string Files(const fs::path& grid) {
  std::string all;
  // The .O name comes from replacing the grid's extension. The consultations and implications
  // names come from their library functions.
  for (const auto& file : {grid, fs::path(grid).replace_extension(".O"), ConsultationsFileName(grid),
                           ImplicationsFileName(grid)}) {
    all += "== " + file.filename().string() + "\n";
    // A missing file gets a mark, so a file a restore should have deleted still differs from the
    // start.
    all += fs::exists(file) ? ReadBytes(file) : std::string("<none>\n");
  }
  return all;
}

// A base with its files, changed as the windows change it: names and
// structure saved at once, a rating kept in memory, a consultation or an
// accepted implication written to its own file.
class Session {
 public:
  explicit Session(fs::path grid) : grid_(std::move(grid)) {
    // A failed Open is only reported, and the Session is built either way.
    EXPECT_TRUE(document_.Open(grid_).ok());
  }

  KnowledgeBase& base() { return document_.Base(); }
  BaseDocument& document() { return document_; }
  const fs::path& grid() const { return grid_; }

  BaseState State() {
    auto state = document_.State();
    EXPECT_TRUE(state.ok()) << state.message();
    return std::move(*state);
  }

  // The grid with its companions, as the naming dialog saves after a change.
  void Save(const ConsultationTable& table, const std::vector<std::string>& accepted, bool hadConsultations,
            bool writeAccepted) {
    // Passes the consultation table only when hadConsultations is set and the accepted list only
    // when writeAccepted is set, null otherwise. The document is then saved.
    ASSERT_TRUE(document_.ChangeCompanions(hadConsultations ? &table : nullptr, writeAccepted ? &accepted : nullptr)
                    .ok());
    ASSERT_TRUE(document_.Save().ok());
  }

  // Adds each consultation, with weight/profile for each construct, and each accepted implication
  // to Dump, so the companion files' contents also take part in the comparison.
  std::string Memory() {
    const BaseState state = State();
    std::string text = Dump(base());
    for (const auto& c : state.consultations) {
      text += "C " + c.Name;
      for (std::size_t k = 0; k < c.Weights.size(); ++k) text += " " + c.Weights[k] + "/" + c.Profile[k];
      text += "\n";
    }
    for (const auto& line : state.accepted) text += "I " + line + "\n";
    return text;
  }

  // Takes one step back (or forward) as the main window does.
  void Step(UndoHistory& history, bool back) {
    // The current state is captured before the restore, so it becomes the entry for the opposite
    // direction.
    BaseState current = State();
    // target refers to an entry held by the history. Undone or Redone is called only after Restore
    // has used it. There must be a step to take in that direction.
    const BaseState& target = back ? history.NextUndo().state : history.NextRedo().state;
    auto saved = document_.Restore(target);
    ASSERT_TRUE(saved.ok()) << saved.message();
    if (back)
      history.Undone(std::move(current));
    else
      history.Redone(std::move(current));
  }

 private:
  fs::path grid_;
  BaseDocument document_;
};

// One random change; returns its label, or nothing when the base cannot
// take it (a removal of the last object).
std::string RandomChange(Session& session, std::mt19937& random, int serial) {
  KnowledgeBase& base = session.base();
  // Draws from 0 to count − 1, so count must be positive. For example, pick(201) − 100 gives a
  // rating from −100 to 100.
  const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
  BaseState before = session.State();
  ConsultationTable table;
  // The table is rebuilt from the current consultations. Structural changes can then move its
  // columns in step with the constructs before saving.
  table.AssignConsultations(before.consultations, base.ConstructCount());
  std::vector<std::string> accepted = before.accepted;
  const std::string tag = std::to_string(serial);
  // Ten outcomes: 0 and 1 change a rating, which makes that twice as likely; 2 to 8 are the single
  // changes below; 9 falls to the consultation change.
  switch (pick(10)) {
    case 0:
    case 1: {
      const int o = pick(base.ObjectCount()), k = pick(base.ConstructCount());
      // The rating is not saved; only memory changes, as in the window, where the grid file stays
      // unsaved.
      base.SetValue(pick(201) - 100, o, k);
      return "rating";
    }
    case 2:
      // A refused change returns an empty label, and the caller tries again with the next serial.
      if (!base.AddNewObject("Nový " + tag).ok()) return {};
      session.Save(table, accepted, before.consultationsFile, false);
      return "new object";
    case 3: {
      const auto k = base.AddNewConstruct("vlastnost " + tag, "nevlastnost " + tag);
      if (!k.ok()) return {};
      // The construct's column is inserted at the returned index, so the consultation columns stay
      // aligned with the constructs.
      table.InsertColumn(*k);
      session.Save(table, accepted, before.consultationsFile, false);
      return "new construct";
    }
    case 4:
      if (!base.RenameObject(pick(base.ObjectCount()), "Přejmenovaný " + tag).ok()) return {};
      session.Save(table, accepted, before.consultationsFile, false);
      return "rename object";
    case 5: {
      const auto k = RenameConstructKeepingCompanions(base, table, accepted, pick(base.ConstructCount()),
                                                      "jiný " + tag, "nejiný " + tag);
      if (!k.ok()) return {};
      // The accepted implications are written only when the rename changed their text.
      session.Save(table, accepted, before.consultationsFile, accepted != before.accepted);
      return "rename construct";
    }
    case 6:
      // At least one object always remains.
      if (base.ObjectCount() < 2) return {};
      base.RemoveObject(pick(base.ObjectCount()));
      session.Save(table, accepted, before.consultationsFile, false);
      return "remove object";
    case 7: {
      if (base.ConstructCount() < 3) return {};
      const int k = pick(base.ConstructCount());
      if (pick(2) == 0) {
        RemoveConstructWithCompanions(base, table, accepted, k);
        session.Save(table, accepted, before.consultationsFile, accepted != before.accepted);
        return "remove construct";
      }
      // The next construct, wrapping from the last one to 0.
      const int other = (k + 1) % base.ConstructCount();
      const MergePair pair{base.K().name(k), base.K().name(other), base.K()[k].Opposite, base.K()[other].Opposite, false};
      const auto outcome = MergeConstructs(base, pair, MergeChoice::First);
      if (!outcome.ok()) return {};
      // The merged-away construct's column leaves the consultation table too.
      table.RemoveColumn(outcome->Removed);
      session.Save(table, accepted, before.consultationsFile, false);
      return "merge";
    }
    case 8: {
      // An implication the analysis proposes, accepted: its own file only.
      const auto proposals = FindImplications(base, accepted);
      if (proposals.empty()) return {};
      // The accepted implication is stored in its own file through StoreImplications, without
      // saving the grid.
      accepted.push_back(proposals[pick(static_cast<int>(proposals.size()))].Text);
      EXPECT_TRUE(session.document().StoreImplications(accepted).ok());
      return "implication";
    }
    default: {
      // About half the time the same name is used, so an existing consultation can be found and
      // changed instead of a new one being added.
      table.FindOrAddConsultation(pick(2) == 0 ? "Rodinná dovolená u moře" : "Konzultace " + tag);
      table.SetWishedValue(pick(base.ConstructCount()), pick(201) - 100);
      // Weights are drawn from 0 to 2.
      table.SetWeight(pick(base.ConstructCount()), pick(3));
      EXPECT_TRUE(session.document().StoreConsultations(table).ok());
      return "consultation";
    }
  }
}

class UndoSequenceTest : public testing::TempFolderTest, public ::testing::WithParamInterface<unsigned> {};

// Every change taken back restores the start in memory and in all four
// files; done again, the end.
TEST_P(UndoSequenceTest, UndoAllGivesTheStartRedoAllTheEnd) {
  // Only the grid and its two companions are copied. Any other companion starts out missing, and
  // Files marks it as such.
  for (const char* extension : {".tab", ".O", ".kon"})
    fs::copy_file(fs::path(KELO_EXAMPLES) / (std::string("dovolena") + extension),
                  dir / (std::string("dovolena") + extension));
  Session session(dir / "dovolena.tab");
  UndoHistory history;
  const std::string startFiles = Files(session.grid()), startMemory = session.Memory();

  std::mt19937 random(GetParam());
  std::vector<std::string> labels;
  // serial grows with every attempt, but only an accepted change counts toward the 30.
  for (int serial = 0; labels.size() < 30; ++serial) {
    BaseState before = session.State();
    const std::string label = RandomChange(session, random, serial);
    if (label.empty()) continue;
    labels.push_back(label);
    // The state captured before the change is recorded under the change's label, with no key, so
    // each change is a separate step.
    history.Record(label, std::move(before));
  }
  // The default budget must keep all 30 steps.
  ASSERT_EQ(history.UndoCount(), labels.size());
  const std::string endFiles = Files(session.grid()), endMemory = session.Memory();

  // Undoes in reverse order, checking each step's label first.
  for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
    ASSERT_EQ(history.NextUndo().label, *label);
    session.Step(history, true);
  }
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(session.Memory(), startMemory);
  EXPECT_EQ(Files(session.grid()), startFiles);

  // Redoes in the original order.
  for (const auto& label : labels) {
    ASSERT_EQ(history.NextRedo().label, label);
    session.Step(history, false);
  }
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(session.Memory(), endMemory);
  EXPECT_EQ(Files(session.grid()), endFiles);
}

// Each value seeds the random sequence for one run.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoSequenceTest, ::testing::Values(1u, 2u, 3u, 7u, 42u, 1234u, 9999u, 20261213u));

// Slider ticks on one cell make one step; another cell, or a step taken
// back, starts a new one. A new change drops what could be redone.
struct RenameCase {
  const char* what;
  std::vector<std::string> from, to;
  // The expected pair of old and new name, or none when the change is not a rename.
  std::optional<std::pair<std::string, std::string>> renamed;
};

class RenamedObjectTest : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenamedObjectTest, OnlyOneNameChangedIsARename) {
  const auto& c = GetParam();
  const auto base = [](const std::vector<std::string>& names) {
    KnowledgeBase b;
    // The bases hold objects only, added in the listed order.
    for (const auto& n : names) EXPECT_TRUE(b.AddNewObject(n).ok());
    return b;
  };
  // Moving in the list still counts as a rename, and so does a change of letter case only. Same
  // names, an added object, a removed object or two changed names give none.
  EXPECT_EQ(RenamedObject(base(c.from), base(c.to)), c.renamed);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RenamedObjectTest,
    ::testing::Values(
        RenameCase{"renamed, moving in the list", {"Bali", "Paříž", "Řím"}, {"Paříž", "Řím", "Zanzibar"},
                   std::make_pair(std::string("Bali"), std::string("Zanzibar"))},
        RenameCase{"letter case only", {"bali", "Řím"}, {"Bali", "Řím"},
                   std::make_pair(std::string("bali"), std::string("Bali"))},
        RenameCase{"same names", {"Bali", "Řím"}, {"Bali", "Řím"}, std::nullopt},
        RenameCase{"object added", {"Bali"}, {"Bali", "Řím"}, std::nullopt},
        RenameCase{"object removed", {"Bali", "Řím"}, {"Řím"}, std::nullopt},
        RenameCase{"two names changed", {"a", "b", "c"}, {"a", "x", "y"}, std::nullopt}),
    [](const auto& info) {
      std::string name;
      // Turns each character other than a letter or digit into '_', since GoogleTest parameter
      // names allow only those.
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(UndoHistoryTest, RatingTicksOfOneCellMakeOneStep) {
  UndoHistory history;
  BaseState state;
  // The second record with the same label and key "0/0" joins the first step. The key "1/0" starts
  // a new one, so the count is 2.
  history.Record("hodnocení A / x", state, "0/0");
  EXPECT_TRUE(history.Continues("0/0"));
  history.Record("hodnocení A / x", state, "0/0");
  history.Record("hodnocení B / x", state, "1/0");
  EXPECT_EQ(history.UndoCount(), 2u);
  // An empty key never continues a step.
  EXPECT_FALSE(history.Continues(""));
  history.Undone(state);
  EXPECT_EQ(history.NextRedo().label, "hodnocení B / x");
  // After an undo, "0/0" no longer continues, although the step now last has that key. The new
  // record therefore adds a step and clears the redo side.
  EXPECT_FALSE(history.Continues("0/0"));
  history.Record("hodnocení A / x", state, "0/0");
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_FALSE(history.CanRedo());
}

// Beyond the budget the oldest steps go; the newest one always stays.
TEST(UndoHistoryTest, OldestStepsGoBeyondTheBudget) {
  KnowledgeBase base;
  for (int o = 0; o < 100; ++o) ASSERT_TRUE(base.AddNewObject("objekt " + std::to_string(o)).ok());
  for (int k = 0; k < 50; ++k) ASSERT_TRUE(base.AddNewConstruct("k" + std::to_string(k), "ne").ok());
  // The base with empty companions and all three flags false.
  const BaseState state{base, {}, {}, false, false, false};
  const std::size_t one = EstimatedBytes(state);
  // At least 8 bytes for each of the 100 × 50 cells.
  EXPECT_GE(one, std::size_t{100 * 50 * 8});
  // A budget of three and a half states: after ten records only the newest three remain, and the
  // total stays within the budget.
  UndoHistory history(3 * one + one / 2);
  for (int i = 0; i < 10; ++i) history.Record("krok " + std::to_string(i), state);
  EXPECT_EQ(history.UndoCount(), 3u);
  EXPECT_EQ(history.NextUndo().label, "krok 9");
  EXPECT_LE(history.Bytes(), 3 * one + one / 2);
  // A one-byte budget is below any state's size, yet the newest step stays.
  UndoHistory tiny(1);
  tiny.Record("velký", state);
  tiny.Record("větší", state);
  EXPECT_EQ(tiny.UndoCount(), 1u);
  EXPECT_EQ(tiny.NextUndo().label, "větší");
}

// A step back whose grid cannot be written changes nothing: the companions
// written before it are put back and the base stays as it is.
class UndoFilesTest : public testing::TempFolderTest {};

TEST_F(UndoFilesTest, FailedRestoreLeavesFilesAndBase) {
  for (const char* extension : {".tab", ".O", ".kon"})
    fs::copy_file(fs::path(KELO_EXAMPLES) / (std::string("dovolena") + extension),
                  dir / (std::string("dovolena") + extension));
  Session session(dir / "dovolena.tab");
  BaseState before = session.State();
  ConsultationTable table;
  table.AssignConsultations(before.consultations, session.base().ConstructCount());
  // Removing construct 0 with its companions and saving makes the files differ from before. That
  // makes the restore have files to write.
  RemoveConstructWithCompanions(session.base(), table, before.accepted, 0);
  session.Save(table, before.accepted, true, false);
  before.accepted.clear();
  const std::string files = Files(session.grid()), memory = session.Memory();
  // Restore writes through this failing file system. The check is only that the message names the
  // base and that the files and memory equal their snapshots from before the call.
  kelo::testing::FailingFileSystem failing(kelo::testing::Step::kRename, 2);
  auto restored = session.document().Restore(before, failing);
  ASSERT_FALSE(restored.ok());
  EXPECT_NE(restored.message().find("dovolena"), std::string::npos) << restored.message();
  EXPECT_EQ(Files(session.grid()), files);
  EXPECT_EQ(session.Memory(), memory);
}

}  // namespace
}  // namespace kelo
