// Every writer of the knowledge base's files, with every step of the file
// system seam failed in turn, on a real read-only folder and on a full disk:
// the files on disk are the old ones or the new ones byte for byte, never a
// mix; the caller gets a message naming the file; the knowledge base and the
// consultation table in memory do not change.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FailingFileSystem.h"
#include "ScratchMount.h"
#include "TempFolder.h"
#include "analysis/Implications.h"
#include "consultation/Consultations.h"
#include "exchange/GridExport.h"
#include "foundation/Cp1250.h"
#include "model/BaseFiles.h"
#ifdef KELO_REPORT_PDF
#include "ReportPdf.h"
#endif

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchMount;
using testing::Step;
using testing::StepName;
using testing::WriteBytes;

// The real file system, recording each step it is asked for; the call with
// index `failAt` (from 0, counted over all steps) fails.
class SequenceFailingFileSystem final : public FileSystem {
 public:
  explicit SequenceFailingFileSystem(int failAt = -1) : failAt_(failAt) {}

  Result<TemporaryFile> CreateTemporary(const fs::path& folder, std::string_view prefix,
                                        std::optional<fs::perms> permissions) override {
    if (Fails(Step::kCreate)) return Status::Error("Input/output error");
    auto file = FileSystem::CreateTemporary(folder, prefix, permissions);
    if (file) ++opened;
    return file;
  }
  Status Write(const TemporaryFile& file, std::string_view bytes) override {
    if (Fails(Step::kWrite)) return Status::Error("Input/output error");
    return FileSystem::Write(file, bytes);
  }
  Status Sync(const TemporaryFile& file) override {
    if (Fails(Step::kSync)) return Status::Error("Input/output error");
    return FileSystem::Sync(file);
  }
  Status Close(TemporaryFile& file) override {
    if (file.descriptor >= 0) ++closed;
    const auto status = FileSystem::Close(file);
    if (Fails(Step::kClose)) return Status::Error("Input/output error");
    return status;
  }
  Result<fs::path> LinkBeside(const fs::path& existing, std::string_view prefix) override {
    if (Fails(Step::kLink)) return Status::Error("Input/output error");
    return FileSystem::LinkBeside(existing, prefix);
  }
  Status Rename(const fs::path& from, const fs::path& to) override {
    if (Fails(Step::kRename)) return Status::Error("Input/output error");
    return FileSystem::Rename(from, to);
  }
  Status SyncFolder(const fs::path& folder) override {
    if (Fails(Step::kSyncFolder)) return Status::Error("Input/output error");
    return FileSystem::SyncFolder(folder);
  }

  std::vector<Step> steps;
  int opened = 0, closed = 0;

 private:
  bool Fails(Step step) {
    steps.push_back(step);
    return static_cast<int>(steps.size()) - 1 == failAt_;
  }
  int failAt_;
};

// What a writer works on: the open base, its consultation table, the folder.
struct Scene {
  fs::path dir;
  KnowledgeBase base;
  ConsultationTable table;
  fs::path Grid() const { return dir / "b.tab"; }
  fs::path Consultations() const { return dir / "b.kon"; }
  std::vector<std::string> accepted{"Když velké, tedy čisté, a když špinavé, tedy malé.",
                                    "Když žluté, tedy malé, a když velké, tedy modré."};
};

struct Writer {
  const char* label;
  std::vector<std::string> files;                         // the files it may change, in the folder
  std::function<Status(Scene&, FileSystem&)> write;        // the write as the program does it
  bool sameBytesEachTime = true;                           // false: a PDF holds the time it was made
};

std::ostream& operator<<(std::ostream& os, const Writer& w) { return os << w.label; }

// The files are in Windows-1250, as the program writes them.
constexpr const char* kOldGrid = "\xe8ist\xe9\t\x9apinav\xe9\t50\t-10\r\nvelk\xe9\tmal\xe9\t0\t100\r\n\x9elut\xe9\tmodr\xe9\t20\t30\r\n";
constexpr const char* kOldObjects = "Brno\r\nOstrava\r\n";
constexpr const char* kOldImplications = "Kdy\x9e velk\xe9, tedy \xe8ist\xe9, a kdy\x9e \x9apinav\xe9, tedy mal\xe9.\r\n";
constexpr const char* kOldConsultations = "L\xe9to\r\n100\t50\t0\r\n10\t-20\t30\r\nZima\r\n0\t0\t100\r\n-5\t5\t0\r\n";

