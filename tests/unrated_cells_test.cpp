/*
 * Checks that unrated cells survive saving and loading. SaveBase writes the grid with 0 in each
 * unrated cell and a ".nz" file beside it, one construct-tab-object line per hole, and LoadBase
 * reads both back. Further cases: a fully rated save, edits to names, stale or unknown lines that
 * UnratedCellsProblems reports, a line with no tab that stops the load, and the scoring-grid and
 * in-memory byte paths.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"

#include <filesystem>
#include <string>

#include "model/BaseFiles.h"
#include "model/UnratedCells.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

class UnratedCellsTest : public testing::TempFolderTest {
 protected:
  // Brno, Ostrava, Praha; čisté, velké. Praha on velké and Brno on čisté
  // are unrated, Ostrava on velké a rated neutral 0.
  static KnowledgeBase BaseWithHoles() {
    KnowledgeBase base;
    for (const char* name : {"Praha", "Brno", "Ostrava"}) EXPECT_TRUE(base.AddNewObject(name).ok());
    EXPECT_TRUE(base.AddNewConstruct("velké", "malé").ok());
    EXPECT_TRUE(base.AddNewConstruct("čisté", "špinavé").ok());
    // Ostrava is never given a value, so its "velké" cell is rated 0. That is the rated zero the
    // tests tell apart from the holes.
    base.SetValue(100, base.O().IndexOf("Brno"), base.K().IndexOf("velké"));
    base.SetValue(-35, base.O().IndexOf("Praha"), base.K().IndexOf("čisté"));
    base.SetUnrated(base.O().IndexOf("Praha"), base.K().IndexOf("velké"));
    base.SetUnrated(base.O().IndexOf("Brno"), base.K().IndexOf("čisté"));
    return base;
  }
  static const std::string& HolesFile() {
    // Constructs are sorted as in the grid file, and each line ends in CRLF.
    static const std::string bytes = "\xe8ist\xe9\tBrno\r\nvelk\xe9\tPraha\r\n";
    return bytes;
  }
};

TEST_F(UnratedCellsTest, HolesAreListedBesideAGridThatKeepsZeroAndComeBackByteForByte) {
  ASSERT_TRUE(SaveBase(BaseWithHoles(), dir / "m.tab").ok());
  // Rows and columns are sorted, so the columns read Brno, Ostrava, Praha. Both holes are written
  // as 0, so the grid alone cannot show which zeros are unrated.
  EXPECT_EQ(ReadBytes(dir / "m.tab"), "\xe8ist\xe9\t\x9apinav\xe9\t0\t0\t-35\r\nvelk\xe9\tmal\xe9\t100\t0\t0\r\n");
  EXPECT_EQ(ReadBytes(dir / "m.nz"), HolesFile());

  KnowledgeBase read;
  ASSERT_TRUE(LoadBase(dir / "m.tab", read).ok());
  EXPECT_FALSE(read.IsRated(read.O().IndexOf("Praha"), read.K().IndexOf("velké")));
  EXPECT_FALSE(read.IsRated(read.O().IndexOf("Brno"), read.K().IndexOf("čisté")));
  // Ostrava's 0 comes from the grid and has no line in the list, so it stays rated.
  EXPECT_TRUE(read.IsRated(read.O().IndexOf("Ostrava"), read.K().IndexOf("velké")));
  EXPECT_EQ(read.UnratedCount(), 2u);
  EXPECT_EQ(read.Ratings(), BaseWithHoles().Ratings());

  ASSERT_TRUE(SaveBase(read, dir / "n.tab").ok());
  // Saving what was loaded gives identical bytes, so a load-save round trip changes nothing.
  EXPECT_EQ(ReadBytes(dir / "n.tab"), ReadBytes(dir / "m.tab"));
  EXPECT_EQ(ReadBytes(dir / "n.nz"), HolesFile());
}

TEST_F(UnratedCellsTest, ABaseRatedEverywhereKeepsNoListAndDropsAStaleOne) {
  KnowledgeBase base = BaseWithHoles();
  ASSERT_TRUE(SaveBase(base, dir / "m.tab").ok());
  // Rating both holes empties the list. The second save must then delete the ".nz" file that the
  // first save wrote.
  base.SetValue(10, base.O().IndexOf("Praha"), base.K().IndexOf("velké"));
  base.SetValue(-10, base.O().IndexOf("Brno"), base.K().IndexOf("čisté"));
  EXPECT_EQ(base.UnratedCount(), 0u);
  ASSERT_TRUE(SaveBase(base, dir / "m.tab").ok());
  EXPECT_FALSE(fs::exists(dir / "m.nz"));
}

TEST_F(UnratedCellsTest, EditsCarryTheHolesWithTheirNames) {
  KnowledgeBase base = BaseWithHoles();
  ASSERT_TRUE(base.RenameObject(base.O().IndexOf("Praha"), "Zlín").ok());
  ASSERT_TRUE(base.ReplaceConstruct(base.K().IndexOf("čisté"), "aa", "bb").ok());
  base.RemoveObject(base.O().IndexOf("Ostrava"));
  // Cheb is added after the edits and gets no line in the list, so adding an object does not mark
  // its cells unrated.
  ASSERT_TRUE(base.AddNewObject("Cheb").ok());
  ASSERT_TRUE(SaveBase(base, dir / "m.tab").ok());
  // The holes follow the renamed construct and object, and the list is still sorted by construct.
  EXPECT_EQ(ReadBytes(dir / "m.nz"), "aa\tBrno\r\nvelk\xe9\tZl\xedn\r\n");
  KnowledgeBase copy = base;
  EXPECT_EQ(copy.Ratings(), base.Ratings());
  copy.SetValue(0, copy.O().IndexOf("Brno"), copy.K().IndexOf("aa"));
  // Ratings compares whether a cell is rated as well as its value, so setting a hole to 0 makes
  // the copies differ.
  EXPECT_FALSE(copy.Ratings() == base.Ratings()) << "a rated 0 is not an unrated cell";
}

// A listed cell the grid rates (another program wrote it since) or a name
// the base lacks marks nothing when opened; check names each such line.
TEST_F(UnratedCellsTest, StaleLinesMarkNothingAndAreEachReported) {
  ASSERT_TRUE(SaveBase(BaseWithHoles(), dir / "m.tab").ok());
  WriteBytes(dir / "m.nz", "\xe8ist\xe9\tBrno\r\n\xe8ist\xe9\tPraha\r\nkulat\xe9\tBrno\r\nvelk\xe9\tPlze\xf2\r\n");
  KnowledgeBase read;
  ASSERT_TRUE(LoadBase(dir / "m.tab", read).ok());
  EXPECT_EQ(read.UnratedCount(), 1u);
  EXPECT_EQ(read.ConstructValue(read.O().IndexOf("Praha"), read.K().IndexOf("čisté")), -35);

  auto reader = LineReader::Open(dir / "m.nz");
  ASSERT_TRUE(reader.ok());
  const auto problems = UnratedCellsProblems(*reader, dir / "m.nz", read);
  ASSERT_TRUE(problems.ok());
  ASSERT_EQ(problems->size(), 3u);
  const std::string file = (dir / "m.nz").string();
  // The report gives the grid's value for the cell, and it numbers lines from 1.
  EXPECT_EQ((*problems)[0], file + ", řádek 2: hodnocení je v souboru báze -35, nezadané má být 0");
  EXPECT_EQ((*problems)[1], file + ", řádek 3: neznámý konstrukt");
  EXPECT_EQ((*problems)[2], file + ", řádek 4: neznámý objekt");
}

TEST_F(UnratedCellsTest, ALineWithoutItsTabStopsTheOpenNamingTheLine) {
  ASSERT_TRUE(SaveBase(BaseWithHoles(), dir / "m.tab").ok());
  WriteBytes(dir / "m.nz", "\xe8ist\xe9\tBrno\r\nvelk\xe9 Praha\r\n");
  KnowledgeBase read;
  const Status status = LoadBase(dir / "m.tab", read);
  EXPECT_EQ(status.message(),
            (dir / "m.nz").string() + ", řádek 2: očekáván název konstruktu, tabulátor a název objektu");
  // A failed load leaves the target base empty, with no grid loaded without its holes.
  EXPECT_TRUE(read.empty());
}

TEST_F(UnratedCellsTest, TheScoringGridAndTheBytesInMemorySeeTheSameHoles) {
  ASSERT_TRUE(SaveBase(BaseWithHoles(), dir / "m.tab").ok());
  ConstructGrid scoring;
  ASSERT_TRUE(LoadConstructGrid(dir / "m.tab", scoring).ok());
  // The scoring grid is indexed construct first, then object in sorted order, where 1 is Ostrava
  // and 2 is Praha.
  const auto velke = static_cast<std::size_t>(scoring.constructs.IndexOf("velké"));
  EXPECT_FALSE(scoring.ratings.IsRated(velke, 2));  // Praha
  EXPECT_TRUE(scoring.ratings.IsRated(velke, 1));   // Ostrava
  EXPECT_EQ(scoring.ratings.value(velke, 2), 0);

  const auto bytes = BaseToBytes(BaseWithHoles(), dir / "m.tab");
  ASSERT_TRUE(bytes.ok());
  // `unrated` is optional. It is set here because the base has holes, and it holds the same bytes
  // the ".nz" file gets.
  ASSERT_TRUE(bytes->unrated);
  EXPECT_EQ(*bytes->unrated, HolesFile());
  KnowledgeBase fromBytes;
  ASSERT_TRUE(LoadBaseFromBytes(*bytes, fromBytes).ok());
  EXPECT_EQ(fromBytes.Ratings(), BaseWithHoles().Ratings());
}

}  // namespace
}  // namespace kelo
