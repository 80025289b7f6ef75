/*
 * Tests loading and saving a knowledge base as a pair of files: a tab-separated grid file with one
 * line per construct (name, opposite, then one rating per object) and an object-name file beside
 * it. Each test writes raw bytes into the fixture's temporary folder and calls LoadBase, SaveBase,
 * LoadConstructGrid or LoadBaseFromBytes, or the lower-level LineReader and ReadTextLines. It then
 * compares the results value by value or byte for byte. Several suites check that ObjectValue and
 * ConstructValue agree and that rating texts kept as read, such as "+5" or "007", survive a save.
 * Others inject failures through FailingFileSystem to check that a save leaves only the old pair
 * or the new pair on disk.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FailingFileSystem.h"
#include "foundation/TextFile.h"
#include "model/BaseFiles.h"
#include "model/RatingTexts.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadBytes;
using testing::WriteBytes;

// Fixture on TempFolderTest; its dir member is the folder each test writes into. SmallBase gives a
// fresh base, built the same way each time, for the save tests.
class BaseFilesTest : public testing::TempFolderTest {
 protected:
  // Three objects, two constructs, distinct ratings.
  static KnowledgeBase SmallBase() {
    KnowledgeBase base;
    // EXPECT rather than ASSERT: a gtest ASSERT can only be used in a function returning void, and
    // this helper returns the base.
    for (const char* name : {"Praha", "Brno", "Ostrava"}) EXPECT_TRUE(base.AddNewObject(name).ok());
    EXPECT_TRUE(base.AddNewConstruct("velké", "malé").ok());
    EXPECT_TRUE(base.AddNewConstruct("čisté", "špinavé").ok());
    // SetValue takes the rating, then an index from O(), then one from K(). Only two cells get
    // non-zero ratings, so the other four cells appear as 0 fields in the saved lines below.
    base.SetValue(100, base.O().IndexOf("Brno"), base.K().IndexOf("velké"));
    base.SetValue(-35, base.O().IndexOf("Praha"), base.K().IndexOf("čisté"));
    return base;
  }
};

// The saved order is the base's list order, not insertion order. Praha was added first but its
// column is written last, so the velké line reads 100 for Brno, then 0 for Ostrava and Praha.
TEST_F(BaseFilesTest, SaveWritesConstructLinesAndObjectNamesInListOrderWithCrLf) {
  // The object-name file's path comes from the grid path by replacing the last extension, so
  // města.tab yields města.O in the same folder.
  ASSERT_TRUE(SaveBase(SmallBase(), dir / "města.tab").ok());
  // Brno, Ostrava, Praha; čisté, velké. Windows-1250: č = E8, é = E9, š = 9A.
  EXPECT_EQ(ReadBytes(dir / "města.tab"),
            "\xe8ist\xe9\t\x9apinav\xe9\t0\t0\t-35\r\n"
            "velk\xe9\tmal\xe9\t100\t0\t0\r\n");
  EXPECT_EQ(ReadBytes(dir / "města.O"), "Brno\r\nOstrava\r\nPraha\r\n");
}

// Every operation on a base opened with forms kept as read: after each, the
// object side and the construct side show the same text for every rating,
// and every text is the one a plain model of the grid (texts by names)
// expects; saved and opened again, the files hold exactly those texts.
struct GridOperation {
  // Also used as the generated test name, so it must be a valid gtest name with no spaces.
  const char* name;
  // Changes the loaded base; it may ASSERT because the lambda returns void.
  std::function<void(KnowledgeBase&)> apply;
  // The same change on the model: construct name -> object name -> text.
  std::function<void(std::map<std::string, std::map<std::string, std::string>>&)> expect;
};

// Each parameter applies one operation to the grid loaded in the test below.
class BothViews : public testing::TempFolderTest, public ::testing::WithParamInterface<GridOperation> {};

using TextModel = std::map<std::string, std::map<std::string, std::string>>;

// Builds the model from K() entries only, keyed by names instead of indexes. Operations that
// re-sort entries, such as renames that move an entry to the front or the end, can then be checked
// without tracking index shifts.
TextModel ModelOf(const KnowledgeBase& base) {
  TextModel model;
  for (int k = 0; k < base.K().size(); ++k)
    for (int o = 0; o < base.O().size(); ++o) model[base.K().name(k)][base.O().name(o)] = base.K()[k].Values.text(o);
  return model;
}

// The shape checks use ASSERT so that the per-cell loop below never indexes past a short Values
// list. Each cell must then give the same text from both sides, the same number from ObjectValue
// and ConstructValue, and that number must be what ParseRating makes of the text.
void ExpectViewsAgree(const KnowledgeBase& base) {
  ASSERT_EQ(base.Ratings().rows(), static_cast<std::size_t>(base.K().size()));
  ASSERT_EQ(base.Ratings().columns(), static_cast<std::size_t>(base.O().size()));
  for (int k = 0; k < base.K().size(); ++k) ASSERT_EQ(base.K()[k].Values.size(), static_cast<std::size_t>(base.O().size()));
  for (int o = 0; o < base.O().size(); ++o) {
    ASSERT_EQ(base.O()[o].Values.size(), static_cast<std::size_t>(base.K().size()));
    for (int k = 0; k < base.K().size(); ++k) {
      EXPECT_EQ(base.O()[o].Values.text(k), base.K()[k].Values.text(o)) << "o=" << o << " k=" << k;
      EXPECT_EQ(base.ObjectValue(o, k), base.ConstructValue(o, k)) << "o=" << o << " k=" << k;
      // ParseRating's result is dereferenced, so every stored text has to parse.
      EXPECT_EQ(base.ObjectValue(o, k), *ParseRating(base.K()[k].Values.text(o)));
    }
  }
}

// Loads a grid holding odd forms, applies the operation to the base and the same change to the
// model, and compares them. It then saves, reloads and saves again to show that the save and the
// load preserve all the texts.
TEST_P(BothViews, AgreeAfterTheOperationAndSaveWhatTheyShow) {
  // Values kept aside on every side of the moves: "+5", "007", "-0", one
  // beyond a byte and one beyond the plain range.
  const std::string grid = "alfa\tnealfa\t+5\t007\t-0\t1\r\n"
                           "beta\tnebeta\t100\t-100\t1000\t-2000000000\r\n"
                           "gama\tnegama\t1\t2\t3\t+0004\r\n";
  WriteBytes(dir / "g.tab", grid);
  WriteBytes(dir / "g.O", "A\r\nB\r\nC\r\nD\r\n");
  KnowledgeBase base;
  // LoadBase finds g.O beside g.tab by name; the four object lines A to D match the four ratings
  // on each line.
  ASSERT_TRUE(LoadBase(dir / "g.tab", base).ok());
  ExpectViewsAgree(base);
  TextModel model = ModelOf(base);
  // B is the second object, so this is alfa's second field, kept as "007" and not rewritten as
  // "7".
  EXPECT_EQ(model["alfa"]["B"], "007");
  GetParam().apply(base);
  GetParam().expect(model);
  ExpectViewsAgree(base);
  // The base's texts after the operation must equal the model's. This catches texts that stay at
  // their old index after entries are re-sorted.
  EXPECT_EQ(ModelOf(base), model);
  ASSERT_TRUE(SaveBase(base, dir / "h.tab").ok());
  KnowledgeBase read;
  ASSERT_TRUE(LoadBase(dir / "h.tab", read).ok());
  ExpectViewsAgree(read);
  EXPECT_EQ(ModelOf(read), model);
  // The second save starts from a reloaded base, so its bytes match the first save only if loading
  // keeps every text the first save wrote.
  ASSERT_TRUE(SaveBase(read, dir / "i.tab").ok());
  EXPECT_EQ(ReadBytes(dir / "i.tab"), ReadBytes(dir / "h.tab"));
}

// Uses each operation's name as the test-name suffix.
std::string NameOf(const ::testing::TestParamInfo<GridOperation>& info) { return info.param.name; }

// Applies f to each construct's object-to-text map. This is the model side of adding, renaming or
// removing an object, which touches every line.
void ForEachConstruct(TextModel& model, const std::function<void(std::map<std::string, std::string>&)>& f) {
  for (auto& [construct, texts] : model) f(texts);
}

// Each row pairs a change to the base with the matching change to the name-keyed model; cells
// created by an add are expected to hold the text "0".
INSTANTIATE_TEST_SUITE_P(
    Operations, BothViews,
    ::testing::Values(
        GridOperation{"Nothing", [](KnowledgeBase&) {}, [](TextModel&) {}},
        GridOperation{"SetAKeptText",
                      [](KnowledgeBase& b) { b.SetValue(-7, b.O().IndexOf("A"), b.K().IndexOf("alfa")); },
                      [](TextModel& m) { m["alfa"]["A"] = "-7"; }},
        GridOperation{"SetBeyondAByte",
                      [](KnowledgeBase& b) { b.SetValue(300, b.O().IndexOf("C"), b.K().IndexOf("gama")); },
                      [](TextModel& m) { m["gama"]["C"] = "300"; }},
        GridOperation{"SetBackIntoAByte",
                      [](KnowledgeBase& b) { b.SetValue(9, b.O().IndexOf("D"), b.K().IndexOf("beta")); },
                      [](TextModel& m) { m["beta"]["D"] = "9"; }},
        GridOperation{"AddObjectBetween", [](KnowledgeBase& b) { ASSERT_TRUE(b.AddNewObject("Bb").ok()); },
                      [](TextModel& m) { ForEachConstruct(m, [](auto& t) { t["Bb"] = "0"; }); }},
        GridOperation{"AddConstructBetween", [](KnowledgeBase& b) { ASSERT_TRUE(b.AddNewConstruct("delta", "x").ok()); },
                      [](TextModel& m) {
                        // The model has no "delta" map yet, so ForEachConstruct could not reach
                        // it; the four objects are listed here.
                        for (const char* o : {"A", "B", "C", "D"}) m["delta"][o] = "0";
                      }},
        GridOperation{"RenameObjectToTheEnd",
                      [](KnowledgeBase& b) { ASSERT_TRUE(b.RenameObject(b.O().IndexOf("A"), "Z").ok()); },
                      [](TextModel& m) {
                        // Renaming A to Z moves the object from the first sorted position to the
                        // last, so each line's fields are reordered while each text stays with its
                        // object.
                        ForEachConstruct(m, [](auto& t) {
                          t["Z"] = t["A"];
                          t.erase("A");
                        });
                      }},
        GridOperation{"RenameObjectToTheFront",
                      [](KnowledgeBase& b) { ASSERT_TRUE(b.RenameObject(b.O().IndexOf("D"), "0").ok()); },
                      [](TextModel& m) {
                        // The test name expects "0" to sort before "A", which moves D's column
                        // from the end to the front.
                        ForEachConstruct(m, [](auto& t) {
                          t["0"] = t["D"];
                          t.erase("D");
                        });
                      }},
        GridOperation{"RemoveObjectWithKeptTexts", [](KnowledgeBase& b) { b.RemoveObject(b.O().IndexOf("B")); },
                      [](TextModel& m) { ForEachConstruct(m, [](auto& t) { t.erase("B"); }); }},
        GridOperation{"ReplaceConstructToTheEnd",
                      [](KnowledgeBase& b) { ASSERT_TRUE(b.ReplaceConstruct(b.K().IndexOf("alfa"), "omega", "y").ok()); },
                      [](TextModel& m) {
                        // The texts go with the replaced line under its new name; the new opposite
                        // "y" is not part of the model.
                        m["omega"] = m["alfa"];
                        m.erase("alfa");
                      }},
        GridOperation{"ReplaceConstructToTheFront",
                      [](KnowledgeBase& b) { ASSERT_TRUE(b.ReplaceConstruct(b.K().IndexOf("gama"), "a", "y").ok()); },
                      [](TextModel& m) {
                        m["a"] = m["gama"];
                        m.erase("gama");
                      }},
        GridOperation{"RemoveConstructWithKeptTexts", [](KnowledgeBase& b) { b.RemoveConstruct(b.K().IndexOf("beta")); },
                      [](TextModel& m) { m.erase("beta"); }},
        GridOperation{"CopiedAndChanged",
                      [](KnowledgeBase& b) {
                        // The copy is changed, assigned back and then cleared, so b must hold the
                        // copy's state independently of the copy itself. SetValue(1, 0, 0) changes
                        // a cell of object 0, which RemoveObject(0) then drops, so only A's
                        // removal reaches the model.
                        KnowledgeBase copy = b;
                        copy.SetValue(1, 0, 0);
                        copy.RemoveObject(0);
                        b = copy;
                        copy.Clear();
                      },
                      [](TextModel& m) { ForEachConstruct(m, [](auto& t) { t.erase("A"); }); }},
        GridOperation{"Moved",
                      [](KnowledgeBase& b) {
                        // b is used again only after being assigned from moved, which makes its
                        // moved-from state irrelevant.
                        KnowledgeBase moved = std::move(b);
                        ASSERT_TRUE(moved.AddNewObject("E").ok());
                        b = std::move(moved);
                      },
                      [](TextModel& m) { ForEachConstruct(m, [](auto& t) { t["E"] = "0"; }); }}),
    NameOf);

// With no constructs there are no grid lines, so the grid file is empty. The object-name file is
// still written, with the one name.
TEST_F(BaseFilesTest, ABaseWithoutConstructsSavesAnEmptyGridFile) {
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("a").ok());
  ASSERT_TRUE(SaveBase(base, dir / "b.tab").ok());
  EXPECT_EQ(ReadBytes(dir / "b.tab"), "");
  EXPECT_EQ(ReadBytes(dir / "b.O"), "a\r\n");
}

// With no objects, each line holds only its name and its opposite. The first object added gets a 0
// on every construct, and the save writes the lines in sorted order.
TEST_F(BaseFilesTest, ConstructsOutOfOrderWithoutObjectsOpenSortedAndTakeAFirstObject) {
  WriteBytes(dir / "n.tab", "zima\tleto\r\njaro\tpodzim\r\n");
  // An empty object-name file means zero objects, which matches the rating-less lines.
  WriteBytes(dir / "n.O", "");
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "n.tab", base).ok());
  ASSERT_EQ(base.K().size(), 2);
  EXPECT_EQ(base.K().name(0), "jaro");
  ASSERT_TRUE(base.AddNewObject("Brno").ok());
  // Object 0 is Brno and construct 1 is zima after sorting, so the saved zima line ends in 40 and
  // the jaro line ends in 0.
  base.SetValue(40, 0, 1);
  EXPECT_EQ(base.ConstructValue(0, 0), 0);
  EXPECT_EQ(base.ObjectValue(0, 1), 40);
  ASSERT_TRUE(SaveBase(base, dir / "n.tab").ok());
  EXPECT_EQ(ReadBytes(dir / "n.tab"), "jaro\tpodzim\t0\r\nzima\tleto\t40\r\n");
}

// The fields keep forms such as "+5", "007" and "-0"; beta's opposite is empty, and both files end
// with a name in non-ASCII bytes. Both files are already in the base's list order, so an unchanged
// save must reproduce them exactly.
TEST_F(BaseFilesTest, OpenAndSaveUnchangedIsByteIdenticalIncludingValuesKeptAsRead) {
  const std::string grid = "alfa\tnealfa\t+5\t007\t-0\r\nbeta\t\t100\t-100\t0\r\n\xe8\xe1p\tne\t1\t2\t3\r\n";
  const std::string objects = "A\r\nb\r\n\x8a\xe9" "f\r\n";
  WriteBytes(dir / "x.y.tab", grid);
  WriteBytes(dir / "x.y.O", objects);
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "x.y.tab", base).ok());
  // The text "+5" is read as the number 5.
  EXPECT_EQ(base.ObjectValue(0, 0), 5);
  // One rating, one text, whichever side reads it.
  EXPECT_EQ(base.O()[0].Values.text(0), "+5");
  EXPECT_EQ(base.K()[0].Values.text(0), "+5");
  // Both files are removed before the save, so a matching result shows the bytes were rebuilt from
  // the base, not left in place.
  fs::remove(dir / "x.y.tab");
  fs::remove(dir / "x.y.O");
  ASSERT_TRUE(SaveBase(base, dir / "x.y.tab").ok());
  EXPECT_EQ(ReadBytes(dir / "x.y.tab"), grid);
  EXPECT_EQ(ReadBytes(dir / "x.y.O"), objects);
}

// The files are written by SaveBase from SmallBase and then read back, so the values checked below
// are those set in SmallBase.
TEST_F(BaseFilesTest, OpenBuildsTheObjectCopyFromTheConstructLines) {
  ASSERT_TRUE(SaveBase(SmallBase(), dir / "m.tab").ok());
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "m.tab", base).ok());
  ASSERT_EQ(base.O().size(), 3);
  ASSERT_EQ(base.K().size(), 2);
  // Praha sorts last of the three objects; velké is the second construct, so its opposite is malé.
  EXPECT_EQ(base.O().name(2), "Praha");
  EXPECT_EQ(base.K()[1].Opposite, "malé");
  // Object 0 is Brno and construct 1 is velké, giving 100; object 2 on construct 0 is Praha on
  // čisté, giving -35.
  EXPECT_EQ(base.ObjectValue(0, 1), 100);
  EXPECT_EQ(base.ObjectValue(2, 0), -35);
  for (int o = 0; o < 3; ++o)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(base.ObjectValue(o, k), base.ConstructValue(o, k));
}

TEST_F(BaseFilesTest, LinesMayEndInCrLfOrCrOrLfOrNothingAndReadingStopsAtNul) {
  // The last grid uses the s suffix so the std::string keeps its embedded zero byte; a plain
  // literal would end at it. The bytes after the NUL must not be read as a third line.
  for (const std::string& grid : {std::string("k\tnek\t1\t2\r\nl\tnel\t3\t4"), std::string("k\tnek\t1\t2\nl\tnel\t3\t4\n"),
                                  std::string("k\tnek\t1\t2\rl\tnel\t3\t4\r"),
                                  "k\tnek\t1\t2\r\nl\tnel\t3\t4\r\n\0garbage"s}) {
    WriteBytes(dir / "e.tab", grid);
    // Two object names with no final line end, matching the two ratings on each line.
    WriteBytes(dir / "e.O", "a\nb");
    KnowledgeBase base;
    ASSERT_TRUE(LoadBase(dir / "e.tab", base).ok()) << grid;
    ASSERT_EQ(base.K().size(), 2);
    // Object 1 on construct 1 is the last field of the l line, so each form must keep the 4 after
    // its final line end or end of file.
    EXPECT_EQ(base.ObjectValue(1, 1), 4);
  }
}

// The columns follow the object file's line order c, a, b. After sorting, a is object 0 and takes
// the second field, 1.
TEST_F(BaseFilesTest, ObjectLinesOutOfSortedOrderTakeTheirColumnsWithThem) {
  WriteBytes(dir / "o.tab", "k\tnek\t3\t1\t2\r\n");
  WriteBytes(dir / "o.O", "c\r\na\r\nb\r\n");
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "o.tab", base).ok());
  EXPECT_EQ(base.O().name(0), "a");
  EXPECT_EQ(base.ObjectValue(0, 0), 1);
  EXPECT_EQ(base.ObjectValue(1, 0), 2);
  EXPECT_EQ(base.ObjectValue(2, 0), 3);
  // c sorts to index 2 and keeps its field text "3" from the first column.
  EXPECT_EQ(base.K()[0].Values.text(2), "3");
}

TEST_F(BaseFilesTest, LinesOfBothFilesInAnyOrderOpenSortedWithTheirColumns) {
  // Objects and constructs in reverse order; rating of object i on construct j is 10 * i + j.
  std::string grid, objects;
  for (int i = 9; i >= 0; --i) objects += "o" + std::to_string(i) + "\r\n";
  for (int j = 19; j >= 0; --j) {
    // Construct names are padded to two digits, such as k02 and k10, so that the expected sorted
    // order is k00 to k19.
    grid += "k" + std::string(j < 10 ? "0" : "") + std::to_string(j) + "\tne";
    // Columns are written from o9 down to o0, so object i's rating sits in field 9 - i of each
    // line.
    for (int i = 9; i >= 0; --i) grid += "\t" + std::to_string(10 * i + j);
    grid += "\r\n";
  }
  WriteBytes(dir / "r.tab", grid);
  WriteBytes(dir / "r.O", objects);
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "r.tab", base).ok());
  ASSERT_EQ(base.O().size(), 10);
  ASSERT_EQ(base.K().size(), 20);
  for (int o = 0; o < 10; ++o) {
    EXPECT_EQ(base.O().name(o), "o" + std::to_string(o));
    for (int k = 0; k < 20; ++k) {
      EXPECT_EQ(base.ObjectValue(o, k), 10 * o + k);
      EXPECT_EQ(base.ConstructValue(o, k), 10 * o + k);
    }
  }
}

// Opening a FIFO for reading would block until a writer appeared. Each round replaces one file of
// the pair with a FIFO and expects an immediate error naming that file.
TEST_F(BaseFilesTest, AFifoOrAFolderIsRefusedAtOnceInsteadOfBlocking) {
  for (const char* which : {"f.tab", "f.O"}) {
    // The folder is rebuilt each round so that only the current round's FIFO exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteBytes(dir / "f.tab", "k\tne\t1\r\n");
    WriteBytes(dir / "f.O", "a\r\n");
    fs::remove(dir / which);
    // mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo((dir / which).c_str(), 0600), 0);
    KnowledgeBase base;
    const auto status = LoadBase(dir / "f.tab", base);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("Cannot open file " + (dir / which).string()), std::string::npos)
        << status.message();
  }
  fs::remove(dir / "f.O");
  // A folder in place of the object-name file must also make the load fail.
  fs::create_directory(dir / "f.O");
  KnowledgeBase base;
  EXPECT_FALSE(LoadBase(dir / "f.tab", base).ok());
}

TEST_F(BaseFilesTest, TextLinesEndAtCrLfOrCrOrLfAndStopAtNulAcrossTheReadBuffer) {
  // A line longer than the reader's buffer, and a CR LF split across a refill.
  const std::string longLine(3 << 20, 'x');
  // Lines end in CR LF, CR, LF and LF again, so the fourth line is empty. The byte E8 is expected
  // back as "č", so lines are converted from the single-byte encoding named in the first test. The
  // NUL ends all reading, so "e" never appears.
  WriteBytes(dir / "t.txt", "a\r\nb\rc\n\n" + longLine + "\r\n\xe8\r\nd\0e\r\n"s);
  auto lines = ReadTextLines(dir / "t.txt");
  ASSERT_TRUE(lines.ok()) << lines.message();
  EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "c", "", longLine, "č", "d"}));
  // The 1 MiB run of y ends with CR, and the LF follows, so CR LF crosses the 1 MiB mark. That
  // pair must count as one line end, giving two lines instead of three.
  std::string crlfAtTheBufferEdge(std::size_t{1} << 20, 'y');
  crlfAtTheBufferEdge[(std::size_t{1} << 20) - 1] = '\r';
  WriteBytes(dir / "u.txt", crlfAtTheBufferEdge + "\nz");
  lines = ReadTextLines(dir / "u.txt");
  ASSERT_TRUE(lines.ok());
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[1], "z");
  // ReadTextLines also refuses a FIFO instead of blocking.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadTextLines(dir / "fifo").ok());
}

// The offset is the position searched from; start is the first line start at or after it, or none.
struct LineStartCase {
  // The bytes written to the file read by LineReader.
  std::string text;
  std::uint64_t offset;
  std::optional<std::uint64_t> start;
};

class LineStart : public BaseFilesTest, public ::testing::WithParamInterface<LineStartCase> {};

// Examples from the table: in "ab\ncd", offset 1 gives 3 and offset 3 gives 3, since a line start
// counts. In "ab\r\ncd", offset 3 (the LF) gives 4, so a CR LF is never split. "abc\n" from 2
// gives none, so the end of the file does not count as a line start.
TEST_P(LineStart, IsFoundAfterLfOrCrOrAWholeCrLf) {
  const auto& [text, offset, start] = GetParam();
  WriteBytes(dir / "s.txt", text);
  // LineReader::Open returns a result that is checked with ok() before its value is used.
  auto reader = LineReader::Open(dir / "s.txt");
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader->LineStartAfter(offset), start);
}

// The last case puts the CR LF far past the offset, at bytes 10000 and 10001, so the search must
// go beyond the first few bytes and gives 10002.
INSTANTIATE_TEST_SUITE_P(
    Table, LineStart,
    ::testing::Values(LineStartCase{"ab\ncd", 1, 3}, LineStartCase{"ab\ncd", 3, 3}, LineStartCase{"ab\ncd", 4, {}},
                      LineStartCase{"ab\r\ncd", 2, 4}, LineStartCase{"ab\r\ncd", 3, 4},  // never within CR LF
                      LineStartCase{"ab\r\ncd", 4, 4}, LineStartCase{"ab\rcd", 3, 3}, LineStartCase{"ab\rcd", 1, 3},
                      LineStartCase{"abc\n", 2, {}}, LineStartCase{"abc", 1, {}}, LineStartCase{"ab\r", 1, {}},
                      LineStartCase{std::string(10000, 'x') + "\r\ny", 5000, 10002}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The reader opened first must keep reading the original a, b, c, d, and so must a reader made
// from it by Share after r.txt is replaced by rename.
TEST_F(BaseFilesTest, ASharedReaderReadsTheFileOpenedEvenIfItIsReplacedAndBesideTheFirst) {
  WriteBytes(dir / "r.txt", "a\r\nb\r\nc\r\nd\r\n");
  auto first = LineReader::Open(dir / "r.txt");
  ASSERT_TRUE(first.ok());
  WriteBytes(dir / "new.txt", "x\r\ny\r\n");
  std::filesystem::rename(dir / "new.txt", dir / "r.txt");
  auto second = first->Share();
  ASSERT_TRUE(second.ok());
  // In "a\r\nb\r\nc\r\nd\r\n", byte 5 is the LF after b, so the next line start is 6, where c
  // begins.
  const auto start = first->LineStartAfter(5);
  ASSERT_EQ(start, 6u);
  // first reads up to byte 6 and second reads from it, which splits the file into two halves read
  // by separate readers.
  first->StopAt(*start);
  second->StartAt(*start);
  std::string_view line;
  std::vector<std::string> lines;
  // Turn by turn: each reader keeps its own place in the file.
  while (true) {
    const bool fromFirst = first->Next(line);
    if (fromFirst) lines.push_back("1:" + std::string(line));
    const bool fromSecond = second->Next(line);
    if (fromSecond) lines.push_back("2:" + std::string(line) + "@" + std::to_string(second->LineNumber()));
    if (!fromFirst && !fromSecond) break;
  }
  // The alternating order shows that neither reader moves the other's position in the file.
  EXPECT_EQ(lines, (std::vector<std::string>{"1:a", "2:c@1", "1:b", "2:d@2"}));
}

// A grid file of more than 2 MB, which is read in two halves at once: 30
// construct lines of 25,000 values, named in falling order so the sorted
// list interleaves the halves (line i holds construct k(89 − i)).
class GridInTwoHalves : public BaseFilesTest {
 protected:
  // Twenty-five thousand ratings per line over 30 lines is what pushes the grid past 2 MiB.
  static constexpr int kObjects = 25000, kLines = 30;
  static int Rating(int line, int o) { return (o * 7 + line * 13) % 201 - 100; }
  // Builds file line i for construct k(89 - i); fields replaces the text at the given object
  // indexes, and end is the line ending.
  static std::string Line(int line, const std::string& end = "\r\n", const std::map<int, std::string>& fields = {}) {
    std::string text = "k" + std::to_string(89 - line) + "\tne";
    for (int o = 0; o < kObjects; ++o) {
      const auto field = fields.find(o);
      (text += '\t') += field != fields.end() ? field->second : std::to_string(Rating(line, o));
    }
    return text + end;
  }
  void Write(const std::string& grid) {
    // The grid must exceed 2 MiB (2 << 20 bytes) to be read in two halves. An ASSERT failure here
    // only returns from Write, so callers still run.
    ASSERT_GT(grid.size(), std::size_t{2} << 20);
    WriteBytes(dir / "h.tab", grid);
    std::string objects;
    // Names o100000 to o124999 all have the same width, so their sorted order matches the file
    // order.
    for (int o = 0; o < kObjects; ++o) objects += "o" + std::to_string(100000 + o) + "\r\n";
    WriteBytes(dir / "h.O", objects);
    // The same path and both files' bytes, for LoadBaseFromBytes.
    inMemory = {dir / "h.tab", grid, objects};
  }
  // The same two files as bytes in memory.
  BaseBytes inMemory;
};

TEST_F(GridInTwoHalves, ReadsEveryLineWhateverTheLineEnds) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    std::string grid;
    // Forms kept as read and values beyond a byte, in both halves.
    for (int line = 0; line < kLines; ++line)
      grid += Line(line, end, line == 2 ? std::map<int, std::string>{{5, "+5"}}
                              : line == 25 ? std::map<int, std::string>{{100, "4000"}, {kObjects - 1, "-300"}}
                                           : std::map<int, std::string>{});
    Write(grid);
    KnowledgeBase base;
    const auto status = LoadBase(dir / "h.tab", base);
    ASSERT_TRUE(status.ok()) << status.message();
    ConstructGrid byConstruct;
    ASSERT_TRUE(LoadConstructGrid(dir / "h.tab", byConstruct).ok());
    ASSERT_EQ(base.K().size(), kLines);
    ASSERT_EQ(byConstruct.ratings.size(), static_cast<std::size_t>(kLines));
    const auto expected = [&](int k, int o) {
      const int line = kLines - 1 - k;
      if (line == 2 && o == 5) return 5;
      if (line == 25 && o == 100) return 4000;
      if (line == 25 && o == kObjects - 1) return -300;
      return Rating(line, o);
    };
    for (int k = 0; k < kLines; ++k) {
      EXPECT_EQ(base.K().name(k), "k" + std::to_string(60 + k));
      for (int o : {0, 5, 100, 12345, kObjects - 1}) {
        EXPECT_EQ(base.ConstructValue(o, k), expected(k, o)) << k << ", " << o;
        EXPECT_EQ(byConstruct.ratings.value(k, o), expected(k, o)) << k << ", " << o;
      }
    }
    EXPECT_EQ(base.K()[kLines - 1 - 2].Values.text(5), "+5");
    KnowledgeBase fromBytes;
    ASSERT_TRUE(LoadBaseFromBytes(inMemory, fromBytes).ok());
    // The saved bytes are compared instead of the bases, so reading from memory and from disk must
    // give bases that save alike.
    const auto saved = BaseToBytes(base, dir / "h.tab"), savedFromBytes = BaseToBytes(fromBytes, dir / "h.tab");
    ASSERT_TRUE(saved.ok() && savedFromBytes.ok());
    EXPECT_TRUE(saved->grid == savedFromBytes->grid && saved->objectNames == savedFromBytes->objectNames)
        << "the bytes in memory read as another base";
  }
}

TEST_F(GridInTwoHalves, ReportsTheProblemsOfBothHalvesInLineOrder) {
  std::string grid;
  // Each line gets the bad field "x" at object line * 100, so every line has exactly one problem,
  // spread over both halves.
  for (int line = 0; line < kLines; ++line) grid += Line(line, "\r\n", {{line * 100, "x"}});
  Write(grid);
  KnowledgeBase base;
  const auto shown = LoadBase(dir / "h.tab", base);
  // A third argument of 1000 lists all 30 problems; without it only 20 are listed, followed by a
  // count.
  const auto all = LoadBase(dir / "h.tab", base, 1000);
  std::string expected, expectedShown;
  for (int line = 1; line <= kLines; ++line) {
    const std::string problem = "h.tab, řádek " + std::to_string(line) + ": hodnota " +
                                std::to_string((line - 1) * 100 + 1) + ": 'x' is not a valid integer value";
    (expected += expected.empty() ? "" : "\n") += (dir / problem).string();
    if (line <= 20) (expectedShown += expectedShown.empty() ? "" : "\n") += (dir / problem).string();
  }
  EXPECT_EQ(all.message(), expected);
  EXPECT_EQ(shown.message(), expectedShown + "\n… a další chyby (celkem 30)");
  ConstructGrid byConstruct;
  // LoadConstructGrid reports the same shortened message as LoadBase.
  EXPECT_EQ(LoadConstructGrid(dir / "h.tab", byConstruct).message(), shown.message());
  EXPECT_EQ(LoadBaseFromBytes(inMemory, base, 1000).message(), expected);
}

TEST_F(GridInTwoHalves, ANulEndsTheTextWhereverItIs) {
  for (const int nulLine : {4, 25}) {
    std::string grid;
    for (int line = 0; line < kLines; ++line) grid += Line(line, "\r\n", line == 27 ? std::map<int, std::string>{{9, "x"}} : std::map<int, std::string>{});
    // Reading stops in the middle of the line: it is found short.
    std::size_t at = 0;
    // Advances past nulLine line ends, so at is where line nulLine starts.
    for (int line = 0; line < nulLine; ++line) at = grid.find('\n', at) + 1;
    grid[at + 1000] = '\0';
    Write(grid);
    KnowledgeBase base;
    const auto status = LoadBase(dir / "h.tab", base);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(LoadBaseFromBytes(inMemory, base).message(), status.message());
    // The message numbers lines from 1, hence nulLine + 1.
    EXPECT_NE(status.message().find("řádek " + std::to_string(nulLine + 1) + ": očekáváno hodnocení 25000 objektů"),
              std::string::npos)
        << status.message();
    EXPECT_EQ(status.message().find("řádek 28"), std::string::npos) << status.message();
    // No newline means the short line is the only problem reported.
    EXPECT_EQ(std::count(status.message().begin(), status.message().end(), '\n'), 0);
  }
}

TEST_F(BaseFilesTest, AHugeBadValueIsCutInTheMessage) {
  // A field of 100000 sevens followed by x is not a valid integer; the message must quote only its
  // first 40 characters and an ellipsis.
  WriteBytes(dir / "h.tab", "k\tne\t" + std::string(100000, '7') + "x\r\n");
  WriteBytes(dir / "h.O", "a\r\n");
  KnowledgeBase base;
  const auto status = LoadBase(dir / "h.tab", base);
  ASSERT_FALSE(status.ok());
  EXPECT_LT(status.message().size(), 300u);
  EXPECT_NE(status.message().find("'" + std::string(40, '7') + "…' is not a valid integer value"), std::string::npos)
      << status.message();
}

// One field of a long grid line at a given place: the reader takes fields far
// from the line's end in one step each and the last few character by
// character, so every form is tried at both kinds of place.
struct FieldAt {
  const char* text;
  // The position is counted from 0, while messages number fields from 1.
  std::size_t position;  // of 40 values; 39 is the last
  // When false, the load must fail and report the field.
  bool valid;
  // The number the text reads as; it is ignored when the field is invalid.
  int value;
};

// gtest uses this to name the parameter in failure output.
std::ostream& operator<<(std::ostream& os, const FieldAt& row) {
  return os << "'" << row.text << "' at " << row.position;
}

class LongLineField : public BaseFilesTest, public ::testing::WithParamInterface<FieldAt> {};

// Each field sits in a 40-value first line that is followed by a second, plain line. Both loaders
// must agree, and a valid line must save back byte for byte.
TEST_P(LongLineField, IsReadKeptAsReadAndSavedByteForByteOrReportedByItsNumber) {
  const auto& row = GetParam();
  constexpr std::size_t kValues = 40;
  std::string grid = "k\tnek", objects;
  for (std::size_t o = 0; o < kValues; ++o) {
    ((objects += o < 10 ? "o0" : "o") += std::to_string(o)) += "\r\n";
    (grid += '\t') += o == row.position ? std::string(row.text) : std::to_string(int(o * 53 % 201) - 100);
  }
  grid += "\r\nl\tnel";
  // The second line holds o % 10 with the sign flipped on odd o, so o = 3 gives -3 and o = 4 gives
  // 4.
  for (std::size_t o = 0; o < kValues; ++o) (grid += '\t') += std::to_string(int(o % 10) * (o % 2 ? -1 : 1));
  grid += "\r\n";
  WriteBytes(dir / "d.tab", grid);
  WriteBytes(dir / "d.O", objects);
  KnowledgeBase base;
  const auto status = LoadBase(dir / "d.tab", base);
  ConstructGrid byConstruct;
  const auto gridStatus = LoadConstructGrid(dir / "d.tab", byConstruct);
  EXPECT_EQ(status.ok(), gridStatus.ok());
  EXPECT_EQ(status.message(), gridStatus.message());
  if (!row.valid) {
    ASSERT_FALSE(status.ok());
    // The message gives the 1-based field number and quotes the text.
    EXPECT_NE(status.message().find("d.tab, řádek 1: hodnota " + std::to_string(row.position + 1) + ": '" + row.text + "'"),
              std::string::npos)
        << status.message();
    return;
  }
  ASSERT_TRUE(status.ok()) << status.message();
  const int o = static_cast<int>(row.position);
  EXPECT_EQ(base.ConstructValue(o, 0), row.value);
  EXPECT_EQ(base.ObjectValue(o, 0), row.value);
  EXPECT_EQ(base.K()[0].Values.text(row.position), row.text);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(byConstruct.constructs.name(k), base.K().name(k));
    EXPECT_EQ(byConstruct.constructs[k].Opposite, base.K()[k].Opposite);
    std::vector<int32_t> row(kValues);
    // Values copies construct k's ratings into the buffer, which is sized for all 40 objects.
    byConstruct.ratings.Values(k, row.data());
    for (int i = 0; i < static_cast<int>(kValues); ++i) {
      EXPECT_EQ(base.ObjectValue(i, k), base.ConstructValue(i, k));
      EXPECT_EQ(byConstruct.ratings.value(k, i), base.ConstructValue(i, k));
      EXPECT_EQ(row[i], base.ConstructValue(i, k));
    }
  }
  ASSERT_EQ(static_cast<int>(byConstruct.objects.size()), base.O().size());
  ASSERT_TRUE(SaveBase(base, dir / "d.tab").ok());
  // The save must rewrite the odd form exactly as read, so the file comes back unchanged.
  EXPECT_EQ(ReadBytes(dir / "d.tab"), grid);
}

// "2147483648" is one past the int32 maximum and is refused. The expected minimum is written as
// -2147483647 - 1 because the literal 2147483648 does not fit in int. Forms such as "+5", "00" and
// "0000000000042" are accepted; "", " 5" and "5-" are not.
INSTANTIATE_TEST_SUITE_P(
    Table, LongLineField,
    ::testing::Values(FieldAt{"+5", 0, true, 5}, FieldAt{"007", 3, true, 7}, FieldAt{"-0", 17, true, 0},
                      FieldAt{"0", 20, true, 0}, FieldAt{"00", 20, true, 0}, FieldAt{"-007", 39, true, -7},
                      FieldAt{"999999999", 5, true, 999999999}, FieldAt{"-999999999", 6, true, -999999999},
                      FieldAt{"1000000000", 7, true, 1000000000}, FieldAt{"2147483647", 8, true, 2147483647},
                      FieldAt{"-2147483648", 38, true, -2147483647 - 1}, FieldAt{"12345678", 39, true, 12345678},
                      FieldAt{"0000000000042", 10, true, 42}, FieldAt{"-128", 4, true, -128},
                      FieldAt{"128", 9, true, 128}, FieldAt{"-127", 39, true, -127}, FieldAt{"x5", 1, false, 0}, FieldAt{"-", 12, false, 0},
                      FieldAt{"1.5", 30, false, 0}, FieldAt{"2147483648", 11, false, 0},
                      FieldAt{"5-", 39, false, 0}, FieldAt{"", 2, false, 0}, FieldAt{" 5", 25, false, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BaseFilesTest, AVeryLongLineIsReadKeptAsReadOrReportedByTheFieldsNumber) {
  // Forms kept as read, bad values and a field too many or too few deep in a
  // line of 10,000 ratings, far from where the reading started.
  constexpr int kObjects = 10000;
  std::string objects;
  for (int o = 0; o < kObjects; ++o) ((objects += "o") += std::to_string(100000 + o)) += "\r\n";
  WriteBytes(dir / "v.O", objects);
  // The at argument picks the field to replace; -1 leaves every field generated.
  const auto line = [](int values, int at, const std::string& text) {
    std::string out = "k\tnek";
    // The generated ratings are (o * 37) % 201 - 100, which stay within -100 to 100.
    for (int o = 0; o < values; ++o) (out += '\t') += o == at ? text : std::to_string((o * 37) % 201 - 100);
    return out + "\r\n";
  };
  struct Case {
    std::string grid;
    std::string problem;  // empty: opens
  };
  const std::vector<Case> cases = {
      {line(kObjects, -1, ""), ""},
      {line(kObjects, 7000, "+5"), ""},
      {line(kObjects, 5001, "007"), ""},
      {line(kObjects, 9000, "x"), "v.tab, řádek 1: hodnota 9001: 'x'"},
      {line(kObjects, 6000, "-0") + line(kObjects, 8000, "1.5"), "v.tab, řádek 2: hodnota 8001: '1.5'"},
      {line(kObjects + 1, -1, ""), "řádek 1: očekáváno hodnocení 10000 objektů, řádek jich má 10001"},
      {line(kObjects - 1, -1, ""), "řádek 1: očekáváno hodnocení 10000 objektů, řádek jich má 9999"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / "v.tab", c.grid);
    KnowledgeBase base;
    const auto status = LoadBase(dir / "v.tab", base);
    if (!c.problem.empty()) {
      ASSERT_FALSE(status.ok());
      EXPECT_NE(status.message().find(c.problem), std::string::npos) << status.message();
      continue;
    }
    ASSERT_TRUE(status.ok()) << status.message();
    ASSERT_EQ(base.O().size(), kObjects);
    // A step of 997 samples eleven objects across the line.
    for (int o = 0; o < kObjects; o += 997) EXPECT_EQ(base.ObjectValue(o, 0), base.ConstructValue(o, 0));
    ASSERT_TRUE(SaveBase(base, dir / "v.tab").ok());
    // A valid line, including one with a kept form deep inside it, must save back exactly.
    EXPECT_EQ(ReadBytes(dir / "v.tab"), c.grid);
  }
}

TEST_F(BaseFilesTest, ManyObjectsOutOfOrderAreSortedBesideTheGridWithTheirColumns) {
  // Enough objects for their names to be sorted on a second thread; both
  // files in reverse order, the rating of object i on construct j is
  // (i + 7 j) mod 201 − 100, and two values beyond a byte that must move
  // with their columns.
  constexpr int kObjects = 1500, kConstructs = 12;
  const auto rating = [](int i, int j) {
    // At j = 5, object 37 gets 5000 and object 1406 gets -300, so values that do not fit a byte
    // must move with their columns.
    if (j == 5 && (i == 37 || i == 1406)) return i == 37 ? 5000 : -300;
    return (i + 7 * j) % 201 - 100;
  };
  std::string grid, objects;
  // The names run from "objekt 10000" to "objekt 11499", all the same width, so the sorted order
  // is numeric and object o has index o.
  for (int i = kObjects - 1; i >= 0; --i) ((objects += "objekt ") += std::to_string(10000 + i)) += "\r\n";
  for (int j = kConstructs - 1; j >= 0; --j) {
    ((grid += 'k') += std::to_string(10 + j)) += "\tne";
    for (int i = kObjects - 1; i >= 0; --i) (grid += '\t') += std::to_string(rating(i, j));
    grid += "\r\n";
  }
  WriteBytes(dir / "m.tab", grid);
  WriteBytes(dir / "m.O", objects);
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "m.tab", base).ok());
  ConstructGrid byConstruct;
  ASSERT_TRUE(LoadConstructGrid(dir / "m.tab", byConstruct).ok());
  ASSERT_EQ(base.O().size(), kObjects);
  ASSERT_EQ(static_cast<int>(byConstruct.objects.size()), kObjects);
  // A step of 37 samples 41 objects, including object 37 with its large value.
  for (int o = 0; o < kObjects; o += 37) {
    EXPECT_EQ(base.O().name(o), "objekt " + std::to_string(10000 + o));
    EXPECT_EQ(byConstruct.objects[o], base.O().name(o));
    for (int k = 0; k < kConstructs; ++k) {
      EXPECT_EQ(base.ObjectValue(o, k), rating(o, k));
      EXPECT_EQ(base.ConstructValue(o, k), rating(o, k));
      EXPECT_EQ(byConstruct.ratings.value(k, o), rating(o, k));
    }
  }
}

// Each empty line is a problem. The total of a million must appear, yet the message stays under
// 5000 bytes, so only a shown few and the count reach it.
TEST_F(BaseFilesTest, AMillionEmptyLinesAreCountedNotHeld) {
  WriteBytes(dir / "e.tab", std::string(1000000, '\n'));
  WriteBytes(dir / "e.O", "a\r\n");
  KnowledgeBase base;
  const auto status = LoadBase(dir / "e.tab", base);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("celkem 1000000"), std::string::npos);
  EXPECT_LT(status.message().size(), 5000u);
}

struct BadPair {
  const char* label;
  const char* grid;  // nullptr: no grid file
  const char* objects;  // nullptr: no object-name file
  // At least one of grid and objects is set in every row.
  std::vector<std::string> expected;  // fragments of the message
};

class BadInput : public BaseFilesTest, public ::testing::WithParamInterface<BadPair> {};

// A base already holding "previous" must keep it after a failed load, so a load replaces the base
// only on success.
TEST_P(BadInput, IsReportedWithFileAndLineAndLeavesTheOpenBaseAlone) {
  const auto& row = GetParam();
  if (row.grid) WriteBytes(dir / "z.tab", row.grid);
  if (row.objects) WriteBytes(dir / "z.O", row.objects);
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("previous").ok());
  const auto status = LoadBase(dir / "z.tab", base);
  ASSERT_FALSE(status.ok());
  for (const auto& fragment : row.expected)
    EXPECT_NE(status.message().find(fragment), std::string::npos) << status.message() << "\nmissing: " << fragment;
  ASSERT_EQ(base.O().size(), 1);
  EXPECT_EQ(base.O().name(0), "previous");
  // Without grid bytes there is no BaseBytes to build, so the in-memory check is skipped.
  if (!row.grid) return;
  // The same files' bytes in memory are refused alike.
  BaseBytes inMemory{dir / "z.tab", row.grid, {}};
  if (row.objects) inMemory.objectNames = row.objects;
  EXPECT_EQ(LoadBaseFromBytes(inMemory, base).message(), status.message());
  EXPECT_EQ(base.O().name(0), "previous");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        BadPair{"NotAnInteger", "k\tnek\t1\tx5\r\n", "a\r\nb\r\n",
                {"z.tab, řádek 1", "hodnota 2", "'x5' is not a valid integer value"}},
        BadPair{"Decimal", "k\tnek\t1\t2\r\nl\tnel\t1.5\t2\r\n", "a\r\nb\r\n", {"z.tab, řádek 2", "'1.5'"}},
        BadPair{"ShortLine", "k\tnek\t1\r\n", "a\r\nb\r\n", {"z.tab, řádek 1", "2 objektů", "má 1"}},
        BadPair{"LongLine", "k\tnek\t1\t2\t3\r\n", "a\r\nb\r\n", {"z.tab, řádek 1", "má 3"}},
        BadPair{"BlankLine", "k\tnek\t1\t2\r\n\r\nl\tnel\t1\t2\r\n", "a\r\nb\r\n", {"z.tab, řádek 2"}},
        BadPair{"EveryBadLineIsReported", "k\tnek\t1\r\nl\tnel\tq\t2\r\n", "a\r\nb\r\n",
                {"z.tab, řádek 1", "z.tab, řádek 2"}},
        BadPair{"Overflow", "k\tnek\t99999999999\t2\r\n", "a\r\nb\r\n", {"'99999999999'"}},
        BadPair{"MissingObjectFile", "k\tnek\t1\r\n", nullptr, {"Cannot open file", "z.O"}},
        BadPair{"MissingGridFile", nullptr, "a\r\n", {"Cannot open file", "z.tab"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BaseFilesTest, AMessageForTheWindowListsTwentyProblemsAndCountsTheRest) {
  std::string grid;
  for (int i = 0; i < 25; ++i) grid += "k" + std::to_string(i) + "\tne\tx\r\n";
  WriteBytes(dir / "many.tab", grid);
  WriteBytes(dir / "many.O", "a\r\n");
  KnowledgeBase base;
  const auto shown = LoadBase(dir / "many.tab", base);
  // Twenty newlines make 21 message lines: 20 problems and one count line showing the total of 25.
  EXPECT_EQ(std::count(shown.message().begin(), shown.message().end(), '\n'), 20);
  EXPECT_NE(shown.message().find("celkem 25"), std::string::npos);
  const auto all = LoadBase(dir / "many.tab", base, 1000);
  // With the limit at 1000, all 25 problems appear, one per line.
  EXPECT_EQ(std::count(all.message().begin(), all.message().end(), '\n'), 24);
  EXPECT_NE(all.message().find("many.tab, řádek 25"), std::string::npos);
}

TEST_F(BaseFilesTest, CompanionNamesDropTheLastExtensionAndStayInTheGridFilesFolder) {
  // Only the last extension is replaced, so x.y.tab gives x.y.O. A name without an extension gets
  // the new one appended, and an empty path gives the extension alone.
  EXPECT_EQ(CompanionFileName("/data/auta.tab", ".O"), fs::path("/data/auta.O"));
  EXPECT_EQ(CompanionFileName("/data/x.y.tab", ".O"), fs::path("/data/x.y.O"));
  EXPECT_EQ(CompanionFileName("/data/bez", ".kon"), fs::path("/data/bez.kon"));
  EXPECT_EQ(CompanionFileName("", ".kon"), fs::path(".kon"));
}

using testing::FailingFileSystem;
using testing::Step;

struct FailedStep {
  Step step;
  // The occurrence of that step that fails, counted from 1.
  int nth;
  bool saved;  // the step has a way around it and the save still succeeds
};

// Names each row by step and occurrence in failure output, such as the name StepName gives
// followed by 2.
std::ostream& operator<<(std::ostream& os, const FailedStep& row) {
  return os << StepName(row.step) << row.nth;
}

class EachStepFailing : public BaseFilesTest, public ::testing::WithParamInterface<FailedStep> {
 protected:
  // Counts every entry in the folder, so leftover temporary or kept files are caught.
  std::size_t EntriesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

// Whatever step fails, the pair on disk is the old pair or the new pair, byte
// for byte, nothing is left beside it, and every descriptor is closed.
TEST_P(EachStepFailing, LeavesTheOldPairOrTheNewPairNeverAMix) {
  const auto& row = GetParam();
  // An unfailing save gives the exact bytes the failing save must produce when it succeeds; those
  // files are removed afterwards so the folder starts empty.
  ASSERT_TRUE(SaveBase(SmallBase(), dir / "new.tab").ok());
  const std::string newGrid = ReadBytes(dir / "new.tab"), newObjects = ReadBytes(dir / "new.O");
  fs::remove(dir / "new.tab");
  fs::remove(dir / "new.O");
  const std::string oldGrid = "old\tline\t1\r\n", oldObjects = "only\r\n";

  // Each row is tried over an existing pair and as a first save, since only the former has
  // previous files to keep.
  for (const bool previousPair : {true, false}) {
    SCOPED_TRACE(previousPair ? "over a previous pair" : "a first save");
    fs::remove(dir / "s.tab");
    fs::remove(dir / "s.O");
    if (previousPair) {
      WriteBytes(dir / "s.tab", oldGrid);
      WriteBytes(dir / "s.O", oldObjects);
    }
    // The failing file system gets the row's step and nth; SaveBase uses it in place of the real
    // one.
    FailingFileSystem failing(row.step, row.nth);
    const auto status = SaveBase(SmallBase(), dir / "s.tab", failing);
    // An unbalanced count of opens and closes means a descriptor was left open.
    EXPECT_EQ(failing.opened, failing.closed) << "descriptor left open";
    // A first save has no previous file to link, so a failing link step cannot stop it.
    const bool saved = row.saved || (!previousPair && row.step == Step::kLink);
    if (saved) {
      ASSERT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(ReadBytes(dir / "s.tab"), newGrid);
      EXPECT_EQ(ReadBytes(dir / "s.O"), newObjects);
    } else {
      ASSERT_FALSE(status.ok());
      // The name is matched only up to "s." so that either file of the pair may be the one named.
      EXPECT_NE(status.message().find("Cannot create file " + (dir / "s.").string()), std::string::npos)
          << status.message();
      // The message carries the injected error's text.
      EXPECT_NE(status.message().find("Input/output error"), std::string::npos) << status.message();
      if (previousPair) {
        EXPECT_EQ(ReadBytes(dir / "s.tab"), oldGrid);
        EXPECT_EQ(ReadBytes(dir / "s.O"), oldObjects);
      } else {
        EXPECT_FALSE(fs::exists(dir / "s.tab"));
        EXPECT_FALSE(fs::exists(dir / "s.O"));
      }
    }
    // Two entries when a pair is on disk, zero after a failed first save.
    EXPECT_EQ(EntriesInFolder(), previousPair || saved ? 2u : 0u) << "temporary or kept file left";
  }
}

// Most steps fail at their first and second occurrence; kSyncFolder only at its first.
INSTANTIATE_TEST_SUITE_P(
    Table, EachStepFailing,
    ::testing::Values(FailedStep{Step::kCreate, 1, false}, FailedStep{Step::kCreate, 2, false},
                      FailedStep{Step::kWrite, 1, false}, FailedStep{Step::kWrite, 2, false},
                      FailedStep{Step::kSync, 1, false}, FailedStep{Step::kSync, 2, false},
                      FailedStep{Step::kClose, 1, false}, FailedStep{Step::kClose, 2, false},
                      // Without a hard link the previous file is copied instead.
                      FailedStep{Step::kLink, 1, true}, FailedStep{Step::kLink, 2, true},
                      FailedStep{Step::kRename, 1, false}, FailedStep{Step::kRename, 2, false},
                      FailedStep{Step::kSyncFolder, 1, false}),
    [](const auto& info) { return std::string(StepName(info.param.step)) + std::to_string(info.param.nth); });

TEST_F(BaseFilesTest, APreviousFileThatCannotBePutBackIsKeptAndNamed) {
  WriteBytes(dir / "s.tab", "old\tline\t1\r\n");
  WriteBytes(dir / "s.O", "only\r\n");
  // The renames: the save's record, the grid file, then the object-name file,
  // which fails, and so does putting the grid file back.
  FailingFileSystem failing(Step::kRename, 3, "Input/output error", true);
  const auto status = SaveBase(SmallBase(), dir / "s.tab", failing);
  ASSERT_FALSE(status.ok());
  // The message names the path under which the previous grid file was kept, ending at the last
  // ')'.
  const auto kept = status.message().find("zůstal jako ");
  ASSERT_NE(kept, std::string::npos) << status.message();
  const auto start = kept + std::string("zůstal jako ").size();
  const std::string keptFile = status.message().substr(start, status.message().rfind(')') - start);
  EXPECT_EQ(ReadBytes(keptFile), "old\tline\t1\r\n");
  EXPECT_EQ(ReadBytes(dir / "s.O"), "only\r\n");
  // The next open puts the previous pair back from the save's record.
  KnowledgeBase reopened;
  // Opening reads the save's record and restores the previous pair before loading.
  ASSERT_TRUE(LoadBase(dir / "s.tab", reopened).ok());
  EXPECT_EQ(ReadBytes(dir / "s.tab"), "old\tline\t1\r\n");
  // Only the restored pair remains; the kept file and the record are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(BaseFilesTest, AGridFileThatIsItsOwnCompanionIsRefusedAndNothingIsWritten) {
  // These names' extensions match companion extensions in any case, so the grid file would also be
  // its own companion; the save must write nothing.
  for (const char* name : {"x.O", "x.o", "X.KON", "y.imp"}) {
    const fs::path grid = dir / name;
    WriteBytes(grid, "keep\r\n");
    const auto status = SaveBase(SmallBase(), grid);
    ASSERT_FALSE(status.ok()) << name;
    EXPECT_NE(status.message().find("Cannot create file " + grid.string()), std::string::npos) << status.message();
    EXPECT_EQ(ReadBytes(grid), "keep\r\n");
    // Only the original file remains, so no temporary or companion file was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << name;
    fs::remove(grid);
  }
}

TEST_F(BaseFilesTest, TwoTargetsThatAreOneFileAreRefused) {
  WriteBytes(dir / "a.txt", "a");
  fs::create_hard_link(dir / "a.txt", dir / "b.txt");
  // a.txt and b.txt are hard links to one file. Writing both would leave one of the two texts in
  // place of the other, so the call is refused and the original content stays.
  const auto status = WriteFilesAtomically({{dir / "a.txt", "1"}, {dir / "b.txt", "2"}});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "a");
}

TEST_F(BaseFilesTest, ALeftoverOrPlantedEntryBesideTheTargetDoesNotInterfere) {
  // The names a save of an older version used, and a link planted to catch a write.
  fs::create_directory(dir / "s.tab.kelo-tmp");
  WriteBytes(dir / "elsewhere", "untouched");
  fs::create_symlink(dir / "elsewhere", dir / "s.O.kelo-tmp");
  ASSERT_TRUE(SaveBase(SmallBase(), dir / "s.tab").ok());
  // The save did not write through the planted link.
  EXPECT_EQ(ReadBytes(dir / "elsewhere"), "untouched");
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "s.tab", base).ok());
  EXPECT_EQ(base.O().size(), 3);
}

TEST_F(BaseFilesTest, ALinkedGridFileIsSavedThroughToItsTargetAndStaysALink) {
  fs::create_directory(dir / "data");
  WriteBytes(dir / "data" / "real.tab", "old\r\n");
  // A relative symlink, resolved from the folder holding the link.
  fs::create_symlink("data/real.tab", dir / "link.tab");
  ASSERT_TRUE(SaveBase(SmallBase(), dir / "link.tab").ok());
  // The link itself is kept; the new grid lands in its target, data/real.tab.
  EXPECT_TRUE(fs::is_symlink(dir / "link.tab"));
  EXPECT_EQ(ReadBytes(dir / "data" / "real.tab"),
            "\xe8ist\xe9\t\x9apinav\xe9\t0\t0\t-35\r\n"
            "velk\xe9\tmal\xe9\t100\t0\t0\r\n");
  // The object-name file is placed beside the link's name, not beside its target.
  EXPECT_EQ(ReadBytes(dir / "link.O"), "Brno\r\nOstrava\r\nPraha\r\n");
}

TEST_F(BaseFilesTest, AReplacedFileKeepsItsPermissionBits) {
  // Each mode set on the old file must be there after the save replaces it.
  for (const auto mode : {fs::perms::owner_read | fs::perms::owner_write,
                          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    WriteBytes(dir / "p.tab", "old\r\n");
    fs::permissions(dir / "p.tab", mode);
    ASSERT_TRUE(SaveBase(SmallBase(), dir / "p.tab").ok());
    EXPECT_EQ(fs::status(dir / "p.tab").permissions(), mode);
  }
}

TEST_F(BaseFilesTest, SavingIntoAFolderThatCannotBeWrittenFailsWithTheFileName) {
  WriteBytes(dir / "plain-file", "");
  // The parent path is a plain file, so no file can be created inside it; the message names b.tab.
  const auto status = SaveBase(SmallBase(), dir / "plain-file" / "b.tab");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("Cannot create file"), std::string::npos);
  EXPECT_NE(status.message().find("b.tab"), std::string::npos);
}

TEST_F(BaseFilesTest, ABaseNeverSavedHasNoFileToWrite) {
  // An empty path has no file to write, so SaveBase fails with its create-file message.
  const auto status = SaveBase(SmallBase(), "");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("Cannot create file"), std::string::npos);
}

}  // namespace
}  // namespace kelo
