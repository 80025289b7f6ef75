#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"
#include "model/BaseFiles.h"
#include "exchange/GridCsv.h"
#include "foundation/HiddenFiles.h"

namespace kelo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class GridExchange : public testing::TempFolderTest {};

// A killed export leaves its hidden copies beside the target; the next
// export of that target removes them and leaves none of its own, in every
// layout (the workbook's own scratch file included).
class ExportLeftovers : public testing::TempFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExportLeftovers, TheNextExportRemovesAKilledOnesCopies) {
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  const std::filesystem::path target = dir / (std::string("out") + GetParam());
  WriteBytes(dir / (NewCopyPrefix(target) + "a1B2c3D4"), std::string(4096, 'x'));
  WriteBytes(dir / (OldCopyPrefix(target) + "e5F6g7H8"), "previous");
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"export", sample.string(), target.string()}, out, err), 0) << err.str();
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{target.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportLeftovers, ::testing::Values(".csv", ".xlsx", ".txt", ".xml"),
                         [](const auto& info) { return std::string(info.param + 1); });

// The sample base out to CSV and back in reproduces both files byte for byte.
TEST_F(GridExchange, ExportThenImportReproducesTheBase) {
  std::ostringstream out, err;
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  ASSERT_EQ(RunCli({"export", sample.string(), (dir / "d.csv").string()}, out, err), 0) << err.str();
  ASSERT_EQ(RunCli({"import", (dir / "d.csv").string(), (dir / "d.tab").string()}, out, err), 0) << err.str();
  EXPECT_EQ(ReadBytes(dir / "d.tab"), ReadBytes(sample));
  EXPECT_EQ(ReadBytes(dir / "d.O"), ReadBytes(std::filesystem::path(KELO_EXAMPLES) / "dovolena.O"));
  const std::string csv = ReadBytes(dir / "d.csv");
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFKonstrukt,Opačný pól,", 0), 0u) << "UTF-8 header after a byte-order mark";

  // An existing base is kept unless asked.
  WriteBytes(dir / "d.tab", "kept");
  EXPECT_EQ(RunCli({"import", (dir / "d.csv").string(), (dir / "d.tab").string()}, out, err), 1);
  EXPECT_NE(err.str().find("--force"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir / "d.tab"), "kept");
  EXPECT_EQ(RunCli({"import", "--force", (dir / "d.csv").string(), (dir / "d.tab").string()}, out, err), 0);
  EXPECT_EQ(ReadBytes(dir / "d.tab"), ReadBytes(sample));
}

// Names with commas and quotes survive the quoting; outer blanks are quoted
// when written but refused when read, as every name entering a base is; a
// BOM, LF line ends and objects out of order are accepted.
TEST(GridCsv, QuotingAndForeignLayouts) {
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("Praha, Brno").ok());
  ASSERT_TRUE(base.AddNewObject(" \"Ostrava\" ").ok());
  ASSERT_TRUE(base.AddNewConstruct("levný", "drahý, \"hodně\"").ok());
  base.SetValue(-35, 1, 0);
  const std::string csv = GridToCsv(base);
  EXPECT_EQ(csv, "\xEF\xBB\xBFKonstrukt,Opačný pól,\" \"\"Ostrava\"\" \",\"Praha, Brno\"\r\n"
                 "levný,\"drahý, \"\"hodně\"\"\",0,-35\r\n");
  // Blank ends are trimmed on the way in, with a notice naming the cell.
  std::vector<std::string> notices;
  const auto trimmed = GridFromCsv(csv, "x.csv", 20, &notices);
  ASSERT_TRUE(trimmed.ok()) << trimmed.message();
  EXPECT_EQ(trimmed->O().name(0), "\"Ostrava\"");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("řádek 1, sloupec 3: „ \"Ostrava\" “ → „\"Ostrava\"“"), std::string::npos) << notices[0];
  ASSERT_TRUE(base.RenameObject(0, "\"Ostrava\"").ok());
  const std::string kept = GridToCsv(base);
  auto back = GridFromCsv(kept, "x.csv");
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(GridToCsv(*back), kept);

  auto foreign = GridFromCsv("\xEF\xBB\xBFk,o,zebra,Auto\nrychlý,pomalý,10,-20\n\n", "x.csv");
  ASSERT_TRUE(foreign.ok()) << foreign.message();
  EXPECT_EQ(foreign->O().name(0), "Auto");
  EXPECT_EQ(foreign->ConstructValue(0, 0), -20);
  EXPECT_EQ(foreign->ConstructValue(1, 0), 10);
}

