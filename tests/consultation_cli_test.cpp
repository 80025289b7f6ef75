#include <gtest/gtest.h>

#include "TempFolder.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "consultation/Consultations.h"
#include "foundation/Cp1250.h"
#include "model/BaseFiles.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

#ifdef KELO_REPORT_PDF
constexpr bool kReportAvailable = true;
#else
constexpr bool kReportAvailable = false;
#endif

// Five animals on three constructs, with two saved consultations.
class ConsultationCliTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("zvirata.tab",
          "domácí\tdivoké\t60\t70\t100\t80\t-80\r\n"
          "chlupaté\tlysé\t100\t80\t100\t-50\t-100\r\n"
          "létá\tneletí\t-100\t-100\t-100\t-20\t-100\r\n");
    Write("zvirata.O", "kočka\r\nkůň\r\npes\r\nslepice\r\nžába\r\n");
    Write("zvirata.kon",
          "Mazlíček\r\n100\t100\t0\r\n100\t100\t0\r\n"
          "Nic\r\n0\t20\t-1\r\n100\t100\t100\r\n");
  }

  void Write(const std::string& name, std::string_view utf8) { WriteBytes(dir / name, *EncodeCp1250(utf8)); }
  std::string Grid() const { return (dir / "zvirata.tab").string(); }

  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err);
  }

  std::ostringstream out, err;
};

TEST_F(ConsultationCliTest, RecommendPrintsTheThreeListsInTheWindowsOrder) {
  const std::string expected =
      "Doporučuji\t96  kočka\n"
      "Doporučuji\t96  kůň\n"
      "Doporučuji\t96  pes\n"
      "Doporučuji\t80  slepice\n"
      "Nedoporučuji\t-80  žába\n";
  for (const char* name : {"Mazlíček", "MAZLÍČEK", "mazlíček"}) {
    EXPECT_EQ(Run({"recommend", Grid(), name}), 0) << err.str();
    EXPECT_EQ(out.str(), expected) << name;
    EXPECT_EQ(err.str(), "");
  }
}

