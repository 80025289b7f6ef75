// The companion files of a base: check reports every one it cannot read, a
// companion linked out of the base's folder is never written through, an
// import makes a base whole, and the names and sizes other tools cannot hold
// are refused with the name that does not fit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"
#include "analysis/Implications.h"
#include "consultation/Consultations.h"
#include "model/BaseFiles.h"
#include "exchange/GridCsv.h"
#include "exchange/GridXlsx.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// One construct with two poles and one rating for each of the two objects in kObjects, with CRLF
// line ends.
constexpr const char* kGrid = "velké\tmalé\t50\t-10\r\n";
constexpr const char* kObjects = "Brno\r\nOstrava\r\n";

// Standard output is discarded; only the exit code and standard error reach the caller.
int Cli(std::vector<std::string> args, std::string& err) {
  std::ostringstream out, errors;
  const int code = RunCli(args, out, errors);
  err = errors.str();
  return code;
}

// A companion suffix paired with a function that puts something at that path which exists but
// cannot be read as a file.
struct Unreadable {
  const char* label;
  const char* suffix;
  void (*make)(const fs::path&);
};

std::ostream& operator<<(std::ostream& os, const Unreadable& u) { return os << u.label; }

class CheckCompanions : public testing::TempFolderTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(CheckCompanions, ACompanionThatCannotBeReadIsAnError) {
  WriteBytes(dir / "b.tab", kGrid);
  WriteBytes(dir / "b.O", kObjects);
  // The path comes from the same CompanionFileName the code uses, so the name expected in the
  // message matches exactly.
  const fs::path companion = CompanionFileName(dir / "b.tab", GetParam().suffix);
  GetParam().make(companion);
  std::string err;
  EXPECT_EQ(Cli({"check", (dir / "b.tab").string()}, err), 1) << err;
  EXPECT_NE(err.find(companion.string()), std::string::npos) << err;
}

// A link that points at its own name forms a loop; a folder stands where a file is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckCompanions,
    ::testing::Values(
        Unreadable{"ConsultationsLinkLoop", ".kon", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
        Unreadable{"ImplicationsLinkLoop", ".imp", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
        Unreadable{"ConsultationsFolder", ".kon", [](const fs::path& p) { fs::create_directory(p); }},
        Unreadable{"ImplicationsFolder", ".imp", [](const fs::path& p) { fs::create_directory(p); }}),
    [](const auto& info) { return std::string(info.param.label); });

class CompanionFiles : public testing::TempFolderTest {
 protected:
  // One object and one construct: the smallest base these tests save.
  KnowledgeBase Base() {
    KnowledgeBase base;
    EXPECT_TRUE(base.AddNewObject("Brno").ok());
    EXPECT_TRUE(base.AddNewConstruct("velké", "malé").ok());
    return base;
  }
};

// The link leads out of the base folder to ../victim.txt. The save must fail, name the link, leave
// the victim intact and write no grid at all.
TEST_F(CompanionFiles, AnObjectFileLinkedOutOfTheFolderIsRefusedNamingTheLink) {
  fs::create_directories(dir / "base");
  WriteBytes(dir / "victim.txt", "keep\n");
  fs::create_symlink("../victim.txt", dir / "base" / "g.O");
  const auto status = SaveBase(Base(), dir / "base" / "g.tab");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find((dir / "base" / "g.O").string()), std::string::npos) << status.message();
  EXPECT_EQ(ReadBytes(dir / "victim.txt"), "keep\n");
  EXPECT_FALSE(fs::exists(dir / "base" / "g.tab"));
  // The forced import, as the probe did it.
  WriteBytes(dir / "in.csv", "Konstrukt,Opačný pól,Brno\r\nvelké,malé,10\r\n");
  std::string err;
  // The forced import is refused with exit code 1 as well, naming the same link.
  EXPECT_EQ(Cli({"import", "--force", (dir / "in.csv").string(), (dir / "base" / "g.tab").string()}, err), 1);
  EXPECT_NE(err.find((dir / "base" / "g.O").string()), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(dir / "victim.txt"), "keep\n");
}

// The implications and consultations files follow the same rule as the
// object names, whichever writer saves them.
TEST_F(CompanionFiles, ImplicationsAndConsultationsLinkedOutOfTheFolderAreRefusedNamingTheLink) {
  fs::create_directories(dir / "base");
  WriteBytes(dir / "victim.txt", "keep\n");
  const fs::path imp = dir / "base" / "g.imp", kon = dir / "base" / "g.kon";
  fs::create_symlink("../victim.txt", imp);
  fs::create_symlink("../victim.txt", kon);
  const auto implications = SaveAcceptedImplications(imp, {"velké\tmalé"});
  const auto consultations = ConsultationTable().SaveConsultations(kon);
  // Both writers are checked in one loop, each status paired with its own link.
  for (const auto& [status, link] : {std::pair{implications, imp}, std::pair{consultations, kon}}) {
    ASSERT_FALSE(status.ok()) << link;
    EXPECT_NE(status.message().find(link.string()), std::string::npos) << status.message();
  }
  EXPECT_EQ(ReadBytes(dir / "victim.txt"), "keep\n");
  // The refused links are left in place rather than replaced.
  EXPECT_TRUE(fs::is_symlink(imp));
  EXPECT_TRUE(fs::is_symlink(kon));
}

// A link that stays inside the folder is followed: names.txt receives the base's one object, and
// g.O remains a link.
TEST_F(CompanionFiles, AnObjectFileLinkedWithinTheFolderIsSavedThrough) {
  WriteBytes(dir / "names.txt", "old\r\n");
  fs::create_symlink("names.txt", dir / "g.O");
  ASSERT_TRUE(SaveBase(Base(), dir / "g.tab").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "g.O"));
  EXPECT_EQ(ReadBytes(dir / "names.txt"), "Brno\r\n");
}

