// A save killed at any instant: a child process saves and is killed after
// each step of the file-system seam in turn; the base then opens as the
// previous set of files or the new one, never a mix, and nothing the killed
// save left stays beside it after the next open. Then kelo-cli import --force
// killed at random moments, and reads beside a loop of saves in another
// process, each of which must see one whole base.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "cli/EditCommands.h"
#include "editing/BaseDocument.h"
#include "editing/GridEdits.h"
#include "editing/Merge.h"
#include "editing/UndoHistory.h"
#include "model/AcceptedImplications.h"
#include "model/BaseFiles.h"
#include "model/BaseLock.h"
#include "exchange/GridCsv.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// The real file system that kills its own process right after call number
// `killAfter` (from 1, every step counted), as a power cut or kill -9 would.
class KillingFileSystem final : public FileSystem {
 public:
  // With `failRename`, that rename (from 1) fails, so the kills fall in the
  // save's undoing of what it had renamed.
  explicit KillingFileSystem(int killAfter, int failRename = 0) : killAfter_(killAfter), failRename_(failRename) {}

  Result<TemporaryFile> CreateTemporary(const fs::path& folder, std::string_view prefix,
                                        std::optional<fs::perms> permissions) override {
    auto result = FileSystem::CreateTemporary(folder, prefix, permissions);
    Step();
    return result;
  }
  Status Write(const TemporaryFile& file, std::string_view bytes) override { return Step(FileSystem::Write(file, bytes)); }
  Status Sync(const TemporaryFile& file) override { return Step(FileSystem::Sync(file)); }
  Status Close(TemporaryFile& file) override { return Step(FileSystem::Close(file)); }
  Result<fs::path> LinkBeside(const fs::path& existing, std::string_view prefix) override {
    auto result = FileSystem::LinkBeside(existing, prefix);
    Step();
    return result;
  }
  Status Rename(const fs::path& from, const fs::path& to) override {
    if (++renames_ == failRename_) return Step(Status::Error("Input/output error"));
    return Step(FileSystem::Rename(from, to));
  }
  Status SyncFolder(const fs::path& folder) override { return Step(FileSystem::SyncFolder(folder)); }
  void Remove(const fs::path& path) override {
    FileSystem::Remove(path);
    Step();
  }

 private:
  Status Step(Status status = Status::Ok()) {
    if (++calls_ == killAfter_) ::kill(::getpid(), SIGKILL);
    return status;
  }
  int killAfter_, failRename_;
  int calls_ = 0, renames_ = 0;
};

KnowledgeBase MakeBase(const std::vector<std::string>& objects, const std::vector<std::string>& constructs, int seed) {
  KnowledgeBase base;
  for (const auto& o : objects) EXPECT_TRUE(base.AddNewObject(o).ok());
  for (const auto& k : constructs) EXPECT_TRUE(base.AddNewConstruct(k, "ne" + k).ok());
  for (int o = 0; o < base.ObjectCount(); ++o)
    for (int k = 0; k < base.ConstructCount(); ++k) base.SetValue((o * 37 + k * 11 + seed) % 201 - 100, o, k);
  return base;
}

// Some cells of `base` left unrated, which ones chosen by `seed`.
KnowledgeBase WithHoles(KnowledgeBase base, int seed) {
  for (int o = 0; o < base.ObjectCount(); ++o)
    for (int k = 0; k < base.ConstructCount(); ++k)
      if ((o + 2 * k + seed) % 3 == 0) base.SetUnrated(o, k);
  return base;
}

