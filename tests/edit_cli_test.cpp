#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FailingFileSystem.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "analysis/Implications.h"
#include "cli/Commands.h"
#include "cli/EditCommands.h"
#include "consultation/Consultations.h"
#include "model/BaseFiles.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// A saved base of three objects and three constructs (object o rates
// construct k 10 * o + k + 1), two consultations and accepted implications
// about each pair of constructs.
class EditCliTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    grid = dir / "auta.tab";
    KnowledgeBase base;
    for (const char* o : {"Auto", "Kolo", "Vlak"}) ASSERT_TRUE(base.AddNewObject(o).ok());
    for (const auto& [name, opposite] : {std::pair{"drahý", "levný"}, {"rychlý", "pomalý"}, {"velký", "malý"}})
      ASSERT_TRUE(base.AddNewConstruct(name, opposite).ok());
    for (int o = 0; o < 3; ++o)
      for (int k = 0; k < 3; ++k) base.SetValue(10 * o + k + 1, o, k);
    ASSERT_TRUE(SaveBase(base, grid).ok());
    ConsultationTable table;
    table.AssignConsultations({}, 3);
    for (const char* name : {"první", "druhá"}) {
      table.FindOrAddConsultation(name);
      for (int k = 0; k < 3; ++k) table.SetWishedValue(k, 10 * (k + 1));
    }
    ASSERT_TRUE(table.SaveConsultations(ConsultationsFileName(grid)).ok());
    // Everyone is firm at both own poles, so each pair proposes (1, 1) and
    // more; one accepted per pair, and one nobody proposes.
    std::vector<std::string> accepted;
    int pair = -1;
    for (const auto& p : FindImplications(base, {}))
      if (p.FirstConstruct * 3 + p.SecondConstruct != pair) {
        pair = p.FirstConstruct * 3 + p.SecondConstruct;
        accepted.push_back(p.Text);
      }
    ASSERT_EQ(accepted.size(), 3u);
    accepted.push_back("Když zelený, tedy nemodrý, a když modrý, tedy nezelený.");
    ASSERT_TRUE(SaveAcceptedImplications(ImplicationsFileName(grid), accepted).ok());
  }

  int Run(std::vector<std::string> args) {
    out.str({});
    err.str({});
    return RunCli(args, out, err);
  }

  // The four files' bytes, to see that a refused command wrote nothing.
  std::vector<std::string> Files() const {
    std::vector<std::string> bytes;
    for (const char* suffix : {".tab", ".O", ".kon", ".imp"})
      bytes.push_back(ReadBytes(CompanionFileName(grid, suffix)));
    return bytes;
  }

  BaseDocument Reopen() const {
    BaseDocument edited;
    const auto status = edited.Open(grid);
    EXPECT_TRUE(status.ok()) << status.message();
    return edited;
  }

  fs::path grid;
  std::ostringstream out, err;
};