// Wished 50 on both weighted constructs, a rated 0 is 50 away and agrees;
// a cell nobody rated (listed in .nz, 0 in the grid) adds nothing, and žába,
// rated on neither, is undecided at 0.
TEST_F(ConsultationCliTest, RecommendLeavesUnratedCellsOut) {
  Write("zvirata.tab",
        "domácí\tdivoké\t0\t70\t100\t80\t0\r\n"
        "chlupaté\tlysé\t100\t80\t100\t-50\t0\r\n"
        "létá\tneletí\t-100\t-100\t-100\t-20\t-100\r\n");
  Write("zvirata.nz", "domácí\tkočka\r\ndomácí\tžába\r\nchlupaté\tžába\r\n");
  Write("zvirata.kon", "Půl\r\n100\t100\t0\r\n50\t50\t0\r\n");
  EXPECT_EQ(Run({"recommend", Grid(), "Půl"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "Doporučuji\t96  kůň\nDoporučuji\t96  pes\nDoporučuji\t80  kočka\nDoporučuji\t80  slepice\n"
            "Nerozhodnuto\t0  žába\n");
  // Without the file the same zeros are ratings, and agree with the wish.
  fs::remove(dir / "zvirata.nz");
  EXPECT_EQ(Run({"recommend", Grid(), "Půl"}), 0) << err.str();
  EXPECT_EQ(out.str().rfind("Doporučuji\t96  kočka\n", 0), 0u) << out.str();
}

TEST_F(ConsultationCliTest, RecommendWithNothingWeightedAboveTwentyLeavesAllUndecided) {
  EXPECT_EQ(Run({"recommend", Grid(), "Nic"}), 0);
  EXPECT_EQ(out.str(),
            "Nerozhodnuto\t0  kočka\nNerozhodnuto\t0  kůň\nNerozhodnuto\t0  pes\n"
            "Nerozhodnuto\t0  slepice\nNerozhodnuto\t0  žába\n");
  EXPECT_NE(err.str().find("Žádný konstrukt nemá váhu nad 20"), std::string::npos) << err.str();
}

TEST_F(ConsultationCliTest, AConsultationNotSavedIsAnErrorNamingTheConsultationsFile) {
  for (const bool withFile : {true, false}) {
    if (!withFile) fs::remove(dir / "zvirata.kon");
    for (const char* command : {"recommend", "report"}) {
      std::vector<std::string> args = {command, Grid(), "Jaro"};
      if (std::string(command) == "report") args.push_back((dir / "jaro.pdf").string());
      EXPECT_EQ(Run(args), 1);
      EXPECT_EQ(out.str(), "");
      if (std::string(command) == "recommend" || kReportAvailable) {
        EXPECT_NE(err.str().find((dir / "zvirata.kon").string()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("„Jaro“"), std::string::npos) << err.str();
      }
      EXPECT_FALSE(fs::exists(dir / "jaro.pdf"));
    }
  }
}

TEST_F(ConsultationCliTest, WrongArgumentsShowTheUsage) {
  EXPECT_EQ(Run({"recommend", Grid()}), 2);
  EXPECT_NE(err.str().find("kelo-cli recommend SOUBOR.tab NÁZEV"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"report", Grid(), "Mazlíček"}), 2);
  EXPECT_NE(err.str().find("výstupní soubor .pdf"), std::string::npos) << err.str();
}

TEST_F(ConsultationCliTest, ReportWritesAPdfOrSaysItIsNotAvailable) {
  const fs::path pdf = dir / "mazlicek.pdf";
  const int code = Run({"report", Grid(), "Mazlíček", pdf.string()});
#ifdef KELO_REPORT_PDF
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
  // A folder that does not exist cannot take the file.
  EXPECT_EQ(Run({"report", Grid(), "Mazlíček", (dir / "chybi" / "x.pdf").string()}), 1);
  EXPECT_NE(err.str().find("x.pdf"), std::string::npos) << err.str();
#else
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.str().find("není v této sestavě k dispozici"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(pdf));
#endif
}

// One construct of a base whose lines may stand in any order, with what the
// consultation "Výlet" wants of it.
struct OrderedConstruct {
  const char* line;  // name, opposite, ratings of a, b, c, d
  const char* weight;
  const char* wish;
};

// KELO's order (Czech: "ch" after "h", "é" before "o", hyphens as punctuation).
const OrderedConstruct kInKelosOrder[] = {
    {"horké\tstudené\t100\t-100\t0\t50", "100", "100"},
    {"chladné\tteplé\t-100\t100\t0\t-50", "0", "-60"},
    {"mokré\tsuché\t0\t100\t100\t-100", "50", "0"},
    {"mokro-suché\tstálé\t50\t50\t-100\t0", "50", "-100"},
    {"zelené\tholé\t100\t100\t-100\t-100", "100", "-100"},
};

struct LineOrder {
  const char* label;
  std::vector<int> lines;  // the file's lines, as positions in KELO's order
};

class ConstructLineOrder : public ConsultationCliTest, public ::testing::WithParamInterface<LineOrder> {
 protected:
  // The base and its consultations file with the constructs in `lines` order.
  void WriteBase(const fs::path& folder, const std::vector<int>& lines) {
    std::string grid, weights, wishes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const OrderedConstruct& c = kInKelosOrder[lines[i]];
      grid += std::string(c.line) + "\r\n";
      weights += (i ? "\t" : "") + std::string(c.weight);
      wishes += (i ? "\t" : "") + std::string(c.wish);
    }
    fs::create_directories(folder);
    WriteBytes(folder / "b.tab", *EncodeCp1250(grid));
    WriteBytes(folder / "b.O", "a\r\nb\r\nc\r\nd\r\n");
    WriteBytes(folder / "b.kon", *EncodeCp1250("Výlet\r\n" + weights + "\r\n" + wishes + "\r\n"));
  }

  std::string Recommend(const fs::path& grid) {
    EXPECT_EQ(Run({"recommend", grid.string(), "Výlet"}), 0) << err.str();
    return out.str();
  }
};

// Every wish and weight stays on the construct it was written for, however
// the grid's lines were ordered, and the next save writes both files in
// KELO's order.
TEST_P(ConstructLineOrder, ConsultationsFollowTheirConstructs) {
  const std::vector<int> sorted = {0, 1, 2, 3, 4};
  WriteBase(dir / "sorted", sorted);
  const fs::path reference = dir / "sorted" / "b.tab";
  const std::string expected = Recommend(reference);
  ASSERT_NE(expected.find("Doporučuji"), std::string::npos) << expected;

  WriteBase(dir / "row", GetParam().lines);
  const fs::path grid = dir / "row" / "b.tab";
  EXPECT_EQ(Recommend(grid), expected);
  EXPECT_EQ(Run({"check", grid.string()}), 0) << err.str();
  EXPECT_NE(out.str().find("konstrukty nebyly seřazeny"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("počet konzultací: 1"), std::string::npos) << out.str();

  // The save the main window makes: the consultations, then the grid.
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(grid, base).ok());
  ASSERT_FALSE(base.FileOrder().empty());
  ASSERT_TRUE(RewriteConsultationsInListOrder(dir / "row" / "b.kon", base.FileOrder(), base.ConstructCount()).ok());
  ASSERT_TRUE(SaveBase(base, grid).ok());
  for (const char* file : {"b.tab", "b.O", "b.kon"})
    EXPECT_EQ(ReadBytes(dir / "row" / file), ReadBytes(dir / "sorted" / file)) << file;
  EXPECT_EQ(Recommend(grid), expected);
  EXPECT_EQ(Run({"check", grid.string()}), 0) << err.str();
  EXPECT_EQ(out.str().find("konstrukty nebyly seřazeny"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstructLineOrder,
    ::testing::Values(LineOrder{"Reversed", {4, 3, 2, 1, 0}}, LineOrder{"Shuffled", {2, 0, 4, 1, 3}},
                      // A sort by bytes: "ch" before "h", "mokro-" before "mokré".
                      LineOrder{"ByteOrder", {1, 0, 3, 2, 4}}),
    [](const auto& info) { return std::string(info.param.label); });

// Reading through the file order and writing back through it changes no
// byte: the consultation dialog's OK before the grid is saved.
TEST_F(ConsultationCliTest, ConsultationsKeepTheGridsLineOrderUntilItIsSaved) {
  const std::string kon = *EncodeCp1250("A\r\n100\t50\t0\r\n10\t20\t30\r\n\r\n0\t100\t50\r\n-1\t-2\t-3\r\n");
  WriteBytes(dir / "z.tab", "c\tnec\t1\r\na\tnea\t2\r\nb\tneb\t3\r\n");
  WriteBytes(dir / "z.O", "o\r\n");
  WriteBytes(dir / "z.kon", kon);
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(dir / "z.tab", base).ok());
  ConsultationTable table;
  ASSERT_TRUE(table.LoadConsultations(dir / "z.kon", 3, base.FileOrder()).ok());
  ASSERT_EQ(table.consultations().size(), 2u);
  // a, b, c in the list; c was the file's first column.
  EXPECT_EQ(table.consultations()[0].Profile, (std::vector<std::string>{"20", "30", "10"}));
  EXPECT_EQ(table.consultations()[1].Name, "");
  ASSERT_TRUE(table.SaveConsultations(dir / "z.kon", base.FileOrder()).ok());
  EXPECT_EQ(ReadBytes(dir / "z.kon"), kon);
}

}  // namespace
}  // namespace kelo