// The previous files on disk, and the base and table read from them.
void Prepare(Scene& scene) {
  WriteBytes(scene.Grid(), kOldGrid);
  WriteBytes(scene.dir / "b.O", kOldObjects);
  WriteBytes(scene.Consultations(), kOldConsultations);
  WriteBytes(scene.dir / "b.imp", EncodeCp1250(kOldImplications).value());
  WriteBytes(scene.dir / "b.pdf", "%PDF-1.4 the previous report\n");
  ASSERT_TRUE(LoadBase(scene.Grid(), scene.base).ok());
  ASSERT_TRUE(scene.table.LoadConsultations(scene.Consultations(), 3).ok());
  // The user's change not yet saved.
  ASSERT_TRUE(scene.base.AddNewObject("Zlín").ok());
  scene.base.SetValue(-70, scene.base.O().IndexOf("Zlín"), 0);
  scene.table.FindOrAddConsultation("Jaro");
  scene.table.SetWishedValue(1, 60);
}

const Writer kWriters[] = {
    {"SaveBase", {"b.tab", "b.O"}, [](Scene& s, FileSystem& f) { return SaveBase(s.base, s.Grid(), f); }},
    {"SaveBaseFirstTime",
     {"n.tab", "n.O"},
     [](Scene& s, FileSystem& f) { return SaveBase(s.base, s.dir / "n.tab", f); }},
    {"SaveConsultations",
     {"b.kon"},
     [](Scene& s, FileSystem& f) { return s.table.SaveConsultations(s.Consultations(), f); }},
    {"InsertConstructIntoConsultations",
     {"b.kon"},
     [](Scene& s, FileSystem& f) { return InsertConstructIntoConsultations(s.Consultations(), 1, 4, f); }},
    {"MoveConstructInConsultations",
     {"b.kon"},
     [](Scene& s, FileSystem& f) { return MoveConstructInConsultations(s.Consultations(), 0, 2, 3, f); }},
    {"RemoveConstructFromConsultations",
     {"b.kon"},
     [](Scene& s, FileSystem& f) { return RemoveConstructFromConsultations(s.Consultations(), 1, 3, f); }},
    {"ExportRepGridText", {"b.txt"}, [](Scene& s, FileSystem& f) { return ExportGrid(s.base, s.dir / "b.txt", "b", ',', f); }},
    {"ExportGridSuiteXml", {"b.xml"}, [](Scene& s, FileSystem& f) { return ExportGrid(s.base, s.dir / "b.xml", "b", ',', f); }},
    {"ExportGridCsvSemicolon",
     {"b.csv"},
     [](Scene& s, FileSystem& f) { return ExportGrid(s.base, s.dir / "b.csv", "b", ';', f); }},
    {"SaveAcceptedImplications",
     {"b.imp"},
     [](Scene& s, FileSystem& f) { return SaveAcceptedImplications(s.dir / "b.imp", s.accepted, f); }},
#ifdef KELO_REPORT_PDF
    {"WriteReportPdf",
     {"b.pdf"},
     [](Scene& s, FileSystem& f) {
       ReportContent report;
       report.name = "Léto";
       report.entries.push_back({100, -20, "-20", "velké", "malé"});
       report.lists[0] = {"Brno"};
       report.lists[2] = {"Ostrava", "Zlín"};
       return ui::WriteReportPdf(report, s.dir / "b.pdf", f);
     },
     false},
#endif
};

std::string Describe(const Scene& scene) {
  std::string text;
  for (int o = 0; o < scene.base.O().size(); ++o) text += "O " + scene.base.O().name(o) + '\n';
  for (int k = 0; k < scene.base.K().size(); ++k) {
    text += "K " + scene.base.K().name(k) + ' ' + scene.base.K()[k].Opposite;
    for (int o = 0; o < scene.base.O().size(); ++o) text += ' ' + std::to_string(scene.base.ConstructValue(o, k));
    text += '\n';
  }
  for (const auto& c : scene.table.consultations()) {
    text += "C " + c.Name;
    for (const auto& w : c.Weights) text += ' ' + w;
    for (const auto& p : c.Profile) text += ' ' + p;
    text += '\n';
  }
  for (const auto& a : scene.accepted) text += "I " + a + '\n';
  return text + std::to_string(scene.table.Current());
}

// Every file in the folder with its bytes ("" for a missing one).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

std::string Names(const std::map<std::string, std::string>& files) {
  std::string names;
  for (const auto& [name, bytes] : files) names += name + ' ';
  return names;
}

class FailedWrites : public testing::TempFolderTest, public ::testing::WithParamInterface<Writer> {
 protected:
  // A fresh folder holding the previous files, and the scene over it.
  std::unique_ptr<Scene> FreshScene(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto scene = std::make_unique<Scene>();
    scene->dir = folder;
    Prepare(*scene);
    return scene;
  }