std::string Describe(const KnowledgeBase& base) {
  std::string text;
  for (int o = 0; o < base.ObjectCount(); ++o) text += "O " + base.O().name(o) + '\n';
  for (int k = 0; k < base.ConstructCount(); ++k) {
    text += "K " + base.K().name(k) + ' ' + base.K()[k].Opposite;
    for (int o = 0; o < base.ObjectCount(); ++o)
      text += ' ' + (base.IsRated(o, k) ? std::to_string(base.ConstructValue(o, k)) : std::string("-"));
    text += '\n';
  }
  return text;
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Runs `save` in a child killed after seam call `killAfter`; true when the
// child was killed, false when the save finished first.
template <typename Save>
bool SaveKilledAfter(int killAfter, int failRename, Save save) {
  const pid_t child = ::fork();
  if (child == 0) {
    KillingFileSystem killing(killAfter, failRename);
    const Status status = save(killing);
    ::_exit(status.ok() == (failRename == 0) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed without a kill";
  return false;
}

struct Scenario {
  const char* label;
  bool previous;      // a base stands there before the save
  bool stale;         // with an implications and a consultations file
  bool anew;          // the save makes the base anew (an import)
  std::string name;   // the grid file's name
  int failRename = 0; // this rename of the save fails
  bool oldHoles = false, newHoles = false;  // which of the two bases has unrated cells
};

std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.label; }

class KillTable : public testing::TempFolderTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(KillTable, AKillAfterAnyStepLeavesTheOldSetOrTheNewOneAndNothingBeside) {
  const Scenario& scenario = GetParam();
  const fs::path grid = dir / scenario.name;
  auto oldBase = MakeBase({"Brno", "Ostrava", "Zlín"}, {"velké", "čisté"}, 1);
  auto newBase = MakeBase({"Aš", "Brno", "Cheb", "Děčín"}, {"malé", "velké", "žluté"}, 2);
  if (scenario.oldHoles) oldBase = WithHoles(std::move(oldBase), 1);
  if (scenario.newHoles) newBase = WithHoles(std::move(newBase), 2);
  const auto prepare = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (scenario.previous) ASSERT_TRUE(SaveBase(oldBase, grid).ok());
    if (scenario.stale) {
      WriteBytes(CompanionFileName(grid, ".imp"), "stará implikace\r\n");
      WriteBytes(CompanionFileName(grid, ".kon"), "Léto\r\n100\t0\r\n0\t0\r\n");
    }
  };
  const auto save = [&](FileSystem& f) {
    return scenario.anew ? SaveBaseAnew(newBase, grid, f) : SaveBase(newBase, grid, f);
  };
  prepare();
  const auto oldEntries = Entries(dir);
  ASSERT_TRUE(save(RealFileSystem()).ok());
  const auto newEntries = Entries(dir);
  // A save that fails midway undoes itself: only the old set may be seen.
  const bool onlyOld = scenario.failRename > 0;

  int kills = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed after seam call " + std::to_string(step));
    prepare();
    if (!SaveKilledAfter(step, scenario.failRename, save)) break;
    ++kills;
    KnowledgeBase opened;
    const Status status = LoadBase(grid, opened);
    const auto entries = Entries(dir);
    if (!scenario.previous && !fs::exists(grid)) {
      // Killed before the new set was in place: still nothing there.
      EXPECT_EQ(entries, oldEntries);
      continue;
    }
    ASSERT_TRUE(status.ok()) << status.message();
    const std::string seen = Describe(opened);
    const bool isOld = scenario.previous && seen == Describe(oldBase);
    const bool isNew = !onlyOld && seen == Describe(newBase);
    EXPECT_TRUE(isOld || isNew) << seen;
    // Stale companions go with the old set, and only with it.
    EXPECT_EQ(entries, isNew ? newEntries : oldEntries);
    ASSERT_TRUE(save(RealFileSystem()).ok());
    EXPECT_EQ(Entries(dir), newEntries) << "left beside the base after the next save";
  }
  EXPECT_GT(kills, 10);
  RecordProperty("kills", kills);
  std::cout << "[ kill table ] " << scenario.label << ": " << kills << " kills\n";
}

const std::string kLongName = [] {
  // 254 bytes: Czech letters are two bytes each in UTF-8.
  std::string name;
  while (name.size() < 250) name += "č";
  return name + ".tab";
}();