TEST_F(EditCliTest, RenameObjectFindsItWithoutRegardToCaseAndItsRatingsFollow) {
  ASSERT_EQ(Run({"rename-object", grid.string(), "VLAK", "Aerolinka"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Objekt „Vlak“ přejmenován na „Aerolinka“.\n");
  BaseDocument edited = Reopen();
  ASSERT_EQ(edited.Base().ObjectCount(), 3);
  EXPECT_EQ(edited.Base().O().name(0), "Aerolinka");
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(edited.Base().ObjectValue(0, k), 20 + k + 1);
    EXPECT_EQ(edited.Base().ConstructValue(0, k), 20 + k + 1);
  }
  EXPECT_EQ(ReadBytes(CompanionFileName(grid, ".O")), "Aerolinka\r\nAuto\r\nKolo\r\n");
}

TEST_F(EditCliTest, RemoveObjectTakesItsColumn) {
  ASSERT_EQ(Run({"remove-object", grid.string(), "auto"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Objekt „Auto“ odstraněn.\n");
  EXPECT_EQ(ReadBytes(grid), "drah\xfd\tlevn\xfd\t11\t21\r\nrychl\xfd\tpomal\xfd\t12\t22\r\nvelk\xfd\tmal\xfd\t13\t23\r\n");
  EXPECT_EQ(ReadBytes(CompanionFileName(grid, ".O")), "Kolo\r\nVlak\r\n");
}

TEST_F(EditCliTest, RemoveConstructTakesItsConsultationColumnAndImplications) {
  const auto implicationsBefore = *LoadAcceptedImplications(ImplicationsFileName(grid));
  ASSERT_EQ(Run({"remove-construct", grid.string(), "RYCHLÝ"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Konstrukt „rychlý“ odstraněn i s jeho hodnocením. Odebrané přijaté implikace: 2.\n");
  EXPECT_EQ(ReadBytes(grid), "drah\xfd\tlevn\xfd\t1\t11\t21\r\nvelk\xfd\tmal\xfd\t3\t13\t23\r\n");
  EXPECT_EQ(ReadBytes(ConsultationsFileName(grid)), "prvn\xed\r\n0\t0\r\n10\t30\r\ndruh\xe1\r\n0\t0\r\n10\t30\r\n");
  const auto implications = *LoadAcceptedImplications(ImplicationsFileName(grid));
  EXPECT_EQ(implications, (std::vector<std::string>{implicationsBefore[1], implicationsBefore[3]}));
  // The pair left keeps its accepted implication out of the proposals.
  BaseDocument edited = Reopen();
  EXPECT_EQ(FindImplications(edited.Base(), implications).size() + 1, FindImplications(edited.Base(), {}).size());
}

// --- Cells nobody rated ----------------------------------------------------

// Each edit on a base whose cells (object, construct) nobody rated: the
// unrated cells' file follows the renamed or removed names, in list order,
// and goes when no hole is left.
struct HoleEdit {
  const char* label;
  std::vector<std::pair<int, int>> holes;  // (object, construct) before the edit
  std::vector<std::string> args;           // after the command, the base file first
  std::string unrated;                     // the file afterwards; empty: there is none
};

class UnratedCliTest : public EditCliTest {
 protected:
  void MakeHoles(const std::vector<std::pair<int, int>>& holes) {
    BaseDocument document = Reopen();
    for (const auto& [o, k] : holes) document.Base().SetUnrated(o, k);
    ASSERT_TRUE(document.Save().ok());
  }
  fs::path UnratedFile() const { return CompanionFileName(grid, ".nz"); }
};

class EditCliHoles : public UnratedCliTest, public ::testing::WithParamInterface<HoleEdit> {};

TEST_P(EditCliHoles, KeepTheUnratedCellsInStep) {
  MakeHoles(GetParam().holes);
  std::vector<std::string> args = GetParam().args;
  args.insert(args.begin() + 1, grid.string());
  ASSERT_EQ(Run(args), 0) << err.str();
  if (GetParam().unrated.empty()) {
    EXPECT_FALSE(fs::exists(UnratedFile()));
  } else {
    EXPECT_EQ(ReadBytes(UnratedFile()), GetParam().unrated);
  }
  // The grid keeps a plain 0 in every hole, and the base reads back as saved.
  BaseDocument edited = Reopen();
  ASSERT_EQ(Run({"check", grid.string()}), 0) << err.str();
  std::size_t lines = 0;
  for (const char c : GetParam().unrated) lines += c == '\n';
  EXPECT_EQ(edited.Base().UnratedCount(), lines);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditCliHoles,
    ::testing::Values(
        HoleEdit{"RenameObject", {{0, 0}, {2, 0}, {1, 1}, {2, 2}}, {"rename-object", "VLAK", "Aerolinka"},
                 "drah\xfd\tAerolinka\r\ndrah\xfd\tAuto\r\nrychl\xfd\tKolo\r\nvelk\xfd\tAerolinka\r\n"},
        HoleEdit{"RemoveObject", {{0, 0}, {2, 0}, {1, 1}, {2, 2}}, {"remove-object", "kolo"},
                 "drah\xfd\tAuto\r\ndrah\xfd\tVlak\r\nvelk\xfd\tVlak\r\n"},
        HoleEdit{"RemoveConstruct", {{0, 0}, {2, 0}, {1, 1}, {2, 2}}, {"remove-construct", "drahý"},
                 "rychl\xfd\tKolo\r\nvelk\xfd\tVlak\r\n"},
        HoleEdit{"RemoveTheLastHole", {{1, 1}}, {"remove-object", "Kolo"}, ""},
        HoleEdit{"RemoveConstructOfEveryHole", {{0, 2}, {1, 2}}, {"remove-construct", "velký"}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// show and stats end with the count only where there are holes; unrated
// lists them; check reports what in the file does not fit the grid.
TEST_F(UnratedCliTest, ShowStatsUnratedAndCheck) {
  ASSERT_EQ(Run({"show", grid.string()}), 0) << err.str();
  const std::string shown = out.str();
  EXPECT_EQ(shown.find("unrated"), std::string::npos);
  ASSERT_EQ(Run({"stats", grid.string()}), 0) << err.str();
  const std::string stats = out.str();
  EXPECT_EQ(stats.find("unrated"), std::string::npos);
  ASSERT_EQ(Run({"unrated", grid.string()}), 0) << err.str();
  EXPECT_EQ(out.str(), "");

  MakeHoles({{2, 0}, {0, 2}});
  ASSERT_EQ(Run({"show", grid.string()}), 0) << err.str();
  EXPECT_EQ(out.str(), shown + "I\tunrated\t2\n");
  ASSERT_EQ(Run({"stats", grid.string()}), 0) << err.str();
  EXPECT_EQ(out.str().substr(out.str().rfind('\n', out.str().size() - 2) + 1), "I\tunrated\t2\n");
  ASSERT_EQ(Run({"unrated", grid.string()}), 0) << err.str();
  EXPECT_EQ(out.str(), "drahý\tVlak\nvelký\tAuto\n");
  ASSERT_EQ(Run({"check", grid.string()}), 0) << err.str();

  // A rating given by a program that knows nothing of the file, and names
  // the base does not hold.
  std::string rated = ReadBytes(grid);
  testing::WriteBytes(grid, rated.replace(rated.find("\t0\r\n"), 4, "\t7\r\n"));
  testing::WriteBytes(UnratedFile(), ReadBytes(UnratedFile()) + "modr\xfd\tAuto\r\nvelk\xfd\tTramvaj\r\n");
  ASSERT_EQ(Run({"check", grid.string()}), 1);
  const std::string file = UnratedFile().string();
  for (const std::string& problem : {file + ", řádek 1: hodnocení je v souboru báze 7, nezadané má být 0",
                                     file + ", řádek 3: neznámý konstrukt", file + ", řádek 4: neznámý objekt"})
    EXPECT_NE(err.str().find(problem), std::string::npos) << problem << "\nin:\n" << err.str();
  EXPECT_EQ(err.str().find("řádek 2"), std::string::npos) << err.str();
}

struct Refusal {
  const char* label;
  std::vector<std::string> args;  // after the command, the base file first
  const char* message;
  int exit = 1;  // 2: wrong arguments, as for every command
};

class EditCliRefusalTest : public EditCliTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EditCliRefusalTest, NamesTheReasonAndWritesNothing) {
  const auto before = Files();
  std::vector<std::string> args = GetParam().args;
  args.insert(args.begin() + 1, grid.string());
  EXPECT_EQ(Run(args), GetParam().exit);
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditCliRefusalTest,
    ::testing::Values(Refusal{"Duplicate", {"rename-object", "Kolo", "vlak"}, "Objekt tohoto jména už v bázi je."},
                      Refusal{"Tab", {"rename-object", "Kolo", "Ko\tlo"}, "obsahuje řídicí znak U+0009"},
                      Refusal{"NotCp1250", {"rename-object", "Kolo", "Kolo \xe2\x98\x83"}, "Název objektu"},
                      Refusal{"EmptyName", {"rename-object", "Kolo", ""}, "Název objektu je prázdný"},
                      Refusal{"BlankAtTheEnd", {"rename-object", "Kolo", "Bali\xc2\xa0"},
                              "Název objektu „Bali\xc2\xa0“ má mezery na začátku nebo na konci"},
                      Refusal{"UnknownObject", {"rename-object", "Tramvaj", "Bus"}, "objekt „Tramvaj“ v bázi není."},
                      Refusal{"UnknownToRemove", {"remove-object", "Tramvaj"}, "objekt „Tramvaj“ v bázi není."},
                      Refusal{"UnknownConstruct", {"remove-construct", "modrý"}, "konstrukt „modrý“ v bázi není."},
                      Refusal{"MissingArgument", {"rename-object", "Kolo"}, "příkaz rename-object potřebuje", 2}),
    [](const auto& info) { return std::string(info.param.label); });

// Whichever of the four files cannot be written, none of them changes.
TEST_F(EditCliTest, AFailedSaveChangesNoneOfTheFourFiles) {
  const auto before = Files();
  // Created in this order by the one save.
  const char* const files[] = {"auta.tab", "auta.O", "auta.kon", "auta.imp"};
  for (int failing = 1; failing <= 4; ++failing) {
    BaseDocument edited = Reopen();
    ConsultationTable consultations;
    ASSERT_TRUE(edited.ConsultationsInto(consultations).ok());
    auto accepted = *edited.Implications();
    edited.Base().RemoveConstruct(0);
    consultations.RemoveColumn(0);
    accepted.pop_back();
    ASSERT_TRUE(edited.ChangeCompanions(&consultations, &accepted).ok());
    testing::FailingFileSystem full(testing::Step::kCreate, failing, "No space left on device");
    const auto status = edited.Save(full);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(files[failing - 1]), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("No space left on device"), std::string::npos) << status.message();
    EXPECT_EQ(Files(), before) << files[failing - 1];
  }
}

// The program itself, as the user runs it: the exit code and both outputs.
struct Ran {
  int code = -1;
  std::string out, err;
};

Ran RunProgram(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  Ran ran;
  ran.code = testing::WaitProgram(testing::StartProgram(KELO_CLI, args, out, err));
  ran.out = ReadBytes(out);
  ran.err = ReadBytes(err);
  fs::remove(out);
  fs::remove(err);
  return ran;
}

// A name whose Windows-1250 bytes may or may not also be valid UTF-8.
class NamesCheckAccepts : public testing::TempFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NamesCheckAccepts, ThroughImportAndRenameAndStillFindsRealUtf8) {
  const std::string name = GetParam();
  const fs::path csv = dir / "g.csv", grid = dir / "g.tab";
  testing::WriteBytes(csv, "Konstrukt,Opačný pól," + name + ",Brno\r\n" + name + " k,ne,50,-10\r\n");
  Ran ran = RunProgram({"import", csv.string(), grid.string()}, dir);
  ASSERT_EQ(ran.code, 0) << ran.err;
  ran = RunProgram({"check", grid.string()}, dir);
  EXPECT_EQ(ran.code, 0) << ran.err;
  ran = RunProgram({"rename-object", grid.string(), "Brno", name + name}, dir);
  ASSERT_EQ(ran.code, 0) << ran.err;
  ran = RunProgram({"check", grid.string()}, dir);
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  // The same name typed into the file in UTF-8 is still found.
  testing::WriteBytes(CompanionFileName(grid, ".O"), name + "\r\nx\r\n");
  ran = RunProgram({"check", grid.string()}, dir);
  EXPECT_EQ(ran.code, 1);
  EXPECT_NE(ran.err.find("g.O, řádek 1: text v kódování UTF-8 místo Windows-1250"), std::string::npos) << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Names, NamesCheckAccepts, ::testing::Values("ČŠI", "ŘŠ", "Ústí", "ř"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

}  // namespace
}  // namespace kelo
