// The base and its companions as one document: every edit made through it
// writes the bytes the windows and kelo-cli wrote before it existed (the
// folders of tests/data/edits, see EDITS.md there); a failed save leaves
// every file as it was; a save under another name takes every companion
// along; a missing companion is none, a malformed one an error naming it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "FailingFileSystem.h"
#include "TempFolder.h"
#include "analysis/Implications.h"
#include "analysis/Similarity.h"
#include "cli/EditCommands.h"
#include "editing/BaseDocument.h"
#include "editing/GridEdits.h"
#include "editing/Merge.h"
#include "elicitation/Naming.h"
#include "foundation/Cp1250.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

const fs::path kEdits = fs::path(KELO_TEST_DATA) / "edits";
constexpr const char* kSuffixes[] = {".tab", ".O", ".kon", ".imp"};

// The four files of base `name` in `folder`, a missing one marked.
std::string Files(const fs::path& folder, const std::string& name = "zahrada") {
  std::string all;
  for (const char* suffix : kSuffixes) {
    const fs::path file = folder / (name + suffix);
    all += "== " + file.filename().string() + "\n";
    all += fs::exists(file) ? ReadBytes(file) : std::string("<none>\n");
  }
  return all;
}

int O(const BaseDocument& document, const std::string& name) { return document.Base().O().IndexOf(name); }
int K(const BaseDocument& document, const std::string& name) { return document.Base().K().IndexOf(name); }

ConsultationTable Consultations(BaseDocument& document) {
  ConsultationTable table;
  EXPECT_TRUE(document.ConsultationsInto(table).ok());
  return table;
}

std::vector<std::string> Accepted(BaseDocument& document) {
  auto accepted = document.Implications();
  EXPECT_TRUE(accepted.ok()) << accepted.message();
  return accepted.ok() ? *accepted : std::vector<std::string>{};
}

void Save(BaseDocument& document) {
  const auto status = document.Save();
  ASSERT_TRUE(status.ok()) << status.message();
}

// The removal of a construct as the main window makes it: its column and
// the implications naming it go in the grid's own save.
void RemoveConstruct(BaseDocument& document, const std::string& name) {
  auto table = Consultations(document);
  auto accepted = Accepted(document);
  const auto before = accepted.size();
  RemoveConstructWithCompanions(document.Base(), table, accepted, K(document, name));
  ASSERT_TRUE(document.ChangeCompanions(&table, accepted.size() != before ? &accepted : nullptr).ok());
  Save(document);
}

// A kelo-cli edit run on the document's grid file (the document only names it).
void Cli(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
         std::vector<std::string> args, const BaseDocument& document) {
  args.insert(args.begin(), document.GridFile().string());
  std::ostringstream out, err;
  ASSERT_EQ(command(args, out, err), 0) << err.str();
}

struct Edit {
  const char* name;  // the folder of tests/data/edits with the files after it
  std::function<void(BaseDocument&)> apply;
};