INSTANTIATE_TEST_SUITE_P(
    EverySave, KillTable,
    ::testing::Values(Scenario{"OverAPreviousBase", true, false, false, "b.tab"},
                      Scenario{"FirstSave", false, false, false, "b.tab"},
                      Scenario{"ImportOverABaseWithStaleCompanions", true, true, true, "b.tab"},
                      Scenario{"LongestName", true, false, false, kLongName},
                      // The renames: the record, the grid file, the object-name file.
                      Scenario{"KilledWhileUndoingAFailedSave", true, false, false, "b.tab", 3},
                      Scenario{"KilledWhileUndoingAFailedImport", true, true, true, "b.tab", 3},
                      // The unrated cells' file made, replaced and removed in the same save.
                      Scenario{"HolesOverHoles", true, false, false, "b.tab", 0, true, true},
                      Scenario{"HolesOverNone", true, false, false, "b.tab", 0, false, true},
                      Scenario{"NoneOverHoles", true, false, false, "b.tab", 0, true, false},
                      Scenario{"KilledWhileUndoingAFailedSaveWithHoles", true, false, false, "b.tab", 3, true, true}),
    [](const auto& info) { return std::string(info.param.label); });


// An edit of a base with consultations and accepted implications, killed
// after each step of its one save: after the next open, the five files (the
// unrated cells' one too, where there is one) are all the previous ones or
// all the new ones.
struct Edit {
  const char* label;
  std::function<Status(const fs::path& grid, FileSystem& fs)> apply;
  // Done, unkilled, after the base is made and before the edit.
  std::function<void(const fs::path& grid)> setup = {};
};

std::ostream& operator<<(std::ostream& os, const Edit& e) { return os << e.label; }

// A base opened whole for one change, as kelo-cli's edits open it: its
// document, copies of its companions to change, and which of them changed,
// handed to the document at the save.
struct EditedBase {
  BaseDocument document;
  KnowledgeBase& base = document.Base();
  ConsultationTable consultations;
  std::vector<std::string> accepted;
  bool consultationsChanged = false;
  bool acceptedChanged = false;
};

Status OpenEditedBase(const fs::path& grid, EditedBase& into) {
  if (auto status = into.document.Open(grid); !status) return status;
  if (auto names = into.document.ConsultationsInto(into.consultations); !names) return names.status();
  auto accepted = into.document.Implications();
  if (!accepted) return accepted.status();
  into.accepted = std::move(*accepted);
  return Status::Ok();
}

Status SaveEditedBase(EditedBase& edited, FileSystem& fs = RealFileSystem()) {
  if (auto status = edited.document.ChangeCompanions(edited.consultationsChanged ? &edited.consultations : nullptr,
                                                     edited.acceptedChanged ? &edited.accepted : nullptr);
      !status)
    return status;
  edited.consultationsChanged = edited.acceptedChanged = false;
  return edited.document.Save(fs);
}

// Opens the base, lets `change` change it, saves it through `fs`.
Status EditAndSave(const fs::path& grid, FileSystem& fs, const std::function<void(EditedBase&)>& change) {
  EditedBase edited;
  if (auto status = OpenEditedBase(grid, edited); !status) return status;
  change(edited);
  return SaveEditedBase(edited, fs);
}

// The first construct removed, as its undo and its redo see it.
void RemoveFirstConstruct(EditedBase& edited) {
  RemoveConstructWithCompanions(edited.base, edited.consultations, edited.accepted, 0);
  edited.consultationsChanged = edited.acceptedChanged = true;
}

// The state before the removal, taken by the setup of the undo: the killed
// child inherits it.
std::optional<BaseState> stateBeforeRemoval;

void SaveRemoval(const fs::path& grid) {
  EditedBase edited;
  ASSERT_TRUE(OpenEditedBase(grid, edited).ok());
  auto before = edited.document.State();
  ASSERT_TRUE(before.ok()) << before.message();
  stateBeforeRemoval = std::move(*before);
  RemoveFirstConstruct(edited);
  ASSERT_TRUE(SaveEditedBase(edited).ok());
}