struct BadCsv {
  const char* label;
  const char* csv;
  std::vector<std::string> messages;  // each must appear, in this order
};

class BadCsvFiles : public ::testing::TestWithParam<BadCsv> {};

TEST_P(BadCsvFiles, RefusedWithEveryProblemByLineAndColumn) {
  const BadCsv& row = GetParam();
  const auto result = GridFromCsv(row.csv, "in.csv");
  ASSERT_FALSE(result.ok());
  std::size_t from = 0;
  for (const std::string& message : row.messages) {
    const auto at = result.message().find(message, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << message << "\nin:\n" << result.message();
    if (at != std::string::npos) from = at + message.size();
  }
  // Read as a text file's lines, it is refused alike.
  EXPECT_EQ(ImportGridCsvFromBytes(row.csv, "in.csv").message(), result.message());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadCsvFiles,
    ::testing::Values(
        BadCsv{"only a byte order mark", "\xEF\xBB\xBF", {"in.csv, řádek 1: chybí záhlaví s názvy objektů"}},
        BadCsv{"range", "k,o,a,b\nx,y,101,-100\nz,w,0,-250\n",
               {"in.csv, řádek 2, sloupec 3: hodnocení 101 je mimo rozsah -100 až 100",
                "in.csv, řádek 3, sloupec 4: hodnocení -250 je mimo rozsah"}},
        // An empty rating is no problem: nobody rated the cell.
        BadCsv{"not a number", "k,o,a\nx,y,pět\nz,w,N/A\n",
               {"řádek 2, sloupec 3: „pět“ není celé číslo", "řádek 3, sloupec 3: „N/A“ není celé číslo"}},
        BadCsv{"ragged", "k,o,a,b\nx,y,1\nz,w,1,2,3\n",
               {"in.csv, řádek 2: řádek má 3 pole, záhlaví 4", "řádek 3: řádek má 5 polí"}},
        BadCsv{"duplicates", "k,o,Auto,auto\nx,y,1,2\nX,w,1,2\n",
               {"řádek 1, sloupec 4: Název objektu „auto“ se opakuje", "řádek 3, sloupec 1: Název konstruktu „X“ se opakuje"}},
        BadCsv{"unstorable and empty", "k,o,\"a\tb\",,日本\nx,y,1,2,3\n",
               {"řádek 1, sloupec 3: Název objektu „a\xEF\xBF\xBD" "b“ obsahuje řídicí znak U+0009", "řádek 1, sloupec 4: Název objektu je prázdný",
                "řádek 1, sloupec 5: Název objektu"}},
        BadCsv{"unclosed quote", "k,o,a\n\"x,y,1\n", {"řádek 2, sloupec 1: uvozovky nejsou uzavřeny"}},
        BadCsv{"empty", "", {"chybí záhlaví"}}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// One member of a zip package, empty when it is missing.
std::string ZipMember(const std::filesystem::path& package, const char* member) {
  int error = 0;
  zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {};
  std::string bytes;
  zip_stat_t stat;
  if (zip_stat(archive, member, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* file = zip_fopen(archive, member, 0)) {
      bytes.resize(stat.size);
      if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) bytes.clear();
      zip_fclose(file);
    }
  }
  zip_close(archive);
  return bytes;
}

// A cell's place as a spreadsheet names it: row 0, column 27 is AB1.
std::string CellName(int row, int column) {
  std::string letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

// The workbook is a zip package holding one sheet, "Mřížka", with the grid
// as the CSV has it: a header row of the object names, then one row per
// construct, its name and opposite before its ratings (as numbers). A name it
// cannot take writes nothing.
TEST_F(GridExchange, ExportsAnExcelWorkbook) {
  std::ostringstream out, err;
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  ASSERT_EQ(RunCli({"export", sample.string(), (dir / "d.xlsx").string()}, out, err), 0) << err.str();
  EXPECT_EQ(ReadBytes(dir / "d.xlsx").substr(0, 4), std::string("PK\x03\x04", 4));

  pugi::xml_document workbook, sheet;
  ASSERT_TRUE(workbook.load_string(ZipMember(dir / "d.xlsx", "xl/workbook.xml").c_str()));
  const auto sheets = workbook.select_nodes("/workbook/sheets/sheet");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_STREQ(sheets.first().node().attribute("name").value(), "Mřížka");
  ASSERT_TRUE(sheet.load_string(ZipMember(dir / "d.xlsx", "xl/worksheets/sheet1.xml").c_str()));
  // Written row by row, the strings stand in the cells themselves.
  std::map<std::string, std::string> cells;
  for (const auto& cell : sheet.select_nodes("/worksheet/sheetData/row/c")) {
    const pugi::xml_node c = cell.node();
    const std::string type = c.attribute("t").value();
    EXPECT_TRUE(type.empty() || type == "inlineStr") << c.attribute("r").value() << ": " << type;
    cells[c.attribute("r").value()] = type == "inlineStr" ? c.child("is").child_value("t") : c.child_value("v");
  }
  KnowledgeBase base;
  ASSERT_TRUE(LoadBase(sample, base).ok());
  std::map<std::string, std::string> expected = {{"A1", "Konstrukt"}, {"B1", "Opačný pól"}};
  for (int o = 0; o < base.ObjectCount(); ++o) expected[CellName(0, o + 2)] = base.O().name(o);
  for (int k = 0; k < base.ConstructCount(); ++k) {
    expected[CellName(k + 1, 0)] = base.K().name(k);
    expected[CellName(k + 1, 1)] = base.K()[k].Opposite;
    for (int o = 0; o < base.ObjectCount(); ++o)
      expected[CellName(k + 1, o + 2)] = std::to_string(base.ConstructValue(o, k));
  }
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(cells["E1"], "Český Krumlov") << "names in UTF-8";
  EXPECT_EQ(RunCli({"export", sample.string(), (dir / "d.ods").string()}, out, err), 1);
  EXPECT_EQ(RunCli({"export", sample.string(), (dir / "none" / "d.xlsx").string()}, out, err), 1);
  EXPECT_NE(err.str().find("d.xlsx"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "d.ods"));
}

// A refused import writes nothing.
TEST_F(GridExchange, RefusedImportCreatesNothing) {
  WriteBytes(dir / "bad.csv", "k,o,a\nx,y,500\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"import", (dir / "bad.csv").string(), (dir / "n.tab").string()}, out, err), 1);
  EXPECT_NE(err.str().find("řádek 2, sloupec 3"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "n.tab"));
  EXPECT_FALSE(std::filesystem::exists(dir / "n.O"));
}

// A name holding the other separator can make both readings of KELO's own
// file even; its header says which one it was written with.
TEST(GridCsv, OwnExportIsReadWithItsOwnSeparator) {
  KnowledgeBase base;
  ASSERT_TRUE(base.AddNewObject("Brno").ok());
  ASSERT_TRUE(base.AddNewObject("špinavé, hodně").ok());
  for (const char separator : {';', ','}) {
    SCOPED_TRACE(separator);
    const std::string csv = GridToCsv(base, separator);
    const auto back = GridFromCsv(csv, "x.csv");
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(GridToCsv(*back, separator), csv);
  }
}

}  // namespace
}  // namespace kelo