  // The message names one of the writer's files.
  static bool NamesAFile(const Writer& writer, const Scene& scene, const std::string& message) {
    for (const auto& name : writer.files)
      if (message.find("Cannot create file " + (scene.dir / name).string()) != std::string::npos) return true;
    return false;
  }
};

TEST_P(FailedWrites, EachStepOfTheSeamFailedInTurnLeavesOldOrNewFilesNeverAMix) {
  const Writer& writer = GetParam();
  // A write that succeeds shows the steps and the new files.
  auto scene = FreshScene(dir / "w");
  const auto oldFiles = Snapshot(scene->dir);
  const auto memory = Describe(*scene);
  SequenceFailingFileSystem recording;
  ASSERT_TRUE(writer.write(*scene, recording).ok());
  const auto newFiles = Snapshot(scene->dir);
  ASSERT_NE(oldFiles, newFiles);
  ASSERT_GE(recording.steps.size(), 4u);

  for (std::size_t i = 0; i < recording.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + StepName(recording.steps[i]));
    scene = FreshScene(dir / "w");
    SequenceFailingFileSystem failing(static_cast<int>(i));
    const auto status = writer.write(*scene, failing);
    EXPECT_EQ(failing.opened, failing.closed) << "descriptor left open";
    EXPECT_EQ(Describe(*scene), memory) << "the base or the table in memory changed";
    const auto files = Snapshot(scene->dir);
    if (status.ok()) {
      // Only a failed hard link has a way around it: the previous file is copied.
      EXPECT_EQ(recording.steps[i], Step::kLink);
      if (writer.sameBytesEachTime) {
        EXPECT_EQ(files, newFiles) << Names(files);
      } else {
        // A new report: a whole PDF, not the previous one.
        for (const auto& name : writer.files) {
          const std::string& bytes = files.at(name);
          EXPECT_NE(bytes, oldFiles.at(name)) << name;
          EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << name;
          EXPECT_NE(bytes.find("%%EOF", bytes.size() > 16 ? bytes.size() - 16 : 0), std::string::npos) << name;
        }
      }
    } else {
      EXPECT_TRUE(NamesAFile(writer, *scene, status.message())) << status.message();
      EXPECT_NE(status.message().find("Input/output error"), std::string::npos) << status.message();
      EXPECT_EQ(files, oldFiles) << Names(files);
    }
  }
}

// Fills the file system holding `folder` until no byte is left.
void FillUp(const fs::path& folder) {
  const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

TEST_P(FailedWrites, AFullDiskLeavesTheOldFilesAndSaysWhy) {
  const Writer& writer = GetParam();
  ScratchMount mount(dir / "full", "size=256k,mode=0700");
  if (!mount.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << mount.error() << "), so no full disk";
  auto scene = FreshScene(dir / "full" / "w");
  const auto oldFiles = Snapshot(scene->dir);
  const auto memory = Describe(*scene);
  FillUp(dir / "full");
  const auto status = writer.write(*scene, RealFileSystem());
  fs::remove(dir / "full" / "filler");
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(NamesAFile(writer, *scene, status.message())) << status.message();
  EXPECT_NE(status.message().find(std::strerror(ENOSPC)), std::string::npos) << status.message();
  EXPECT_EQ(Snapshot(scene->dir), oldFiles);
  EXPECT_EQ(Describe(*scene), memory);
}

TEST_P(FailedWrites, AReadOnlyFolderLeavesTheOldFilesAndSaysWhy) {
  const Writer& writer = GetParam();
  ScratchMount mount(dir / "ro", "size=1m,mode=0700");
  std::unique_ptr<Scene> scene;
  if (mount.mounted()) {
    scene = FreshScene(dir / "ro" / "w");
    ASSERT_TRUE(mount.MakeReadOnly()) << std::strerror(errno);
  } else if (::geteuid() != 0) {
    // Without root, the folder's permission bits are enough.
    scene = FreshScene(dir / "ro" / "w");
    fs::permissions(scene->dir, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << "root ignores permission bits and no tmpfs can be mounted here (" << mount.error() << ")";
  }
  const auto oldFiles = Snapshot(scene->dir);
  const auto memory = Describe(*scene);
  const auto status = writer.write(*scene, RealFileSystem());
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(NamesAFile(writer, *scene, status.message())) << status.message();
  EXPECT_EQ(Snapshot(scene->dir), oldFiles);
  EXPECT_EQ(Describe(*scene), memory);
  if (!mount.mounted()) fs::permissions(scene->dir, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FailedWrites, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelo
