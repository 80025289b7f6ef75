/*
 * Tests ConsultationTable and the functions that change a consultations file in place. The file
 * holds three CRLF lines per consultation in Windows-1250: a name, tab-separated weights and
 * tab-separated wishes, one field per construct. Tests write bytes to a file in a temporary
 * folder, load them with a given construct count and compare the table or the bytes saved back.
 * FailingFileSystem makes a chosen write or rename fail, to show that the old file survives and no
 * temporary file is left behind.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FailingFileSystem.h"
#include "consultation/Consultations.h"
#include "foundation/Cp1250.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadBytes;
using testing::WriteBytes;

// The file as the program writes it, from readable text.
void WriteCp1250(const fs::path& path, std::string_view utf8) { WriteBytes(path, *EncodeCp1250(utf8)); }

// Gives every test the file auta.kon in its temporary folder and a fresh ConsultationTable;
// GoogleTest builds a new fixture per test, so no table state passes between tests.
class ConsultationsTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    file = dir / "auta.kon";
  }

  fs::path file;
  ConsultationTable table;
};

TEST_F(ConsultationsTest, AFileReadAndWrittenUnchangedKeepsItsBytes) {
  // "Řidič" and "škoda" in Windows-1250; "+5" and "007" are kept as read.
  const std::string bytes =
      "\xd8idi\xe8\r\n100\t50\t-1\r\n80\t+5\t0\r\n"
      "\x9akoda\r\n0\t007\t100\r\n-100\t0\t-35\r\n";
  WriteBytes(file, bytes);
  ASSERT_TRUE(table.LoadConsultations(file, 3).ok());
  EXPECT_EQ(table.consultations()[1].Name, "škoda");
  // WishedValue parses the kept text "+5" as 5.
  EXPECT_EQ(table.consultations()[0].WishedValue(1), 5);
  // Deleted first, so the bytes compared below come from the table alone.
  fs::remove(file);
  ASSERT_TRUE(table.SaveConsultations(file).ok());
  EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(ConsultationsTest, WithOneConstructTheNumberLinesHoldNoTab) {
  // With one construct a fields line holds a single number and no tab.
  const std::string bytes = "jedna\r\n50\r\n-20\r\n";
  WriteBytes(file, bytes);
  ASSERT_TRUE(table.LoadConsultations(file, 1).ok());
  EXPECT_EQ(table.consultations()[0].Weight(0), 50);
  ASSERT_TRUE(table.SaveConsultations(file).ok());
  EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(ConsultationsTest, AnEmptyNamedConsultationWithoutConstructsSurvivesSavingAndReading) {
  // Its weights and wishes lines are empty too, so as the last one of the
  // file it would read back as trailing empty lines.
  for (const std::string& bytes : {"\r\n5\r\n7\r\n"s, "a\r\n\r\n\r\n\r\n1\r\n2\r\n"s}) {
    WriteBytes(file, bytes);
    // The first file holds only such a consultation; in the second it follows "a", and with zero
    // columns every field read is dropped.
    ASSERT_TRUE(table.LoadConsultations(file, 0).ok());
    const auto before = table.consultations();
    ASSERT_TRUE(table.SaveConsultations(file).ok());
    ConsultationTable again;
    ASSERT_TRUE(again.LoadConsultations(file, 0).ok());
    ASSERT_EQ(again.consultations().size(), before.size()) << bytes;
    EXPECT_EQ(again.consultations().back().Name, "");
  }
}

TEST_F(ConsultationsTest, NamesComeInCzechAlphabeticalOrderWithoutRegardToCase) {
  // Czech order puts Č after c and the digraph ch after h and ignores case: Beta, cesta, Čáp,
  // hrad, chata.
  WriteCp1250(file, "chata\r\n0\r\n0\r\nČáp\r\n0\r\n0\r\nhrad\r\n0\r\n0\r\ncesta\r\n0\r\n0\r\nBeta\r\n0\r\n0\r\n");
  auto names = table.LoadConsultations(file, 1);
  ASSERT_TRUE(names.ok()) << names.message();
  EXPECT_EQ(*names, (std::vector<std::string>{"Beta", "cesta", "Čáp", "hrad", "chata"}));
  EXPECT_EQ(table.consultations()[0].Name, "chata") << "the table keeps file order";
}

TEST_F(ConsultationsTest, MissingFieldsReadAsUnimportantAndNeutralAndExtraFieldsAreDropped) {
  WriteCp1250(file, "krátká\r\n100\r\n80\r\ndlouhá\r\n100\t50\t0\t50\r\n1\t2\t3\t4\r\n");
  ASSERT_TRUE(table.LoadConsultations(file, 3).ok());
  const auto& shortOne = table.consultations()[0];
  // krátká has one field per line: missing weights read as "-1" (kWeightMissing) and missing
  // wishes as "0"; dlouhá's fourth fields lie beyond the 3 constructs and vanish on saving.
  EXPECT_EQ(shortOne.Weights, (std::vector<std::string>{"100", "-1", "-1"}));
  EXPECT_EQ(shortOne.Profile, (std::vector<std::string>{"80", "0", "0"}));
  EXPECT_EQ(shortOne.Weight(1), kWeightMissing);
  ASSERT_TRUE(table.SaveConsultations(file).ok());
  EXPECT_EQ(ReadBytes(file), "kr\xe1tk\xe1\r\n100\t-1\t-1\r\n80\t0\t0\r\ndlouh\xe1\r\n100\t50\t0\r\n1\t2\t3\r\n");
}

TEST_F(ConsultationsTest, TheValuesLineDecidesWhichConstructsTheConsultationHad) {
  // The wishes line has one field, so the second weight reads as missing although the weights line
  // has it.
  WriteBytes(file, "x\r\n100\t50\r\n7\r\n");
  ASSERT_TRUE(table.LoadConsultations(file, 2).ok());
  EXPECT_EQ(table.consultations()[0].Weights, (std::vector<std::string>{"100", "-1"}));
}

TEST_F(ConsultationsTest, NoFileOrFewerThanThreeLinesGiveAnEmptyTableWrittenAsOneEmptyLine) {
  // nullptr leaves the file removed; the other contents have fewer than three lines. Each gives an
  // empty table that keeps 2 columns and saves as a single CRLF.
  for (const char* content : {static_cast<const char*>(nullptr), "", "jen jméno\r\n", "a\r\n1\r\n"}) {
    fs::remove(file);
    if (content) WriteBytes(file, content);
    auto names = table.LoadConsultations(file, 2);
    ASSERT_TRUE(names.ok()) << names.message();
    EXPECT_TRUE(names->empty());
    EXPECT_TRUE(table.consultations().empty());
    EXPECT_EQ(table.ColumnCount(), 2);
    ASSERT_TRUE(table.SaveConsultations(file).ok());
    EXPECT_EQ(ReadBytes(file), "\r\n");
  }
}

TEST_F(ConsultationsTest, FindsTheFirstConsultationOfANameWithoutRegardToCaseEvenANumber) {
  // "0" and "100" are looked up as names, not numbers; "AUTO" matches both Auto and auto, and the
  // first, index 2, wins, becomes current and adds nothing (still 4).
  WriteBytes(file, "0\r\n100\r\n1\r\n100\r\n50\r\n2\r\nAuto\r\n0\r\n3\r\nauto\r\n0\r\n4\r\n");
  ASSERT_TRUE(table.LoadConsultations(file, 1).ok());
  EXPECT_EQ(table.FindOrAddConsultation("0"), 0);
  EXPECT_EQ(table.FindOrAddConsultation("100"), 1);
  EXPECT_EQ(table.FindOrAddConsultation("AUTO"), 2);
  EXPECT_EQ(table.Current(), 2);
  EXPECT_EQ(table.CurrentConsultation().WishedValue(0), 3);
  EXPECT_EQ(table.consultations().size(), 4u);
}

TEST_F(ConsultationsTest, ANewConsultationIsAppendedAllZeroAndEditedThroughTheCurrentOne) {
  // With no file the table is empty, and a new name is appended at 0 with every weight and wish
  // "0".
  ASSERT_TRUE(table.LoadConsultations(file, 3).ok());
  EXPECT_EQ(table.FindOrAddConsultation("Nová"), 0);
  EXPECT_EQ(table.CurrentConsultation().Weights, (std::vector<std::string>(3, "0")));
  EXPECT_EQ(table.CurrentConsultation().Profile, (std::vector<std::string>(3, "0")));
  // Choices 0, 1 and 2 are saved as weights 100, 50 and 0, as the bytes below show.
  for (int choice = 0; choice < 3; ++choice) table.SetWeight(choice, choice);
  table.SetWishedValue(2, -45);
  // Adding druhá makes it current; the earlier edits stay on Nová.
  EXPECT_EQ(table.FindOrAddConsultation("druhá"), 1);
  ASSERT_TRUE(table.SaveConsultations(file).ok());
  EXPECT_EQ(ReadBytes(file), "Nov\xe1\r\n100\t50\t0\r\n0\t0\t-45\r\ndruh\xe1\r\n0\t0\t0\r\n0\t0\t0\r\n");
}

TEST_F(ConsultationsTest, InsertingAConstructAddsANeutralFieldAtItsPositionInEveryConsultation) {
  // Inserting at 1 with a new count of 3 puts "0" between the two fields of every line; then at 3
  // with count 4 it appends one.
  WriteBytes(file, "a\r\n100\t50\r\n10\t20\r\nb\r\n0\t100\r\n-10\t-20\r\n");
  ASSERT_TRUE(InsertConstructIntoConsultations(file, 1, 3).ok());
  EXPECT_EQ(ReadBytes(file), "a\r\n100\t0\t50\r\n10\t0\t20\r\nb\r\n0\t0\t100\r\n-10\t0\t-20\r\n");
  ASSERT_TRUE(InsertConstructIntoConsultations(file, 3, 4).ok());
  EXPECT_EQ(ReadBytes(file), "a\r\n100\t0\t50\t0\r\n10\t0\t20\t0\r\nb\r\n0\t0\t100\t0\r\n-10\t0\t-20\t0\r\n");
}

TEST_F(ConsultationsTest, InsertingWithoutSavedConsultationsWritesOneEmptyLine) {
  ASSERT_TRUE(InsertConstructIntoConsultations(file, 0, 1).ok());
  EXPECT_EQ(ReadBytes(file), "\r\n");
}

TEST_F(ConsultationsTest, MovingAConstructCarriesItsColumnAndCreatesNoFile) {
  // Moving 0 to 2 takes the first field out and puts it last: 100 50 0 becomes 50 0 100; then 2 to
  // 1 gives 50 100 0.
  WriteBytes(file, "a\r\n100\t50\t0\r\n1\t2\t3\r\n");
  ASSERT_TRUE(MoveConstructInConsultations(file, 0, 2, 3).ok());
  EXPECT_EQ(ReadBytes(file), "a\r\n50\t0\t100\r\n2\t3\t1\r\n");
  ASSERT_TRUE(MoveConstructInConsultations(file, 2, 1, 3).ok());
  EXPECT_EQ(ReadBytes(file), "a\r\n50\t100\t0\r\n2\t1\t3\r\n");
  // With no file to change, none is created.
  ASSERT_TRUE(MoveConstructInConsultations(dir / "none.kon", 0, 1, 2).ok());
  EXPECT_FALSE(fs::exists(dir / "none.kon"));
}

TEST(ConsultationsFile, SitsBesideTheGridFileAndIsDotKonForABaseNeverSaved) {
  // Only the last extension is replaced, and an empty path gives ".kon".
  EXPECT_EQ(ConsultationsFileName("/data/auta.tab"), fs::path("/data/auta.kon"));
  EXPECT_EQ(ConsultationsFileName("/data/x.y.tab"), fs::path("/data/x.y.kon"));
  EXPECT_EQ(ConsultationsFileName(""), fs::path(".kon"));
}

struct BadFile {
  const char* label;
  const char* bytes;
  const char* expected;  // the message after the file's name
};

class MalformedFile : public ConsultationsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedFile, IsReportedAtItsLineAndChangesNeitherTheTableNorTheFile) {
  const auto& row = GetParam();
  WriteBytes(file, row.bytes);
  // The table holds a consultation before the failed load, to show that the load leaves it as it
  // was.
  table.FindOrAddConsultation("dřívější");
  const auto names = table.LoadConsultations(file, 2);
  ASSERT_FALSE(names.ok());
  // Messages are the file path, a comma and a space, then the line and the reason.
  EXPECT_EQ(names.message(), file.string() + ", " + row.expected);
  ASSERT_EQ(table.consultations().size(), 1u);
  EXPECT_EQ(table.consultations()[0].Name, "dřívější");

  // The column functions read the file first and refuse it with the same message, without
  // rewriting it.
  for (const auto& status : {InsertConstructIntoConsultations(file, 0, 3), MoveConstructInConsultations(file, 0, 1, 2)}) {
    EXPECT_EQ(status.message(), names.message());
    EXPECT_EQ(ReadBytes(file), row.bytes);
  }
  // The file's bytes in memory are refused alike.
  EXPECT_EQ(table.LoadConsultationsFromBytes(row.bytes, file, 2).message(), names.message());
  EXPECT_EQ(table.consultations()[0].Name, "dřívější");
}

// Each row names the 1-based line where the problem is found; a too-long value appears cut to its
// first 40 characters and an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedFile,
    ::testing::Values(
        BadFile{"NameOnly", "a\r\n1\t2\r\n3\t4\r\nb\r\n", "řádek 4: konzultaci „b“ chybí řádek vah a řádek přání."},
        BadFile{"NoValues", "a\r\n1\t2\r\n3\t4\r\nb\r\n1\t2\r\n", "řádek 4: konzultaci „b“ chybí řádek přání."},
        BadFile{"WeightNotAnInteger", "a\r\n100\tx\r\n3\t4\r\n", "řádek 2: Váha konstruktu 2 „x“ není celé číslo."},
        BadFile{"ValueNotAnInteger", "a\r\n1\t2\r\n3\r\nb\r\n1\t2\r\n1.5\t4\r\n",
                "řádek 6: Přání konstruktu 1 „1.5“ není celé číslo."},
        BadFile{"CutShortBeforeTrailingEmptyLines", "a\r\n1\t2\r\n3\t4\r\nb\r\n5\r\n",
                "řádek 4: konzultaci „b“ chybí řádek přání."},
        // Names the file could not hold again: the lines after them would shift.
        BadFile{"TabInName", "a\tb\r\n1\t2\r\n3\t4\r\n",
                "řádek 1: Název konzultace „a\xEF\xBF\xBD" "b“ obsahuje řídicí znak U+0009"},
        BadFile{"HugeValueIsCutInTheMessage", "a\r\n1\t2\r\n3\t12345678901234567890123456789012345678901234567890x\r\n",
                "řádek 3: Přání konstruktu 2 „1234567890123456789012345678901234567890…“ není celé číslo."}),
    [](const auto& info) { return std::string(info.param.label); });

struct ReadableFile {
  const char* label;
  const char* bytes;
  int columns;
  std::vector<std::vector<std::string>> expected;  // per consultation: name, then weights, then wishes
};

class ReadableByTheRules : public ConsultationsTest, public ::testing::WithParamInterface<ReadableFile> {};

// Files edited by hand that the reading rules allow: each reads as the rules
// say, and the columns stay on their constructs when one is inserted.
TEST_P(ReadableByTheRules, ReadsAsTheRulesSay) {
  const auto& row = GetParam();
  WriteBytes(file, row.bytes);
  ASSERT_TRUE(table.LoadConsultations(file, row.columns).ok()) << table.LoadConsultations(file, row.columns).message();
  ASSERT_EQ(table.consultations().size(), row.expected.size());
  for (std::size_t i = 0; i < row.expected.size(); ++i) {
    const Consultation& c = table.consultations()[i];
    std::vector<std::string> got{c.Name};
    got.insert(got.end(), c.Weights.begin(), c.Weights.end());
    got.insert(got.end(), c.Profile.begin(), c.Profile.end());
    EXPECT_EQ(got, row.expected[i]);
  }
  // Inserting a construct at 0 must shift every field right by one and put weight "0" first.
  ASSERT_TRUE(InsertConstructIntoConsultations(file, 0, row.columns + 1).ok());
  ASSERT_TRUE(table.LoadConsultations(file, row.columns + 1).ok());
  for (std::size_t i = 0; i < row.expected.size(); ++i) {
    EXPECT_EQ(table.consultations()[i].Weights[0], "0");
    for (int k = 0; k < row.columns; ++k)
      EXPECT_EQ(table.consultations()[i].Weights[k + 1], row.expected[i][1 + k]);
  }
}

// Trailing empty lines end the file without adding consultations; an empty wishes line makes every
// weight read as missing and every wish 0; an empty name line starts a consultation with an empty
// name.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadableByTheRules,
    ::testing::Values(
        ReadableFile{"TrailingEmptyLine", "a\r\n100\t50\r\n1\t2\r\n\r\n", 2, {{"a", "100", "50", "1", "2"}}},
        ReadableFile{"ManyTrailingEmptyLines", "a\r\n100\t50\r\n1\t2\r\n\r\n\r\n\r\n\r\n", 2,
                     {{"a", "100", "50", "1", "2"}}},
        ReadableFile{"WeightsShorterThanWishes", "a\r\n100\r\n1\t2\r\n", 2, {{"a", "100", "-1", "1", "2"}}},
        ReadableFile{"EmptyWishesLine", "a\r\n100\t50\r\n\r\nb\r\n0\t0\r\n3\t4\r\n", 2,
                     {{"a", "-1", "-1", "0", "0"}, {"b", "0", "0", "3", "4"}}},
        ReadableFile{"LastConsultationsEmptyLinesThenMore", "a\r\n100\t50\r\n\r\n\r\n", 2,
                     {{"a", "-1", "-1", "0", "0"}}},
        ReadableFile{"NoConstructs", "a\r\n\r\n\r\nb\r\n\r\n\r\n", 0, {{"a"}, {"b"}}},
        // An empty name box makes a consultation of an empty name.
        ReadableFile{"EmptyNameFirst", "\r\n1\t2\r\n3\t4\r\n", 2, {{"", "1", "2", "3", "4"}}},
        ReadableFile{"EmptyNameBetween", "a\r\n100\t50\r\n1\t2\r\n\r\n0\t100\r\n-5\t5\r\nb\r\n0\t0\r\n0\t0\r\n", 2,
                     {{"a", "100", "50", "1", "2"}, {"", "0", "100", "-5", "5"}, {"b", "0", "0", "0", "0"}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ConsultationsTest, RemovingAConstructDropsItsColumnAndCreatesNoFile) {
  // b has one field per line and reads as weights 0, -1, -1 and wishes 9, 0, 0; removing column 1
  // of 3 leaves 0 -1 and 9 0, while a becomes 100 0 and 1 3.
  WriteBytes(file, "a\r\n100\t50\t0\r\n1\t2\t3\r\nb\r\n0\r\n9\r\n");
  ASSERT_TRUE(RemoveConstructFromConsultations(file, 1, 3).ok());
  EXPECT_EQ(ReadBytes(file), "a\r\n100\t0\r\n1\t3\r\nb\r\n0\t-1\r\n9\t0\r\n");
  ASSERT_TRUE(RemoveConstructFromConsultations(dir / "none.kon", 0, 2).ok());
  EXPECT_FALSE(fs::exists(dir / "none.kon"));
}

TEST_F(ConsultationsTest, AColumnOperationThatCannotBeDoneWritesNothing) {
  const std::string bytes = "a\r\n100\t50\r\n1\t2\r\n";
  WriteBytes(file, bytes);
  // Positions past the last or below 0 for the counts given: inserting at 3 or -1 for a count of
  // 3, moving to 2 or removing 2 with 2 columns.
  for (const auto& status : {InsertConstructIntoConsultations(file, 3, 3), InsertConstructIntoConsultations(file, -1, 3),
                             MoveConstructInConsultations(file, 0, 2, 2), RemoveConstructFromConsultations(file, 2, 2)}) {
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(ReadBytes(file), bytes);
  }
  // A disk that refuses the rename: the old file stays.
  testing::FailingFileSystem failing(testing::Step::kRename, 1);
  EXPECT_FALSE(RemoveConstructFromConsultations(file, 0, 2, failing).ok());
  EXPECT_EQ(ReadBytes(file), bytes);
  // The folder holds only the consultations file, so the temporary file meant for the rename is
  // gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ConsultationsTest, AFifoIsRefusedAtOnceAndNothingIsWritten) {
  // Opening a FIFO for reading can block without a writer; loading must fail with "Cannot open
  // file", and the insert must leave it a FIFO.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const auto names = table.LoadConsultations(file, 1);
  ASSERT_FALSE(names.ok());
  EXPECT_NE(names.message().find("Cannot open file " + file.string()), std::string::npos) << names.message();
  EXPECT_FALSE(InsertConstructIntoConsultations(file, 0, 2).ok());
  EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
}

TEST_F(ConsultationsTest, NamesMatchOnlyWithoutRegardToLetterCase) {
  WriteCp1250(file, "Test...\r\n0\r\n0\r\nk\xc2\xa0m\r\n0\r\n0\r\n");
  ASSERT_TRUE(table.LoadConsultations(file, 1).ok());
  // Only case is ignored: "Test…" and "k m" are new names appended at 2 and 3.
  EXPECT_EQ(table.FindOrAddConsultation("TEST..."), 0);
  EXPECT_EQ(table.FindOrAddConsultation("Test…"), 2);  // an ellipsis is not three dots
  EXPECT_EQ(table.FindOrAddConsultation("K\xc2\xa0M"), 1);
  EXPECT_EQ(table.FindOrAddConsultation("k m"), 3);  // a space is not a no-break space
}

// Fails the first write of a temporary file, as a full disk would.
class FullDisk : public testing::FailingFileSystem {
 public:
  FullDisk() : FailingFileSystem(testing::Step::kWrite, 1, "No space left on device") {}
};

TEST_F(ConsultationsTest, AFailedSaveLeavesThePreviousFileWholeAndNamesIt) {
  const std::string bytes = "a\r\n100\r\n50\r\n";
  WriteBytes(file, bytes);
  // Each FullDisk fails only its own first write, so the save and the insert each get one failure.
  FullDisk full;
  ASSERT_TRUE(table.LoadConsultations(file, 1).ok());
  table.FindOrAddConsultation("b");
  FullDisk fullAgain;
  for (const auto& status :
       {table.SaveConsultations(file, full), InsertConstructIntoConsultations(file, 0, 2, fullAgain)}) {
    ASSERT_FALSE(status.ok());
    // Both report "Cannot create file" with the path, keep the old bytes and leave no temporary
    // file in the folder.
    EXPECT_NE(status.message().find("Cannot create file " + file.string()), std::string::npos) << status.message();
    EXPECT_EQ(ReadBytes(file), bytes);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(ConsultationsTest, ANameTheFileCannotHoldIsRefusedAndNothingIsWritten) {
  for (const char* name : {"dva\nřádky", "s\ttabulátorem", "Ω omega"}) {
    // A name with a line break, a tab or a character the file cannot hold is refused both by the
    // check and by saving.
    EXPECT_FALSE(ConsultationTable::CheckConsultationName(name).ok()) << name;
    WriteBytes(file, "a\r\n100\r\n50\r\n");
    ConsultationTable bad;
    ASSERT_TRUE(bad.LoadConsultations(file, 1).ok());
    bad.FindOrAddConsultation(name);
    const auto status = bad.SaveConsultations(file);
    ASSERT_FALSE(status.ok()) << name;
    EXPECT_EQ(status.message().rfind(file.string() + ", řádek 4: ", 0), 0u) << status.message();
    EXPECT_EQ(ReadBytes(file), "a\r\n100\r\n50\r\n");
  }
  // Czech letters and spaces are accepted.
  EXPECT_TRUE(ConsultationTable::CheckConsultationName("Řidič začátečník").ok());
}

}  // namespace
}  // namespace kelo