Status UndoRemoval(const fs::path& grid, FileSystem& fs) {
  EditedBase edited;
  if (auto status = OpenEditedBase(grid, edited); !status) return status;
  return edited.document.Restore(*stateBeforeRemoval, fs).status();
}

Status RedoRemoval(const fs::path& grid, FileSystem& fs) {
  EditedBase edited;
  if (auto status = OpenEditedBase(grid, edited); !status) return status;
  KnowledgeBase base = edited.base;
  RemoveConstructWithCompanions(base, edited.consultations, edited.accepted, 0);
  const BaseState after{std::move(base), edited.consultations.consultations(), edited.accepted, true, true, true};
  return edited.document.Restore(after, fs).status();
}

// The cells (object, construct) made unrated and saved before the edit.
void SaveHoles(const fs::path& grid, const std::vector<std::pair<const char*, const char*>>& cells) {
  EditedBase edited;
  ASSERT_TRUE(OpenEditedBase(grid, edited).ok());
  for (const auto& [object, construct] : cells)
    edited.base.SetUnrated(edited.base.O().IndexOf(object), edited.base.K().IndexOf(construct));
  ASSERT_TRUE(SaveEditedBase(edited).ok());
  ASSERT_TRUE(fs::exists(CompanionFileName(grid, ".nz")));
}

const Edit kEdits[] = {
    {"RemoveConstruct",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) {
         RemoveConstructWithCompanions(e.base, e.consultations, e.accepted, e.base.K().IndexOf("čisté"));
         e.consultationsChanged = e.acceptedChanged = true;
       });
     }},
    {"RenameObject",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) { (void)e.base.RenameObject(e.base.O().IndexOf("Brno"), "Zábřeh"); });
     }},
    {"RemoveObject",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) { e.base.RemoveObject(e.base.O().IndexOf("Ostrava")); });
     }},
    {"Merge",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) {
         const MergePair pair{"čisté", "velké", "nečisté", "nevelké", false};
         const auto outcome = MergeConstructs(e.base, pair, MergeChoice::Typed, "hezké");
         if (!outcome) return;
         e.consultations.RemoveColumn(outcome->Removed);
         if (outcome->KeptAfter != outcome->KeptBefore) e.consultations.MoveColumn(outcome->KeptBefore, outcome->KeptAfter);
         e.consultationsChanged = true;
       });
     }},
    {"AcceptedImplicationWithItsBase",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) {
         (void)e.base.AddNewObject("Olomouc");
         e.accepted.push_back("Když velké, tedy čisté, a když nečisté, tedy nevelké.");
         e.acceptedChanged = true;
       });
     }},
    {"UndoOfARemoval", UndoRemoval, SaveRemoval},
    {"RedoOfARemoval", RedoRemoval},
    {"RenameObjectWithHoles",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) { (void)e.base.RenameObject(e.base.O().IndexOf("Brno"), "Zábřeh"); });
     },
     [](const fs::path& grid) { SaveHoles(grid, {{"Brno", "velké"}, {"Zlín", "modré"}}); }},
    {"RemoveObjectOfTheLastHole",
     [](const fs::path& grid, FileSystem& fs) {
       return EditAndSave(grid, fs, [](EditedBase& e) { e.base.RemoveObject(e.base.O().IndexOf("Ostrava")); });
     },
     [](const fs::path& grid) { SaveHoles(grid, {{"Ostrava", "čisté"}}); }},
    {"UndoOfARemovalWithHoles", UndoRemoval,
     [](const fs::path& grid) {
       SaveHoles(grid, {{"Brno", "čisté"}, {"Zlín", "velké"}});
       SaveRemoval(grid);
     }},
};