TEST_F(CompanionFiles, ImportRefusesATargetWithAnyCompanionAndForceReplacesThemAll) {
  WriteBytes(dir / "in.csv", "Konstrukt,Opačný pól,Brno\r\nvelké,malé,10\r\n");
  // Each companion is tried alone in a fresh folder, so any one of them is enough to block an
  // import without --force.
  for (const char* suffix : {".O", ".imp", ".kon"}) {
    SCOPED_TRACE(suffix);
    fs::remove_all(dir / "t");
    fs::create_directories(dir / "t");
    const fs::path companion = CompanionFileName(dir / "t" / "n.tab", suffix);
    WriteBytes(companion, "stale\r\n");
    std::string err;
    EXPECT_EQ(Cli({"import", (dir / "in.csv").string(), (dir / "t" / "n.tab").string()}, err), 1);
    EXPECT_NE(err.find(companion.string()), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "t" / "n.tab"));
    EXPECT_EQ(ReadBytes(companion), "stale\r\n");
  }
  WriteBytes(dir / "t" / "n.tab", kGrid);
  WriteBytes(dir / "t" / "n.O", kObjects);
  WriteBytes(dir / "t" / "n.imp", "stale\r\n");
  std::string err;
  ASSERT_EQ(Cli({"import", "--force", (dir / "in.csv").string(), (dir / "t" / "n.tab").string()}, err), 0) << err;
  // The grid holds the CSV's rating of 10 and is written in Windows-1250, one byte per accented
  // letter.
  EXPECT_EQ(ReadBytes(dir / "t" / "n.tab"), "velk\xE9\tmal\xE9\t10\r\n");
  EXPECT_FALSE(fs::exists(dir / "t" / "n.imp"));
  EXPECT_FALSE(fs::exists(dir / "t" / "n.kon"));
  // Exactly two entries remain, n.tab and n.O: the stale .imp is gone and no .kon is created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "t"), fs::directory_iterator()), 2);
}

TEST_F(CompanionFiles, GridFileNamesUpToTheLimitAreSavedAndOpened) {
  // Full names from 230 to 255 characters, ".tab" included. Each is saved twice, so overwriting an
  // existing base is covered too.
  for (std::size_t length = 230; length <= 255; ++length) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'x') + ".tab";
    ASSERT_TRUE(SaveBase(Base(), dir / name).ok());
    ASSERT_TRUE(SaveBase(Base(), dir / name).ok());
    KnowledgeBase opened;
    ASSERT_TRUE(LoadBase(dir / name, opened).ok());
    EXPECT_EQ(opened.O().name(0), "Brno");
  }
}

TEST_F(CompanionFiles, AnExcelExportRefusesANameExcelCannotHoldAndNamesIt) {
  struct Case {
    const char* what;
    bool object;
  };
  for (const Case c : {Case{"Název objektu", true}, Case{"Název konstruktu", false}}) {
    SCOPED_TRACE(c.what);
    KnowledgeBase base;
    std::string longName = "dlouhý ";
    while (longName.size() < 40000) longName += "název ";
    ASSERT_TRUE(base.AddNewObject(c.object ? longName : "Brno").ok());
    ASSERT_TRUE(base.AddNewConstruct(c.object ? "velké" : longName, "malé").ok());
    const auto status = ExportGridXlsx(base, dir / "g.xlsx");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.what), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("32767"), std::string::npos) << status.message();
    // A refused export must not leave a partial .xlsx behind.
    EXPECT_FALSE(fs::exists(dir / "g.xlsx"));
  }
}

TEST_F(CompanionFiles, ACsvInAnyOrderImportsAsTheSameSortedBase) {
  std::string ascending = "Konstrukt,Opačný pól", descending = ascending;
  constexpr int n = 500;
  for (int o = 0; o < n; ++o) ascending += ",o" + std::to_string(1000 + o);
  for (int o = n - 1; o >= 0; --o) descending += ",o" + std::to_string(1000 + o);
  // Constructs are given in the order 2, 0, 1, so rows are sorted as well as columns, as the check
  // that name(0) is "k0" shows.
  for (int k : {2, 0, 1}) {
    ascending += "\r\nk" + std::to_string(k) + ",ne";
    descending += "\r\nk" + std::to_string(k) + ",ne";
    // (o * 7 + k) % 201 - 100 stays within -100..100; for example o = 0 and k = 2 give -98.
    for (int o = 0; o < n; ++o) ascending += "," + std::to_string((o * 7 + k) % 201 - 100);
    for (int o = n - 1; o >= 0; --o) descending += "," + std::to_string((o * 7 + k) % 201 - 100);
  }
  auto a = GridFromCsv(ascending, "a.csv");
  auto d = GridFromCsv(descending, "d.csv");
  ASSERT_TRUE(a.ok() && d.ok());
  EXPECT_EQ(GridToCsv(*a), GridToCsv(*d));
  EXPECT_EQ(d->K().name(0), "k0");
  EXPECT_EQ(d->O().name(0), "o1000");
  for (int o = 0; o < n; ++o)
    for (int k = 0; k < 3; ++k) {
      // At sorted positions, both the construct view and the object view of d return the value
      // computed for object o.
      ASSERT_EQ(d->ConstructValue(o, k), (o * 7 + k) % 201 - 100);
      ASSERT_EQ(d->ObjectValue(o, k), d->ConstructValue(o, k));
    }
}

}  // namespace
}  // namespace kelo