const Edit kEveryEdit[] = {
    {"rating",
     [](BaseDocument& d) {
       d.Base().SetValue(-35, O(d, "Bazalka"), K(d, "zimovzdorná"));
       Save(d);
     }},
    {"add-object",
     [](BaseDocument& d) {
       ASSERT_TRUE(d.Base().AddNewObject("Máta").ok());
       Save(d);
     }},
    {"add-construct",
     [](BaseDocument& d) {
       auto table = Consultations(d);
       const auto k = d.Base().AddNewConstruct("stálezelená", "opadavá");
       ASSERT_TRUE(k.ok());
       table.InsertColumn(*k);
       ASSERT_TRUE(d.ChangeCompanions(&table, nullptr).ok());
       Save(d);
     }},
    {"rename-object",
     [](BaseDocument& d) {
       ASSERT_TRUE(d.Base().RenameObject(O(d, "Chřest"), "Zelený chřest").ok());
       Save(d);
     }},
    {"rename-construct",
     [](BaseDocument& d) {
       auto table = Consultations(d);
       auto accepted = Accepted(d);
       const std::string name = "využitelná v kuchyni";
       ASSERT_TRUE(
           RenameConstructKeepingCompanions(d.Base(), table, accepted, K(d, "jedlá"), name, DefaultOpposite(name))
               .ok());
       ASSERT_TRUE(d.ChangeCompanions(&table, &accepted).ok());
       Save(d);
     }},
    {"remove-object",
     [](BaseDocument& d) {
       d.Base().RemoveObject(O(d, "Levandule"));
       Save(d);
     }},
    {"remove-construct", [](BaseDocument& d) { RemoveConstruct(d, "voňavá"); }},
    {"merge",
     [](BaseDocument& d) {
       auto table = Consultations(d);
       auto accepted = Accepted(d);
       const MergePair pair{"vytrvalá", "zimovzdorná", "jednoletá", "choulostivá", false};
       const auto outcome = MergeConstructs(d.Base(), accepted, pair, MergeChoice::Typed, "přezimuje");
       ASSERT_TRUE(outcome.ok()) << outcome.message();
       table.RemoveColumn(outcome->Removed);
       if (outcome->KeptAfter != outcome->KeptBefore) table.MoveColumn(outcome->KeptBefore, outcome->KeptAfter);
       ASSERT_TRUE(d.ChangeCompanions(&table, &accepted).ok());
       Save(d);
     }},
    {"accept-implication",
     [](BaseDocument& d) {
       auto accepted = Accepted(d);
       const auto proposals = FindImplications(d.Base(), accepted);
       ASSERT_FALSE(proposals.empty());
       accepted.push_back(proposals[0].Text);
       ASSERT_TRUE(d.StoreImplications(accepted).ok());
     }},
    {"save-consultation",
     [](BaseDocument& d) {
       auto table = Consultations(d);
       table.FindOrAddConsultation("Záhon u plotu");
       table.SetWeight(K(d, "voňavá"), 1);
       table.SetWishedValue(K(d, "jedlá"), -70);
       table.FindOrAddConsultation("Truhlík na okně");
       table.SetWeight(K(d, "jedlá"), 0);
       table.SetWishedValue(K(d, "jedlá"), 90);
       ASSERT_TRUE(d.StoreConsultations(table).ok());
     }},
    {"undo",
     [](BaseDocument& d) {
       auto before = d.State();
       ASSERT_TRUE(before.ok());
       RemoveConstruct(d, "voňavá");
       ASSERT_TRUE(d.Restore(*before).ok());
     }},
    {"redo",
     [](BaseDocument& d) {
       auto before = d.State();
       RemoveConstruct(d, "voňavá");
       auto after = d.State();
       ASSERT_TRUE(before.ok() && after.ok());
       ASSERT_TRUE(d.Restore(*before).ok());
       ASSERT_TRUE(d.Restore(*after).ok());
     }},
    {"cli-rename-object", [](BaseDocument& d) { Cli(RenameObjectCommand, {"Chřest", "Zelený chřest"}, d); }},
    {"cli-remove-construct", [](BaseDocument& d) { Cli(RemoveConstructCommand, {"voňavá"}, d); }},
};

// The files of the start base into `folder`.
void CopyStart(const fs::path& folder) {
  for (const char* suffix : kSuffixes)
    fs::copy_file(kEdits / "start" / (std::string("zahrada") + suffix), folder / (std::string("zahrada") + suffix));
}

class EveryEdit : public testing::TempFolderTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(EveryEdit, WritesTheBytesTheEditAlwaysWrote) {
  CopyStart(dir);
  BaseDocument document;
  ASSERT_TRUE(document.Open(dir / "zahrada.tab").ok());
  ASSERT_FALSE(document.Base().FileOrder().empty()) << "the start base is to be re-sorted by its first save";
  GetParam().apply(document);
  EXPECT_EQ(Files(dir), Files(kEdits / GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Edits, EveryEdit, ::testing::ValuesIn(kEveryEdit), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
});

// --- The same edits on the start base with cells nobody rated ---------------

// The unrated cells' file as text lines ("construct<TAB>object", UTF-8), or
// "<none>" when there is none.
std::string UnratedLines(const fs::path& file) {
  if (!fs::exists(file)) return "<none>";
  std::string text = DecodeCp1250(ReadBytes(file));
  std::erase(text, '\r');
  return text;
}

std::string UnratedLines(const KnowledgeBase& base) {
  std::string text;
  for (int k = 0; k < base.ConstructCount(); ++k)
    for (int o = 0; o < base.ObjectCount(); ++o)
      if (!base.IsRated(o, k)) text += base.K().name(k) + '\t' + base.O().name(o) + '\n';
  return text.empty() ? "<none>" : text;
}

const Edit& EditNamed(std::string_view name) {
  for (const Edit& edit : kEveryEdit)
    if (edit.name == name) return edit;
  throw std::logic_error("no such edit");
}

struct HoleEdit {
  Edit edit;
  std::string unrated;  // the file's lines afterwards, or "<none>"
  std::function<void(const BaseDocument&)> more = {};
};

// Holes in the sorted start base: jedlá (Chřest), voňavá (Levandule),
// vytrvalá (Bazalka, Rajče), zimovzdorná (Chřest, Rajče).
const std::string kStartHoles =
    "jedlá\tChřest\nvoňavá\tLevandule\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\nzimovzdorná\tRajče\n";

const HoleEdit kEveryHoleEdit[] = {
    {{"rate-a-hole",
      [](BaseDocument& d) {
        d.Base().SetValue(40, O(d, "Rajče"), K(d, "zimovzdorná"));
        Save(d);
      }},
     "jedlá\tChřest\nvoňavá\tLevandule\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\n"},
    {{"unrate-a-rating",
      [](BaseDocument& d) {
        d.Base().SetUnrated(O(d, "Šalvěj"), K(d, "voňavá"));
        Save(d);
      }},
     "jedlá\tChřest\nvoňavá\tLevandule\nvoňavá\tŠalvěj\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\n"
     "zimovzdorná\tRajče\n"},
    {EditNamed("rating"), kStartHoles},
    {EditNamed("add-object"), kStartHoles},
    {EditNamed("add-construct"), kStartHoles},
    {EditNamed("rename-object"),
     "jedlá\tZelený chřest\nvoňavá\tLevandule\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tRajče\n"
     "zimovzdorná\tZelený chřest\n"},
    {EditNamed("cli-rename-object"),
     "jedlá\tZelený chřest\nvoňavá\tLevandule\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tRajče\n"
     "zimovzdorná\tZelený chřest\n"},
    {EditNamed("rename-construct"),
     "voňavá\tLevandule\nvytrvalá\tBazalka\nvytrvalá\tRajče\nvyužitelná v kuchyni\tChřest\nzimovzdorná\tChřest\n"
     "zimovzdorná\tRajče\n"},
    {EditNamed("remove-object"),
     "jedlá\tChřest\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\nzimovzdorná\tRajče\n"},
    {EditNamed("remove-construct"),
     "jedlá\tChřest\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\nzimovzdorná\tRajče\n"},
    {EditNamed("cli-remove-construct"),
     "jedlá\tChřest\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\nzimovzdorná\tRajče\n"},
    // vytrvalá is kept as přezimuje: Bazalka, unrated there, takes
    // zimovzdorná's -100; Rajče, unrated on both, stays unrated.
    {EditNamed("merge"), "jedlá\tChřest\npřezimuje\tRajče\nvoňavá\tLevandule\n",
     [](const BaseDocument& d) { EXPECT_EQ(d.Base().ConstructValue(O(d, "Bazalka"), K(d, "přezimuje")), -100); }},
    {EditNamed("accept-implication"), kStartHoles},
    {EditNamed("save-consultation"), kStartHoles},
    {EditNamed("undo"), kStartHoles},
    {EditNamed("redo"),
     "jedlá\tChřest\nvytrvalá\tBazalka\nvytrvalá\tRajče\nzimovzdorná\tChřest\nzimovzdorná\tRajče\n"},
};

class EveryEditWithHoles : public testing::TempFolderTest, public ::testing::WithParamInterface<HoleEdit> {};

TEST_P(EveryEditWithHoles, KeepsTheUnratedCellsInStep) {
  CopyStart(dir);
  {
    BaseDocument holed;
    ASSERT_TRUE(holed.Open(dir / "zahrada.tab").ok());
    for (const auto& [object, construct] : {std::pair{"Chřest", "jedlá"}, {"Levandule", "voňavá"},
                                            {"Bazalka", "vytrvalá"}, {"Rajče", "vytrvalá"},
                                            {"Chřest", "zimovzdorná"}, {"Rajče", "zimovzdorná"}})
      holed.Base().SetUnrated(O(holed, object), K(holed, construct));
    Save(holed);
  }
  ASSERT_EQ(UnratedLines(dir / "zahrada.nz"), kStartHoles);
  BaseDocument document;
  ASSERT_TRUE(document.Open(dir / "zahrada.tab").ok());
  GetParam().edit.apply(document);
  EXPECT_EQ(UnratedLines(dir / "zahrada.nz"), GetParam().unrated);
  BaseDocument reopened;
  ASSERT_TRUE(reopened.Open(dir / "zahrada.tab").ok());
  EXPECT_EQ(UnratedLines(reopened.Base()), GetParam().unrated);
  // A kelo-cli edit writes the files on its own; the document only named them.
  if (std::string_view(GetParam().edit.name).rfind("cli-", 0) != 0)
    EXPECT_EQ(UnratedLines(document.Base()), GetParam().unrated) << "the document holds what it wrote";
  if (GetParam().more) GetParam().more(reopened);
}

INSTANTIATE_TEST_SUITE_P(Edits, EveryEditWithHoles, ::testing::ValuesIn(kEveryHoleEdit), [](const auto& info) {
  std::string name = info.param.edit.name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
});

class BaseDocumentTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Reopen();
  }

  // The start base, its files copied anew and opened.
  void Reopen() {
    for (const char* suffix : kSuffixes)
      fs::copy_file(kEdits / "start" / (std::string("zahrada") + suffix), dir / (std::string("zahrada") + suffix),
                    fs::copy_options::overwrite_existing);
    ASSERT_TRUE(document.Open(dir / "zahrada.tab").ok());
  }

  // The grid, a consultation and an implication changed at once, kept for
  // the next save.
  void ChangeAllThree() {
    document.Base().SetValue(55, 0, 0);
    auto table = Consultations(document);
    table.FindOrAddConsultation("Nová");
    auto accepted = Accepted(document);
    accepted.pop_back();
    ASSERT_TRUE(document.ChangeCompanions(&table, &accepted).ok());
  }

  // What the document holds, as text.
  std::string Dump() {
    auto state = document.State();
    EXPECT_TRUE(state.ok());
    std::string text;
    for (int o = 0; o < state->base.ObjectCount(); ++o)
      for (int k = 0; k < state->base.ConstructCount(); ++k) text += std::to_string(state->base.ObjectValue(o, k)) + ' ';
    for (const auto& c : state->consultations) text += "\nC " + c.Name;
    for (const auto& line : state->accepted) text += "\nI " + line;
    return text;
  }

  BaseDocument document;
};

// Whichever step of whichever file fails, every file keeps its bytes, the
// message names the file, and the document keeps the change for a save that
// works.
TEST_F(BaseDocumentTest, AFailedSaveLeavesEveryFileAndKeepsTheChange) {
  using testing::Step;
  const std::string start = Files(dir);
  ChangeAllThree();
  const std::string memory = Dump();
  int failures = 0;
  for (Step step : {Step::kCreate, Step::kWrite, Step::kSync, Step::kRename, Step::kSyncFolder}) {
    for (int nth = 1; nth <= 4; ++nth) {
      SCOPED_TRACE(std::string(testing::StepName(step)) + " " + std::to_string(nth));
      testing::FailingFileSystem failing(step, nth, "No space left on device");
      const auto status = document.Save(failing);
      if (status.ok()) {  // fewer such calls than nth: saved whole
        Reopen();
        ChangeAllThree();
        continue;
      }
      ++failures;
      EXPECT_NE(status.message().find("zahrada"), std::string::npos) << status.message();
      EXPECT_EQ(Files(dir), start);
      EXPECT_FALSE(document.GridSaved());
      EXPECT_EQ(Dump(), memory);
    }
  }
  EXPECT_GT(failures, 12);
  ASSERT_TRUE(document.Save().ok());
  BaseDocument saved;
  ASSERT_TRUE(saved.Open(dir / "zahrada.tab").ok());
  EXPECT_EQ(saved.Base().ObjectValue(0, 0), 55);
  EXPECT_EQ(Consultations(saved).consultations().size(), 3u);
  EXPECT_EQ(Accepted(saved).size(), 2u);
}

// Saved under another name, the base takes its consultations and accepted
// implications along (as they are in memory, written in list order), and a
// companion of another base lying there goes rather than join it.
TEST_F(BaseDocumentTest, SaveAsTakesEveryCompanionAlongAndNoStranger) {
  ASSERT_TRUE(document.StoreImplications({}).ok());
  WriteBytes(dir / "kopie.imp", "cizí\r\n");
  WriteBytes(dir / "kopie.kon", "cizí\r\n0\r\n0\r\n");
  ASSERT_TRUE(document.SaveAs(dir / "kopie.tab").ok());
  EXPECT_EQ(document.GridFile(), dir / "kopie.tab");
  EXPECT_EQ(ReadBytes(dir / "kopie.imp"), "");
  BaseDocument copy;
  ASSERT_TRUE(copy.Open(dir / "kopie.tab").ok());
  EXPECT_TRUE(copy.Base().FileOrder().empty());
  EXPECT_EQ(Consultations(copy).consultations(), Consultations(document).consultations());
  EXPECT_EQ(Consultations(copy).consultations().size(), 2u);

  // Without an implications file, none goes along, and a stranger's goes.
  fs::remove(dir / "kopie.imp");
  BaseDocument bare;
  ASSERT_TRUE(bare.Open(dir / "kopie.tab").ok());
  WriteBytes(dir / "treti.imp", "cizí\r\n");
  ASSERT_TRUE(bare.SaveAs(dir / "treti.tab").ok());
  EXPECT_FALSE(fs::exists(dir / "treti.imp"));
  EXPECT_TRUE(fs::exists(dir / "treti.kon"));
}