class EditKillTable : public testing::TempFolderTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(EditKillTable, AKillAfterAnyStepOfTheEditLeavesAllFiveFilesOldOrAllNew) {
  const fs::path grid = dir / "b.tab";
  const auto files = [&] {
    std::vector<std::string> bytes;
    for (const char* suffix : {".tab", ".O", ".kon", ".imp", ".nz"}) {
      const fs::path file = CompanionFileName(grid, suffix);
      bytes.push_back(fs::exists(file) ? ReadBytes(file) : "<none>");
    }
    return bytes;
  };
  const auto prepare = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto base = MakeBase({"Brno", "Ostrava", "Zlín"}, {"modré", "velké", "čisté"}, 1);
    ASSERT_TRUE(SaveBase(base, grid).ok());
    WriteBytes(CompanionFileName(grid, ".kon"), "L\xe9to\r\n100\t50\t0\r\n10\t20\t30\r\nZima\r\n0\t0\t100\r\n-5\t5\t-50\r\n");
    ASSERT_TRUE(SaveAcceptedImplications(CompanionFileName(grid, ".imp"),
                                         {ImplicationText(base, 1, 0, 2, 1), ImplicationText(base, 0, 0, 1, 1)})
                    .ok());
    if (GetParam().setup) GetParam().setup(grid);
  };
  const auto edit = [&](FileSystem& f) { return GetParam().apply(grid, f); };
  prepare();
  const auto oldFiles = files();
  const auto entries = Entries(dir);
  ASSERT_TRUE(edit(RealFileSystem()).ok());
  const auto newFiles = files();
  const auto newEntries = Entries(dir);
  ASSERT_NE(newFiles, oldFiles);

  int kills = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed after seam call " + std::to_string(step));
    prepare();
    if (!SaveKilledAfter(step, 0, edit)) break;
    ++kills;
    KnowledgeBase opened;
    ASSERT_TRUE(LoadBase(grid, opened).ok());
    const auto seen = files();
    EXPECT_TRUE(seen == oldFiles || seen == newFiles) << seen[0] << "---\n" << seen[2] << "---\n" << seen[3]
                                                      << "---\n" << seen[4];
    // A removed or new unrated cells' file goes with the new set only.
    EXPECT_EQ(Entries(dir), seen == newFiles ? newEntries : entries) << "left beside the base after the next open";
  }
  EXPECT_GT(kills, 10);
  std::cout << "[ edit kill table ] " << GetParam().label << ": " << kills << " kills\n";
}

INSTANTIATE_TEST_SUITE_P(EveryEdit, EditKillTable, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.label); });

// A CSV grid of `objects` × `constructs` whose ratings depend on `seed`.
std::string CsvGrid(int objects, int constructs, int seed) {
  std::string csv = "Konstrukt,Opačný pól";
  for (int o = 0; o < objects; ++o) csv += ",objekt " + std::to_string((o * 7919 + seed) % objects);
  csv += "\r\n";
  for (int k = 0; k < constructs; ++k) {
    csv += "vlastnost " + std::to_string(k + seed * 1000) + ",opak";
    for (int o = 0; o < objects; ++o) csv += "," + std::to_string((o * 31 + k * 17 + seed) % 201 - 100);
    csv += "\r\n";
  }
  return csv;
}

class KilledImports : public testing::TempFolderTest {};

TEST_F(KilledImports, KelocliImportKilledAtRandomLeavesOneWholeBase) {
  const fs::path grid = dir / "b.tab";
  std::vector<fs::path> csv;
  std::set<std::string> bases;
  for (int seed : {1, 2}) {
    csv.push_back(dir / ("in" + std::to_string(seed) + ".csv"));
    WriteBytes(csv.back(), CsvGrid(2000, 30, seed));
    auto base = ImportGridCsv(csv.back());
    ASSERT_TRUE(base.ok()) << base.message();
    bases.insert(Describe(*base));
  }
  const auto import = [&](const fs::path& from) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::freopen("/dev/null", "w", stdout);
      ::execl(KELO_CLI, KELO_CLI, "import", "--force", from.c_str(), grid.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return child;
  };
  // One whole import, timed, so the kills fall across all of its length.
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(import(csv[0]), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const std::set<std::string> pair{"b.O", "b.tab"};

  std::mt19937 random(2024);
  constexpr int kRuns = 60;
  int killed = 0;
  for (int run = 0; run < kRuns; ++run) {
    const pid_t child = import(csv[run % 2]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (took.count() + 1)));
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    killed += WIFSIGNALED(status) ? 1 : 0;
    KnowledgeBase opened;
    const Status loaded = LoadBase(grid, opened);
    ASSERT_TRUE(loaded.ok()) << "run " << run << ": " << loaded.message();
    EXPECT_TRUE(bases.count(Describe(opened))) << "run " << run << ": a mix of two imports";
    std::set<std::string> entries = Entries(dir);
    for (const auto& file : csv) entries.erase(file.filename().string());
    // The editing lock of a killed import stays free (its flock ended with
    // the process); the next change takes it and removes it.
    entries.erase(EditingLockFileFor(grid).filename().string());
    EXPECT_EQ(entries, pair) << "run " << run << ": left beside the base after opening it";
  }
  std::cout << "[ killed imports ] " << killed << " of " << kRuns << " runs killed before they ended\n";
  EXPECT_GT(killed, 0);
  ::waitpid(import(csv[0]), &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a killed import's lock held the base";
  std::set<std::string> entries = Entries(dir);
  for (const auto& file : csv) entries.erase(file.filename().string());
  EXPECT_EQ(entries, pair);
}

class ReadsBesideSaves : public testing::TempFolderTest {};

// Another process saves two bases in turn while this one reads: every read
// is one of them whole.
TEST_F(ReadsBesideSaves, EveryReadIsOneWholeBase) {
  const fs::path grid = dir / "b.tab";
  std::vector<KnowledgeBase> both;
  both.push_back(MakeBase({"Aš", "Brno", "Cheb"}, {"malé", "velké"}, 1));
  std::vector<std::string> many;
  for (int o = 0; o < 400; ++o) many.push_back("objekt " + std::to_string(o));
  both.push_back(MakeBase(many, {"čisté", "žluté", "modré"}, 2));
  ASSERT_TRUE(SaveBase(both[0], grid).ok());
  const std::set<std::string> expected{Describe(both[0]), Describe(both[1])};

  // Saves without waiting for the disk, so they come fast enough to fall
  // inside reads often: what is tested is the lock, not the durability.
  class Unsynced final : public FileSystem {
   public:
    Status Sync(const TemporaryFile&) override { return Status::Ok(); }
    Status SyncFolder(const fs::path&) override { return Status::Ok(); }
  };
  constexpr int kSaves = 2000;
  const pid_t saver = ::fork();
  if (saver == 0) {
    Unsynced unsynced;
    for (int i = 0; i < kSaves; ++i)
      if (!SaveBase(both[(i + 1) % 2], grid, unsynced).ok()) ::_exit(1);
    ::_exit(0);
  }
  int reads = 0, mixed = 0;
  for (int status = 0; reads < 100000 && ::waitpid(saver, &status, WNOHANG) == 0; ++reads) {
    KnowledgeBase opened;
    const Status loaded = LoadBase(grid, opened);
    if (!loaded.ok() || !expected.count(Describe(opened))) ++mixed;
  }
  int status = 0;
  ::waitpid(saver, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 10);
  std::cout << "[ two processes ] " << kSaves << " saves beside " << reads << " reads, " << mixed << " mixed\n";
}


class EditingLocks : public testing::TempFolderTest {};

// A second program (here a second holder) cannot take a base another edits;
// the lock file goes with the last holder.
TEST_F(EditingLocks, ASecondEditorIsToldAndTheLockFileGoesWithTheLast) {
  const fs::path grid = dir / "b.tab";
  EditingLock first, second;
  EXPECT_TRUE(first.TryTake(grid));
  EXPECT_TRUE(first.TryTake(grid)) << "taken again by its holder";
  const pid_t child = ::fork();
  if (child == 0) {
    EditingLock other;
    ::_exit(other.TryTake(grid) ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "another process took the base being edited";
  EXPECT_FALSE(second.TryTake(grid));
  EXPECT_TRUE(second.TryTake(dir / "c.tab")) << "another base is free";
  first.Release();
  second.Release();
  EXPECT_TRUE(Entries(dir).empty());
  EXPECT_TRUE(second.TryTake(grid));
}

// kelo-cli started with `args`, its outputs into files of `stem` in `dir`.
pid_t StartCli(const std::vector<std::string>& args, const fs::path& dir, const std::string& stem) {
  return testing::StartProgram(KELO_CLI, args, dir / (stem + ".out"), dir / (stem + ".err"));
}

int WaitCli(pid_t child) { return testing::WaitProgram(child); }

// Edits of one base by two programs at once: each lands, or is refused with
// exit 1, never lost; a window holding the base refuses them.
class EditsAtOnce : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    runs = dir / "runs";
    base = runs / "b.tab";
    fs::create_directories(runs);
    std::vector<std::string> objects;
    for (int o = 0; o < kEdits; ++o) objects.push_back("o" + std::to_string(o));
    ASSERT_TRUE(SaveBase(MakeBase(objects, {"velké", "čisté"}, 3), base).ok());
  }
  static constexpr int kEdits = 8;
  fs::path runs, base;
};

TEST_F(EditsAtOnce, EachRenameLandsOrIsRefusedNoneIsLost) {
  std::vector<pid_t> children;
  for (int o = 0; o < kEdits; ++o)
    children.push_back(StartCli({"rename-object", base.string(), "o" + std::to_string(o), "r" + std::to_string(o)}, dir,
                                "e" + std::to_string(o)));
  std::vector<int> codes;
  for (const pid_t child : children) codes.push_back(WaitCli(child));
  const std::string names = ReadBytes(CompanionFileName(base, ".O"));
  int landed = 0;
  for (int o = 0; o < kEdits; ++o) {
    const std::string renamed = "r" + std::to_string(o) + "\r\n", kept = "o" + std::to_string(o) + "\r\n";
    const std::string err = ReadBytes(dir / ("e" + std::to_string(o) + ".err"));
    ASSERT_TRUE(codes[o] == 0 || codes[o] == 1) << o << ": " << codes[o] << " " << err;
    if (codes[o] == 0) {
      ++landed;
      EXPECT_NE(names.find(renamed), std::string::npos) << "rename " << o << " said done and is lost:\n" << names;
    } else {
      EXPECT_NE(names.find(kept), std::string::npos) << names;
      EXPECT_NE(err.find("bázi právě upravuje jiný program"), std::string::npos) << err;
    }
  }
  EXPECT_GT(landed, 0);
  KnowledgeBase opened;
  EXPECT_TRUE(LoadBase(base, opened).ok());
  EXPECT_EQ(opened.ObjectCount(), kEdits);
}

// A kelo-cli command that changes the base: "BASE" stands for the base,
// "IN" for the file an import reads, of the row's extension.
struct HeldEdit {
  const char* label;
  std::vector<std::string> args;
  std::string_view input = {};
};

constexpr std::string_view kRepGridText =
    "ELEMENTS\nAš\nBrno\nEND ELEMENTS\nCONSTRUCTS\nvelké : malé\nEND CONSTRUCTS\nRATINGS\n1 5\nEND RATINGS\n"
    "RANGE\n1 5\nEND RANGE\n";

const HeldEdit kHeldEdits[] = {
    {"RemoveObject", {"remove-object", "BASE", "o1"}},
    {"ImportCsvForced", {"import", "--force", "IN.csv", "BASE"}, "Konstrukt,Opak,Aš,Brno\r\nvelké,malé,10,-20\r\n"},
    {"ImportOpenRepGridForced", {"import", "--force", "IN.txt", "BASE"}, kRepGridText},
};

class WindowHoldsBase : public EditsAtOnce, public ::testing::WithParamInterface<HeldEdit> {
 protected:
  std::vector<std::string> Args() {
    std::vector<std::string> args = GetParam().args;
    for (auto& arg : args) {
      if (arg == "BASE") arg = base.string();
      if (arg.rfind("IN.", 0) == 0) {
        arg = (dir / ("in" + arg.substr(2))).string();
        WriteBytes(arg, std::string(GetParam().input));
      }
    }
    return args;
  }
};

TEST_P(WindowHoldsBase, IsRefusedAndNotWrittenUntilTheWindowLetsGo) {
  const auto files = FilesOfBase(base);
  WriteBytes(files[3], "L\xe9to\r\n100\t100\r\n100\t-100\r\n");
  const auto allFiles = [&] {
    std::string bytes;
    for (const auto& file : files) bytes += ReadBytes(file) + '|';
    return bytes;
  };
  const std::string before = allFiles();
  EditingLock window;
  ASSERT_TRUE(window.TryTake(base));
  EXPECT_EQ(WaitCli(StartCli(Args(), dir, "w")), 1);
  EXPECT_NE(ReadBytes(dir / "w.err").find("je otevřena v okně programu KELO"), std::string::npos)
      << ReadBytes(dir / "w.err");
  EXPECT_EQ(allFiles(), before);
  // Once the window lets it go, the change goes through.
  window.Release();
  EXPECT_EQ(WaitCli(StartCli(Args(), dir, "w")), 0) << ReadBytes(dir / "w.err");
  EXPECT_NE(allFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, WindowHoldsBase, ::testing::ValuesIn(kHeldEdits),
                         [](const auto& info) { return std::string(info.param.label); });

// Reads of the grid with its consultations beside another process removing a
// construct and putting it back, over and over: each read is one set.
TEST_F(EditsAtOnce, ReadsBesideRemoveConstructNeverSeeAMix) {
  const fs::path grid = runs / "b.tab";
  WriteBytes(CompanionFileName(grid, ".kon"), "L\xe9to\r\n100\t100\r\n100\t-100\r\n");
  EditedBase whole, removed;
  ASSERT_TRUE(OpenEditedBase(grid, whole).ok());
  ASSERT_TRUE(OpenEditedBase(grid, removed).ok());
  RemoveConstructWithCompanions(removed.base, removed.consultations, removed.accepted, 0);
  removed.consultationsChanged = true;
  std::set<std::string> outputs;
  for (EditedBase* state : {&removed, &whole}) {
    state->consultationsChanged = true;
    ASSERT_TRUE(SaveEditedBase(*state).ok());
    ASSERT_EQ(WaitCli(StartCli({"recommend", grid.string(), "Léto"}, dir, "r")), 0) << ReadBytes(dir / "r.err");
    outputs.insert(ReadBytes(dir / "r.out"));
  }
  ASSERT_EQ(outputs.size(), 2u);
  const pid_t saver = ::fork();
  if (saver == 0) {
    for (int i = 0;; ++i) {
      EditedBase& state = i % 2 ? whole : removed;
      state.consultationsChanged = true;
      if (!SaveEditedBase(state)) ::_exit(1);
    }
  }
  for (int read = 0; read < 40; ++read) {
    ASSERT_EQ(WaitCli(StartCli({"recommend", grid.string(), "Léto"}, dir, "r")), 0) << ReadBytes(dir / "r.err");
    EXPECT_TRUE(outputs.count(ReadBytes(dir / "r.out"))) << "read " << read << ": " << ReadBytes(dir / "r.out");
  }
  ::kill(saver, SIGKILL);
  ::waitpid(saver, nullptr, 0);
}

}  // namespace
}  // namespace kelo