// A base never saved keeps its companions in memory; its first save writes
// those it has, and only those.
TEST_F(BaseDocumentTest, ABaseWithoutFilesWritesItsCompanionsAtItsFirstSave) {
  BaseDocument fresh(document.Base());
  EXPECT_FALSE(fresh.HasFiles());
  auto table = Consultations(fresh);
  EXPECT_TRUE(table.consultations().empty());
  table.FindOrAddConsultation("Léto");
  ASSERT_TRUE(fresh.StoreConsultations(table).ok());
  EXPECT_FALSE(fs::exists(dir / "nova.kon"));
  ASSERT_TRUE(fresh.SaveAs(dir / "nova.tab").ok());
  EXPECT_TRUE(fresh.GridSaved());
  EXPECT_TRUE(fs::exists(dir / "nova.kon"));
  EXPECT_FALSE(fs::exists(dir / "nova.imp"));
}

// A missing companion is none; a malformed one does not keep the grid from
// opening, and is one error naming its file and line wherever it is asked
// for, read again each time, so a mended file is taken.
TEST_F(BaseDocumentTest, MissingCompanionIsNoneAndAMalformedOneAnErrorNamingItsLine) {
  fs::remove(dir / "zahrada.imp");
  WriteBytes(dir / "zahrada.kon", "Léto\r\n100\tx\t0\t0\r\n0\t0\t0\t0\r\n");
  BaseDocument opened;
  ASSERT_TRUE(opened.Open(dir / "zahrada.tab").ok());
  EXPECT_TRUE(Accepted(opened).empty());
  ConsultationTable table;
  const auto names = opened.ConsultationsInto(table);
  ASSERT_FALSE(names.ok());
  EXPECT_NE(names.message().find("zahrada.kon"), std::string::npos) << names.message();
  EXPECT_NE(names.message().find("řádek 2:"), std::string::npos) << names.message();
  EXPECT_EQ(opened.CompanionsStatus().message(), names.message());
  EXPECT_FALSE(opened.State().ok());
  // A save that has to rewrite the consultations cannot.
  EXPECT_FALSE(opened.Save().ok());

  fs::copy_file(kEdits / "start" / "zahrada.kon", dir / "zahrada.kon", fs::copy_options::overwrite_existing);
  EXPECT_TRUE(opened.ConsultationsInto(table).ok());
  EXPECT_EQ(table.consultations().size(), 2u);
  EXPECT_TRUE(opened.CompanionsStatus().ok());
}

// A command that needs only the grid reads no companion, a malformed one
// included; asked for later, one is read then.
TEST_F(BaseDocumentTest, OnlyThePartsAskedForAreRead) {
  WriteBytes(dir / "zahrada.kon", "Léto\r\nx\r\n0\r\n");
  BaseDocument grid;
  ASSERT_TRUE(grid.Open(dir / "zahrada.tab", BaseParts::kGrid).ok());
  EXPECT_TRUE(grid.CompanionsStatus().ok());
  EXPECT_EQ(Accepted(grid).size(), 3u);
  BaseDocument scoring;
  ASSERT_TRUE(scoring.Open(dir / "zahrada.tab", BaseParts::kScoringGrid | BaseParts::kImplications).ok());
  EXPECT_EQ(scoring.ScoringGrid().constructs.size(), 4);
  EXPECT_TRUE(scoring.Base().empty());
}

// Read once, a companion is what the open saw; read when asked (as the
// windows read), it is the file as it is now, unless a change of it waits
// for the save.
TEST_F(BaseDocumentTest, ReadWhenAskedSeesTheFileAsItIsNow) {
  WriteBytes(dir / "zahrada.imp", "jin\xe1\r\n");
  EXPECT_EQ(Accepted(document).size(), 3u);
  document.ReadCompanionsWhenAsked();
  EXPECT_EQ(Accepted(document), std::vector<std::string>{"jiná"});
  const std::vector<std::string> waiting{"čekající"};
  ASSERT_TRUE(document.ChangeCompanions(nullptr, &waiting).ok());
  WriteBytes(dir / "zahrada.imp", "další\r\n");
  EXPECT_EQ(Accepted(document), std::vector<std::string>{"čekající"});
  Save(document);
  EXPECT_EQ(ReadBytes(dir / "zahrada.imp"), "\xe8" "ekaj\xed" "c\xed\r\n");
}

}  // namespace
}  // namespace kelo
