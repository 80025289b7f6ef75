/*
 * Checks that grids written by other repertory-grid tools (RepGridText, GridSuite XML, Idiogrid,
 * Gridstat, Gridcor, xlsx workbooks and spreadsheet CSV) import into a KnowledgeBase, and that
 * KELO's exports read back to the same base. Direct tests pass bytes through DetectForeignFormat,
 * which looks at the file name and the bytes, then through ImportForeignBytes, which returns the
 * base and its notices. The base is then flattened by Shape into one string, so a single
 * comparison catches a wrong column, pole, sign or hole. Tests built on ForeignExchange work in a
 * temporary folder and drive the command line through RunCli (import, export, order, map, check,
 * rename-object), comparing exit codes, messages and written files byte for byte. Table-driven
 * suites cover good files, refused files, name rules and mixed encodings, and each row carries the
 * exact message or shape it must produce.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/mman.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"
#include "model/BaseFiles.h"
#include "exchange/GridCsv.h"
#include "exchange/GridExport.h"
#include "exchange/GridImport.h"
#include "exchange/GridSuiteXml.h"
#include "exchange/RepGridText.h"

namespace kelo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Folder of stored sample files, used by every table row whose bytes are left empty (the xlsx
// samples in particular).
const std::filesystem::path kForeign = std::filesystem::path(KELO_TEST_DATA) / "foreign";

// The base as its grid file would hold it: each construct "name|opposite|
// ratings in object order" ("NA" for a cell nobody rated), then the objects,
// so that a wrong column, pole, sign or hole shows in the failure.
std::string Shape(const KnowledgeBase& base) {
  std::string text;
  // Goes construct by construct, and within each construct object by object, so a construct's row
  // reads like a grid row. Ratings are KELO's own values on -100..100, and an unrated cell prints
  // as NA so that it can never be confused with a rated 0.
  for (int k = 0; k < base.ConstructCount(); ++k) {
    text += base.K().name(k) + "|" + base.K()[k].Opposite + "|";
    for (int o = 0; o < base.ObjectCount(); ++o)
      text += (o ? " " : "") + (base.IsRated(o, k) ? std::to_string(base.ConstructValue(o, k)) : std::string("NA"));
    text += "\n";
  }
  // The last line joins the object names with commas and has no trailing newline. A name that
  // holds a comma ("Praha, Brno") stays as it is, and the comparison is still exact because the
  // whole string is compared.
  for (int o = 0; o < base.ObjectCount(); ++o) text += (o ? "," : "") + base.O().name(o);
  return text;
}

// Each notice ends with a newline, so an empty string means no notice at all and a single expected
// notice can be compared whole.
std::string Notices(const ImportedGrid& grid) {
  std::string text;
  for (const auto& notice : grid.notices) text += notice + "\n";
  return text;
}

// One grid of three elements on a 1..5 scale, one rating missing, as every
// format writes it: velké rates Praha 1, Brno 3, Ostrava 5; levné rates
// Praha 2, Brno missing, Ostrava 4. The missing rating stays unrated; where a
// format rates Brno 3 instead, the scale's middle, it is a rated 0.
constexpr const char* kCommon = "levné|drahé|NA -50 50\nvelké|malé|0 -100 100\nBrno,Ostrava,Praha";
// Same grid with Brno rated 3 on levné, which converts to a rated 0 instead of NA.
constexpr const char* kCommonRated = "levné|drahé|0 -50 50\nvelké|malé|0 -100 100\nBrno,Ostrava,Praha";

struct GoodFile {
  const char* label;
  const char* file;   // its name decides the format
  std::string bytes;  // empty: read the file from tests/data/foreign
  std::string shape;
  std::vector<std::string> notices;  // each must appear
  // Default options carry no scale; the GridstatScaleGiven row passes a scale of 0..10 for a file
  // that states none.
  ImportOptions options = {};
};

class GoodForeignFiles : public ::testing::TestWithParam<GoodFile> {};

// Reads the bytes, detects the format from the file name and bytes, imports, and compares the
// shape. Each listed notice only has to appear somewhere in the joined notices. A row that lists
// none demands that the import produced no notice whatever.
TEST_P(GoodForeignFiles, GiveTheirBase) {
  const GoodFile& row = GetParam();
  // A row's own bytes take precedence; only an empty string falls back to the stored sample file
  // of that name.
  const std::string bytes = row.bytes.empty() ? ReadBytes(kForeign / row.file) : row.bytes;
  const auto format = DetectForeignFormat(row.file, bytes);
  ASSERT_NE(format, ForeignFormat::None);
  const auto imported = ImportForeignBytes(format, bytes, row.file, row.options);
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_EQ(Shape(imported->base), row.shape);
  for (const auto& notice : row.notices)
    EXPECT_NE(Notices(*imported).find(notice), std::string::npos) << "missing notice: " << notice << "\nin:\n"
                                                                   << Notices(*imported);
  if (row.notices.empty()) {
    EXPECT_EQ(Notices(*imported), "");
  }
}

// The notice for exactly one unrated cell, the same text UnratedNotice(1) yields in the table
// further down.
const std::string kMissing = "Nezadáno 1 hodnocení; zůstává nezadané.";

// The final lambda names each instance after the row's label, so a failure names the format case.
INSTANTIATE_TEST_SUITE_P(
    Formats, GoodForeignFiles,
    ::testing::Values(
        GoodFile{"RepGridText", "g.txt",
                 "Mřížka z kurzu\nELEMENTS\nPraha\nBrno\nOstrava\nEND ELEMENTS\n"
                 "CONSTRUCTS\nvelké : malé\nlevné:drahé\nEND CONSTRUCTS\n"
                 "RATINGS\n1 3 5\n2 NA 4\nEND RATINGS\nRANGE\n1 5\nEND RANGE\n",
                 kCommon, {kMissing}},
        // Blocks in another order, the one-line RANGE, CR line ends, "?" and
        // the optional blocks skipped.
        GoodFile{"RepGridTextShuffled", "g.txt",
                 "RATINGS\r1 3 5\r2 ? 4\rEND RATINGS\rPREFERRED\rleft\rright\rEND PREFERRED\r"
                 "RANGE 1 5\rCONSTRUCTS\rvelké : malé\rlevné : drahé\rEND CONSTRUCTS\r"
                 "BIPOLAR IMPLICATIONS\r1 2\rEND BIPOLAR IMPLICATIONS\rELEMENTS\rPraha\rBrno\rOstrava\rEND ELEMENTS\r",
                 kCommon, {kMissing, "Preferované póly (2) KELO neukládá.", "Bipolární implikace (1) KELO neukládá."}},
        GoodFile{"GridSuiteXml", "g.xml",
                 "<?xml version=\"1.0\"?><gridsuite><elements>"
                 "<element id=\"e1\"><name>Praha</name></element><element id=\"e2\" name=\"Brno\"/>"
                 "<element id=\"e3\">Ostrava</element></elements><constructs>"
                 "<construct id=\"c1\"><pole><name>velké</name></pole><pole><name>malé</name></pole></construct>"
                 "<construct id=\"c2\"><pole name=\"levné\"/><pole>drahé</pole></construct></constructs>"
                 "<ratings min=\"1\" max=\"5\"><rating ele_id=\"e3\" con_id=\"c1\">5</rating>"
                 "<rating ele_id=\"e1\" con_id=\"c1\">1</rating><rating ele_id=\"e2\" con_id=\"c1\">3</rating>"
                 "<rating ele_id=\"e1\" con_id=\"c2\">2</rating><rating ele_id=\"e3\" con_id=\"c2\">4</rating>"
                 "</ratings></gridsuite>",
                 kCommon, {kMissing}},
        // The published layout: <grid> with a header, names as text, poles by type.
        GoodFile{"GridSuitePublished", "g.xml",
                 "<?xml version=\"1.0\"?><grid><header><topic>kurz</topic><name/></header><elements>"
                 "<element id=\"1\" class=\"\">Praha</element><element id=\"2\" class=\"\">Brno</element>"
                 "<element id=\"3\" class=\"\">Ostrava</element></elements><constructs>"
                 "<construct id=\"1\"><pole type=\"left\">velké</pole><pole type=\"right\">malé</pole></construct>"
                 "<construct id=\"2\"><pole type=\"right\">drahé</pole><pole type=\"left\">levné</pole></construct>"
                 "</constructs><ratings scale=\"rating\" min=\"1\" max=\"5\">"
                 "<rating ele_id=\"1\" con_id=\"1\">1</rating><rating ele_id=\"2\" con_id=\"1\">3</rating>"
                 "<rating ele_id=\"3\" con_id=\"1\">5</rating><rating ele_id=\"1\" con_id=\"2\">2</rating>"
                 "<rating ele_id=\"2\" con_id=\"2\">3</rating><rating ele_id=\"3\" con_id=\"2\">4</rating>"
                 "</ratings></grid>",
                 kCommonRated, {}},
        GoodFile{"Idiogrid", "g.grd",
                 "Mřížka z kurzu\n1 1 5\n2 3 2\nvelké\nlevné\nmalé\ndrahé\n1 3 5\n2 NA 4\nPraha\nBrno\nOstrava\n",
                 kCommon, {kMissing}},
        // As Idiogrid writes it: comments after the numbers and on their own
        // line, names padded to a fixed width, CR LF. The padding is the
        // layout, so no notice of names changed.
        GoodFile{"IdiogridAsWritten", "g.grd",
                 "Mřížka z kurzu\r\n0   1   5   /* Type(0=rating, 1=ranking), low & high scale values */\r\n"
                 "2   3   2   /* No. of constructs, elements, poles */\r\n/* left poles */\r\n"
                 "velké               \r\nlevné               \r\nmalé                \r\ndrahé               \r\n"
                 "  1  3  5\r\n  2  3  4\r\nPraha               \r\nBrno                \r\nOstrava             \r\n",
                 kCommonRated, {}},
        // No scale: the ratings' own extent, said in a notice.
        GoodFile{"Gridstat", "g.dat",
                 "Mřížka z kurzu\n2 3\nvelké - malé\nlevné/drahé\nPraha\nBrno\nOstrava\n1 3 5\n2 NA 4\n",
                 kCommon, {kMissing, "Soubor neuvádí stupnici hodnocení: použita nejnižší a nejvyšší hodnota v souboru, 1 až 5"}},
        // Nobody rated anything: no scale is needed, every cell stays unrated.
        GoodFile{"GridstatNothingRated", "g.dat", "x\n1 2\nsvětlé : tmavé\nA\nB\nNA -\n", "světlé|tmavé|NA NA\nA,B",
                 {"Nezadáno 2 hodnocení; zůstávají nezadaná."}},
        GoodFile{"GridstatScaleGiven", "g.dat", "x\n1 2\nsvětlé : tmavé\nA\nB\n2 8\n",
                 "světlé|tmavé|60 -60\nA,B", {}, ImportOptions{{{0, 10}}}},
        // Brno's 3 is the scale's middle: a rated 0, not a missing rating.
        GoodFile{"Gridcor", "g.dat", "2 3 5\nMřížka z kurzu\n1 3 5\n2 3 4\nPraha\nBrno\nOstrava\nvelké\nlevné\nmalé\ndrahé\n",
                 kCommonRated, {}},
        GoodFile{"XlsxSharedStrings", "spolecna_sdilene.xlsx", "", kCommon,
                 {kMissing, "buňka A4: „levné “ → „levné“"}},
        GoodFile{"XlsxInlineStrings", "spolecna_vlozene.xlsx", "", kCommon, {kMissing}},
        GoodFile{"XlsxPreferredPoles", "preferovane.xlsx", "", kCommon, {kMissing, "Preferované póly (2) KELO neukládá."}},
        // OpenRepGrid's minimum is the left pole: -100 on its scale is +100 here.
        GoodFile{"ReversedScale", "g.txt",
                 "ELEMENTS\nA\nB\nC\nEND ELEMENTS\nCONSTRUCTS\nteplé : studené\nEND CONSTRUCTS\n"
                 "RATINGS\n-100 35 100\nEND RATINGS\nRANGE\n-100 100\nEND RANGE\n",
                 "teplé|studené|100 -35 -100\nA,B,C", {}},
        // Outer blanks go, with a notice naming each; inner ones stay.
        GoodFile{"NamesTrimmed", "g.txt",
                 "ELEMENTS\n  Nové Město \nB\nEND ELEMENTS\nCONSTRUCTS\n\tvelmi  velké :  malé\t\nEND CONSTRUCTS\n"
                 "RATINGS\n1 7\nEND RATINGS\nRANGE\n1 7\nEND RANGE\n",
                 "velmi  velké|malé|-100 100\nB,Nové Město",
                 {"Názvy upraveny (mezery na okrajích odstraněny): 3", "řádek 2: „  Nové Město “ → „Nové Město“"}},
        // A no-break space at a name's end goes like any blank.
        GoodFile{"NoBreakSpaceTrimmed", "g.txt",
                 "ELEMENTS\nBali\xc2\xa0\nB\nEND ELEMENTS\nCONSTRUCTS\nx : y\nEND CONSTRUCTS\n"
                 "RATINGS\n1 7\nEND RATINGS\nRANGE 1 7\n",
                 "x|y|-100 100\nB,Bali", {"Názvy upraveny (mezery na okrajích odstraněny): 1"}},
        // A seven-point scale rounds to whole ratings, halves away from zero.
        GoodFile{"Rounding", "g.txt",
                 "ELEMENTS\nA\nB\nC\nD\nEND ELEMENTS\nCONSTRUCTS\nx : y\nEND CONSTRUCTS\n"
                 "RATINGS\n2 3 5 6\nEND RATINGS\nRANGE 1 7\n",
                 "x|y|67 33 -33 -67\nA,B,C,D", {}},
        // A formula's 7.000000000000001 is still the scale's end.
        GoodFile{"NearTheEnd", "g.txt",
                 "ELEMENTS\nA\nB\nEND ELEMENTS\nCONSTRUCTS\nx : y\nEND CONSTRUCTS\n"
                 "RATINGS\n0.9999999999999999 7.000000000000001\nEND RATINGS\nRANGE 1 7\n",
                 "x|y|100 -100\nA,B", {}},
        // Windows-1250 text where it is not UTF-8.
        GoodFile{"Cp1250Gridstat", "g.dat", "t\n1 2\n\xe8ist\xe9 - \x9a" "ediv\xe9\n\x8e" "atec\nM\xec" "ln\xed" "k\n1 2\n",
                 "čisté|šedivé|-100 100\nMělník,Žatec", {"Soubor neuvádí stupnici"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The low end of the scale maps to +100 and the high end to -100, with 100 − 200·(x − low)/(high −
// low) rounded half away from zero. For example 1 on 0..400 gives 99.5 → 100, and 201 gives -0.5 →
// -1, not 0.
TEST(ConvertRating, HalvesAwayFromZero) {
  EXPECT_EQ(ConvertRating(1, 0, 400), 100);    // 99.5
  EXPECT_EQ(ConvertRating(399, 0, 400), -100);  // -99.5
  EXPECT_EQ(ConvertRating(3, 0, 400), 99);      // 98.5
  EXPECT_EQ(ConvertRating(201, 0, 400), -1);    // -0.5
  EXPECT_EQ(ConvertRating(199, 0, 400), 1);     // 0.5
  // 2.5 is the exact middle of 1..4: 100 − 200·1.5/3 = 0.
  EXPECT_EQ(ConvertRating(2.5, 1, 4), 0);
  EXPECT_EQ(ConvertRating(1, 1, 4), 100);
  EXPECT_EQ(ConvertRating(4, 1, 4), -100);
}

// A file that must be refused; every listed fragment must occur in the error message.
struct BadFile {
  const char* label;
  const char* file;
  std::string bytes;  // empty: read the file from tests/data/foreign
  std::vector<std::string> messages;  // each must appear, in this order
};

class BadForeignFiles : public ::testing::TestWithParam<BadFile> {};

// Imports with the detected format, whatever it is, and expects failure. Each expected fragment is
// searched from just past the previous match, so the fragments must appear in the listed order.
TEST_P(BadForeignFiles, RefusedNamingTheLine) {
  const BadFile& row = GetParam();
  const std::string bytes = row.bytes.empty() ? ReadBytes(kForeign / row.file) : row.bytes;
  const auto imported = ImportForeignBytes(DetectForeignFormat(row.file, bytes), bytes, row.file);
  // The streamed Shape is only built when this assertion fails, that is, when the import
  // unexpectedly succeeded and a base exists to print.
  ASSERT_FALSE(imported.ok()) << Shape(imported->base);
  std::size_t from = 0;
  for (const std::string& message : row.messages) {
    const auto at = imported.message().find(message, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << message << "\nin:\n" << imported.message();
    // Moving `from` past this match makes the next fragment count only if it comes later in the
    // message.
    if (at != std::string::npos) from = at + message.size();
  }
}

// A file beyond the size cap, and its bytes held in memory, are refused alike
// before a byte is read: a sparse file, and untouched pages of a mapping.
class ForeignSizeCap : public testing::TempFolderTest {};

// The size is one byte over the cap. resize_file extends the one-byte file with a hole, and the
// anonymous read-only mapping is zero pages that are never touched unless the importer reads them.
// Both paths must fail on size alone, before parsing.
TEST_F(ForeignSizeCap, TheFileAndItsBytesInMemoryAreRefusedAlike) {
  const std::size_t size = foreign::kMaxForeignFileBytes + 1;
  const auto file = dir / "big.xml";
  WriteBytes(file, "<");
  std::filesystem::resize_file(file, size);
  void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  // The file path goes through ReadForeignFile and the in-memory path through ImportForeignBytes
  // on a view of the same length.
  const auto fromFile = foreign::ReadForeignFile(file);
  const auto fromBytes =
      ImportForeignBytes(ForeignFormat::GridSuiteXml, std::string_view(static_cast<const char*>(pages), size), file);
  ::munmap(pages, size);
  ASSERT_FALSE(fromFile.ok());
  EXPECT_NE(fromFile.message().find("soubor je větší než 256 MB"), std::string::npos) << fromFile.message();
  // The two messages must match exactly, so the byte path reports the cap in the same words and
  // names the same file as the file path.
  EXPECT_EQ(fromBytes.message(), fromFile.message());
}

const std::string kTxtHead = "ELEMENTS\nA\nB\nEND ELEMENTS\nCONSTRUCTS\nx : y\nEND CONSTRUCTS\n";

// Each message names the file and, where one applies, the 1-based line or cell of the fault.
INSTANTIATE_TEST_SUITE_P(
    Formats, BadForeignFiles,
    ::testing::Values(
        BadFile{"TxtNoRatings", "b.txt", "ELEMENTS\nA\nEND ELEMENTS\nCONSTRUCTS\nx : y\nEND CONSTRUCTS\n",
                {"b.txt: chybí blok RATINGS … END RATINGS"}},
        BadFile{"TxtUnclosedBlock", "b.txt", "ELEMENTS\nA\nEND ELEMENTS\nCONSTRUCTS\nx : y\n",
                {"b.txt, řádek 4: blok CONSTRUCTS nemá konec (END CONSTRUCTS)"}},
        BadFile{"TxtShortRow", "b.txt", kTxtHead + "RATINGS\n1\nEND RATINGS\nRANGE 1 5\n",
                {"b.txt, řádek 9: řádek má 1 hodnocení, prvků je 2"}},
        BadFile{"TxtRowsMissing", "b.txt",
                "ELEMENTS\nA\nEND ELEMENTS\nCONSTRUCTS\nx : y\nz : w\nEND CONSTRUCTS\nRATINGS\n1\nEND RATINGS\n",
                {"b.txt, řádek 8: blok RATINGS má 1 řádek, konstruktů je 2"}},
        BadFile{"TxtNotANumber", "b.txt", kTxtHead + "RATINGS\n1 hodně\nEND RATINGS\nRANGE 1 5\n",
                {"b.txt, řádek 9: hodnocení 2 „hodně“ není číslo"}},
        BadFile{"TxtOffTheScale", "b.txt", kTxtHead + "RATINGS\n1 9\nEND RATINGS\nRANGE 1 5\n",
                {"b.txt, řádek 9: hodnocení 2 (9) je mimo stupnici 1 až 5"}},
        BadFile{"TxtScaleBackwards", "b.txt", kTxtHead + "RATINGS\n1 2\nEND RATINGS\nRANGE\n5 1\nEND RANGE\n",
                {"b.txt, řádek 12: stupnice 5 až 1 je prázdná"}},
        BadFile{"TxtDuplicateElement", "b.txt",
                "ELEMENTS\nPraha\npraha \nEND ELEMENTS\nCONSTRUCTS\nx : y\nEND CONSTRUCTS\nRATINGS\n1 2\nEND RATINGS\n",
                {"b.txt, řádek 3: Název objektu „praha“ se opakuje (řádek 2, bez ohledu na velikost písmen)"}},
        BadFile{"TxtDuplicateConstruct", "b.txt",
                "ELEMENTS\nA\nEND ELEMENTS\nCONSTRUCTS\nx : y\nX : z\nEND CONSTRUCTS\nRATINGS\n1\n2\nEND RATINGS\n",
                {"b.txt, řádek 6: Název konstruktu „X“ se opakuje (řádek 5"}},
        BadFile{"TxtNameNotStorable", "b.txt",
                "ELEMENTS\nA\x01\tB\nC\nEND ELEMENTS\nCONSTRUCTS\n日本 : y\nEND CONSTRUCTS\nRATINGS\n1 2\nEND RATINGS\n",
                {"b.txt, řádek 2: Název objektu", "b.txt, řádek 6: Název konstruktu"}},
        BadFile{"TxtEmptyName", "b.txt", "ELEMENTS\nA\nEND ELEMENTS\nCONSTRUCTS\n : y\nEND CONSTRUCTS\nRATINGS\n1\nEND RATINGS\n",
                {"b.txt, řádek 5: Název konstruktu je prázdný"}},
        BadFile{"TxtNoScaleAllEqual", "b.txt", kTxtHead + "RATINGS\n3 3\nEND RATINGS\n",
                {"b.txt: stupnici nelze určit: všechna hodnocení jsou 3"}},
        BadFile{"XmlBroken", "b.xml", "<gridsuite>\n<elements>\n<element id=\"1\">A</elem>\n",
                {"b.xml, řádek 3: XML nelze přečíst"}},
        BadFile{"XmlNoRatings", "b.xml", "<g><elements/><constructs/></g>", {"b.xml: chybí prvek <ratings>"}},
        BadFile{"XmlUnknownElement", "b.xml",
                "<g><elements><element id=\"1\">A</element></elements><constructs><construct id=\"1\"><pole>x</pole>"
                "<pole>y</pole></construct></constructs>\n<ratings min=\"1\" max=\"5\">\n"
                "<rating ele_id=\"2\" con_id=\"1\">3</rating></ratings></g>",
                {"b.xml, řádek 3: hodnocení odkazuje na neznámý prvek (ele_id)"}},
        BadFile{"XmlOnePole", "b.xml",
                "<g><elements><element id=\"1\">A</element></elements><constructs>\n<construct id=\"1\"><pole>x</pole>"
                "</construct></constructs><ratings/></g>",
                {"b.xml, řádek 2 (<construct id=\"1\">): konstrukt má 1 pól, má mít dva"}},
        BadFile{"XmlSameRatingTwice", "b.xml",
                "<g><elements><element id=\"1\">A</element></elements><constructs><construct id=\"1\"><pole>x</pole>"
                "<pole>y</pole></construct></constructs><ratings min=\"1\" max=\"5\">\n<rating ele_id=\"1\" con_id=\"1\">3"
                "</rating>\n<rating ele_id=\"1\" con_id=\"1\">4</rating></ratings></g>",
                {"b.xml, řádek 3: hodnocení téhož prvku na témž konstruktu je tu podruhé"}},
        BadFile{"GridstatBadCounts", "b.dat", "titul\ndva tři\n", {"b.dat, řádek 2: má tu stát počet konstruktů a počet prvků"}},
        BadFile{"GridstatShort", "b.dat", "titul\n1 3\nx - y\nA\nB\n", {"b.dat, řádek 5: soubor končí, chybí prvek 3"}},
        BadFile{"GridstatTrailing", "b.dat", "titul\n1 1\nx - y\nA\n3\n4\n",
                {"b.dat, řádek 6: za mřížkou následuje další text"}},
        BadFile{"GridcorNotADigit", "b.dat", "1 2 5\nt\n1x\nA\nB\nx\ny\n", {"b.dat, řádek 3: „x“ není číslice"}},
        BadFile{"GridcorScale", "b.dat", "1 2 12\nt\n11\nA\nB\nx\ny\n",
                {"b.dat, řádek 1: nejvyšší hodnota stupnice má být 2 až 9, ne 12"}},
        BadFile{"IdiogridLongRow", "b.grd", "t\n1 1 7\n1 2 2\nx\ny\n1 2 3\nA\nB\n",
                {"b.grd, řádek 6: řádek má 3 hodnocení, prvků je 2"}},
        BadFile{"IdiogridNoScale", "b.grd", "t\nbipolar\n", {"b.grd, řádek 2: má tu stát typ mřížky"}},
        BadFile{"IdiogridUnclosedComment", "b.grd", "t\n0 1 7 /* scale\n1 2 1\nx\n1 2\nA\nB\n",
                {"b.grd, řádek 2: komentář /* nemá konec */"}},
        BadFile{"GridstatNoLabels", "b.dat", "titul\n2 3\nNO LABELS\n1 3 5\n2 3 4\n",
                {"b.dat, řádek 3: soubor Gridstatu bez názvů (NO LABELS): takové soubory KELO nečte"}},
        BadFile{"XlsxNotZip", "b.xlsx", "ELEMENTS\n", {"b.xlsx: není to sešit Excelu (.xlsx)"}},
        BadFile{"XlsxRatingText", "vadna_bunka.xlsx", "", {"vadna_bunka.xlsx, buňka C2: hodnocení „hodně“ není číslo"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Fixture for command-line tests in a fresh temporary folder.
class ForeignExchange : public testing::TempFolderTest {
 protected:
  // Clears both streams before every command, so each assertion sees only that command's output
  // and errors.
  int Run(const std::vector<std::string>& args) {
    out.str(""), err.str("");
    return RunCli(args, out, err);
  }
  // Full path of a file inside the test's temporary folder.
  std::string Path(const char* name) const { return (dir / name).string(); }
  std::ostringstream out, err;
};

// The sample base out to each format and back in gives both files byte for byte.
TEST_F(ForeignExchange, SampleBaseRoundTripsThroughBothWriters) {
  // The sample base; an import also writes a companion .O file beside the .tab file, compared
  // further down.
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  for (const char* format : {"txt", "xml"}) {
    SCOPED_TRACE(format);
    const std::string file = Path((std::string("d.") + format).c_str());
    ASSERT_EQ(Run({"export", sample.string(), file}), 0) << err.str();
    // --force lets the second format's import overwrite the d.tab left by the first pass of the
    // loop.
    ASSERT_EQ(Run({"import", "--force", file, Path("d.tab")}), 0) << err.str();
    // A clean round trip produces no warning line at all on standard output.
    EXPECT_EQ(out.str().find("Upozornění"), std::string::npos) << out.str();
    EXPECT_EQ(ReadBytes(dir / "d.tab"), ReadBytes(sample));
    EXPECT_EQ(ReadBytes(dir / "d.O"), ReadBytes(std::filesystem::path(KELO_EXAMPLES) / "dovolena.O"));
  }
}

// Every base the tests keep, and the sample, exported to each format and
// imported again gives both files byte for byte; a base a format cannot give
// back is refused and nothing is written.
class EveryExport : public ForeignExchange, public ::testing::WithParamInterface<const char*> {};

// Collects the sample and every .tab file under the test data, exports each one in the parameter
// format, and imports it back.
TEST_P(EveryExport, ImportsAgainToTheSameBase) {
  std::vector<std::filesystem::path> bases = {std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab"};
  for (auto entry = std::filesystem::recursive_directory_iterator(KELO_TEST_DATA);
       entry != std::filesystem::recursive_directory_iterator(); ++entry) {
    // The edits' files keep rating forms and line orders of their own on
    // purpose: no other tool's file gives those back.
    if (entry->is_directory() && entry->path().filename() == "edits") {
      // Skips the whole edits subtree, not just that directory's entry, so none of its bases are
      // collected.
      entry.disable_recursion_pending();
      continue;
    }
    if (entry->path().extension() == ".tab") bases.push_back(entry->path());
  }
  // Counted so the test fails if the walk found too few bases, or no base with holes, to prove
  // anything.
  std::size_t exported = 0, withHoles = 0;
  for (const auto& base : bases) {
    SCOPED_TRACE(base.string());
    const std::string file = Path((std::string("e.") + GetParam()).c_str());
    // Removing any earlier output means the existence check below sees only what this export
    // wrote.
    std::filesystem::remove(file);
    // A refused export must leave no file behind; the loop then moves on without importing.
    if (Run({"export", base.string(), file}) != 0) {
      EXPECT_FALSE(std::filesystem::exists(file)) << err.str();
      continue;
    }
    ++exported;
    ASSERT_EQ(Run({"import", "--force", file, Path("e.tab")}), 0) << err.str();
    // Same path and stem as the base, with another extension: .O for objects, .nz for unrated
    // cells.
    auto companion = [&](const char* suffix) { return std::filesystem::path(base).replace_extension(suffix); };
    // Every hole comes back in place, the one thing an import then notes.
    const std::string holes = std::filesystem::exists(companion(".nz")) ? ReadBytes(companion(".nz")) : "";
    const auto count = std::count(holes.begin(), holes.end(), '\n');
    // With holes, the output must begin with the warning prefix (found at position 0); without
    // holes, the prefix must not appear anywhere.
    EXPECT_EQ(out.str().find("Upozornění"), count == 0 ? std::string::npos : 0) << out.str();
    if (count > 0) {
      EXPECT_NE(out.str().find(UnratedNotice(static_cast<std::size_t>(count))), std::string::npos) << out.str();
      ++withHoles;
    }
    EXPECT_EQ(ReadBytes(dir / "e.tab"), ReadBytes(base));
    EXPECT_EQ(ReadBytes(dir / "e.O"), ReadBytes(companion(".O")));
    // The import must rebuild the holes file byte for byte, or leave none when the base has no
    // holes.
    EXPECT_EQ(std::filesystem::exists(dir / "e.nz") ? ReadBytes(dir / "e.nz") : "", holes);
  }
  // At least four bases must export, and at least one of them must have holes.
  EXPECT_GE(exported, 4u) << "the sample and the sound test bases are exported";
  EXPECT_GE(withHoles, 1u) << "a base with unrated cells is exported";
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryExport, ::testing::Values("csv", "xlsx", "txt", "xml"),
                         [](const auto& info) { return std::string(info.param); });

// The XML export in GridSuite's published layout, element by element: what
// the schema names, in its order, with the base's names and negated ratings.
TEST_F(ForeignExchange, GridSuiteExportHasThePublishedLayout) {
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  KnowledgeBase base;
  // Loaded directly so the XML can be checked against the base's own names and values.
  ASSERT_TRUE(LoadBase(sample, base).ok());
  ASSERT_EQ(Run({"export", sample.string(), Path("d.xml")}), 0) << err.str();
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_file((dir / "d.xml").c_str()));
  // Child element names joined with a trailing space, which makes the order of the children part
  // of the comparison.
  const auto names = [](const pugi::xml_node& node) {
    std::string text;
    for (const auto& child : node.children()) text += std::string(child.name()) + " ";
    return text;
  };
  const pugi::xml_node grid = xml.document_element();
  EXPECT_STREQ(grid.name(), "grid");
  EXPECT_EQ(names(grid), "header elements constructs ratings ");
  const pugi::xml_node header = grid.child("header");
  EXPECT_EQ(names(header), "topic name interviewer date comment ");
  EXPECT_STREQ(header.child_value("topic"), "dovolena");
  for (const char* empty : {"name", "interviewer", "date", "comment"}) EXPECT_STREQ(header.child_value(empty), "");

  int o = 0;
  for (const auto& element : grid.child("elements").children()) {
    ASSERT_LT(o, base.ObjectCount());
    EXPECT_STREQ(element.name(), "element");
    // Ids are 1-based, in the base's object order.
    EXPECT_EQ(element.attribute("id").as_int(), o + 1);
    EXPECT_TRUE(element.attribute("class"));
    EXPECT_EQ(element.text().get(), base.O().name(o));
    ++o;
  }
  EXPECT_EQ(o, base.ObjectCount());
  int k = 0;
  for (const auto& construct : grid.child("constructs").children()) {
    ASSERT_LT(k, base.ConstructCount());
    EXPECT_STREQ(construct.name(), "construct");
    EXPECT_EQ(construct.attribute("id").as_int(), k + 1);
    EXPECT_EQ(names(construct), "pole pole ");
    // The left pole carries the construct's name and the right pole its opposite.
    EXPECT_STREQ(construct.first_child().attribute("type").value(), "left");
    EXPECT_EQ(construct.first_child().text().get(), base.K().name(k));
    EXPECT_STREQ(construct.last_child().attribute("type").value(), "right");
    EXPECT_EQ(construct.last_child().text().get(), base.K()[k].Opposite);
    ++k;
  }
  EXPECT_EQ(k, base.ConstructCount());
  const pugi::xml_node ratings = grid.child("ratings");
  EXPECT_TRUE(ratings.attribute("scale"));
  // Ratings are written on -100..100, KELO's own range, so no scale conversion is applied.
  EXPECT_EQ(ratings.attribute("min").as_int(), -100);
  EXPECT_EQ(ratings.attribute("max").as_int(), 100);
  // One counter per object-construct pair, indexed construct-major as c·ObjectCount + e.
  std::vector<int> seen(static_cast<std::size_t>(base.ObjectCount() * base.ConstructCount()));
  for (const auto& rating : ratings.children()) {
    EXPECT_STREQ(rating.name(), "rating");
    const int e = rating.attribute("ele_id").as_int() - 1, c = rating.attribute("con_id").as_int() - 1;
    ASSERT_TRUE(e >= 0 && e < base.ObjectCount() && c >= 0 && c < base.ConstructCount());
    // Negated because on import the scale's minimum is the left pole, which is +100 here. A KELO
    // +100 is therefore written as -100, and it reads back as +100.
    EXPECT_EQ(rating.text().as_int(), -base.ConstructValue(e, c));
    ++seen[static_cast<std::size_t>(c * base.ObjectCount() + e)];
  }
  // Every counter equal to 1 means no pair is missing and none is written twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size())) << "each pair rated once";
}

// A foreign file → KELO → the same format → KELO: the same base both times.
TEST_F(ForeignExchange, ForeignFilesRoundTripThroughKelo) {
  // The same grid as the RepGridText table row, so the import gives kCommon with Brno unrated on
  // levné.
  WriteBytes(dir / "a.txt", "ELEMENTS\nPraha\nBrno\nOstrava\nEND ELEMENTS\nCONSTRUCTS\nvelké : malé\nlevné:drahé\n"
                            "END CONSTRUCTS\nRATINGS\n1 3 5\n2 NA 4\nEND RATINGS\nRANGE\n1 5\nEND RANGE\n");
  // A stored workbook of the same grid, used as the third starting point.
  ASSERT_TRUE(std::filesystem::copy_file(kForeign / "spolecna_sdilene.xlsx", dir / "a.xlsx"));
  // Each pair gives a starting file and the format it is exported to on the way back.
  for (const auto& [in, again] : {std::pair{"a.txt", "b.txt"}, std::pair{"a.txt", "b.xml"}, std::pair{"a.xlsx", "b.xml"}}) {
    SCOPED_TRACE(std::string(in) + " → " + again);
    ASSERT_EQ(Run({"import", "--force", Path(in), Path("a.tab")}), 0) << err.str();
    EXPECT_NE(out.str().find("Upozornění: " + kMissing), std::string::npos) << out.str();
    // The holes file records the one unrated cell as construct, tab, object, followed by CR LF.
    EXPECT_EQ(ReadBytes(dir / "a.nz"), "levn\xe9\tBrno\r\n");
    ASSERT_EQ(Run({"export", Path("a.tab"), Path(again)}), 0) << err.str();
    // The second import writes b.*, so it can be compared against the a.* files from the first
    // import.
    ASSERT_EQ(Run({"import", "--force", Path(again), Path("b.tab")}), 0) << err.str();
    EXPECT_EQ(ReadBytes(dir / "b.tab"), ReadBytes(dir / "a.tab"));
    EXPECT_EQ(ReadBytes(dir / "b.O"), ReadBytes(dir / "a.O"));
    EXPECT_EQ(ReadBytes(dir / "b.nz"), ReadBytes(dir / "a.nz"));
    // ImportForeignGrid reads the exported file straight from disk, giving a second route to the
    // same shape.
    auto base = ImportForeignGrid(dir / again);
    ASSERT_TRUE(base.ok()) << base.message();
    EXPECT_EQ(Shape(base->base), kCommon);
  }
}

// Each layout writes a hole as its own "not rated": OpenRepGrid's NA, an
// empty CSV field, an empty GridSuite rating, an empty workbook cell; each
// comes back as the hole, and the rated 0 beside it as a rated 0.
TEST_F(ForeignExchange, EachLayoutWritesItsOwnNotRated) {
  // A stored base with three unrated cells and a rated 0, exported to each format.
  const auto holes = std::filesystem::path(KELO_TEST_DATA) / "holes" / "vylety.tab";
  // Markers that show how each file writes a hole. The text rows hold ratings negated (KELO 80 is
  // written -80) with NA for a hole, while the CSV holds KELO's values with empty fields. The
  // empty xlsx marker is found in any file.
  const std::pair<const char*, const char*> rows[] = {
      {"h.txt", "-80 NA -40 60\r\n20 -100 0 40\r\nNA 50 -30 NA\r\n"},
      {"h.csv", "levné,drahé,80,,40,-60\r\nteplé,studené,-20,100,0,-40\r\nvelké,malé,,-50,30,\r\n"},
      {"h.xml", "<rating ele_id=\"2\" con_id=\"1\"></rating>"},
      {"h.xlsx", ""},
  };
  for (const auto& [name, marker] : rows) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Run({"export", holes.string(), Path(name)}), 0) << err.str();
    EXPECT_NE(ReadBytes(dir / name).find(marker), std::string::npos) << ReadBytes(dir / name);
    const char* shape =
        "levné|drahé|80 NA 40 -60\nteplé|studené|-20 100 0 -40\nvelké|malé|NA -50 30 NA\nBrno,Kréta,Ostrava,Praha";
    // CSV goes through ImportGridCsv, which returns a base without notices, so only the shape is
    // checked for it.
    if (std::string_view(name) == "h.csv") {
      const auto csv = ImportGridCsv(dir / name);
      ASSERT_TRUE(csv.ok()) << csv.message();
      EXPECT_EQ(Shape(*csv), shape);
      continue;
    }
    const auto imported = ImportForeignGrid(dir / name);
    ASSERT_TRUE(imported.ok()) << imported.message();
    EXPECT_EQ(Shape(imported->base), shape);
    // Three holes take the plural form used for two to four.
    EXPECT_EQ(Notices(*imported), "Nezadáno 3 hodnocení; zůstávají nezadaná.\n");
  }
}

// What a format cannot hold faithfully is refused before anything is written.
TEST_F(ForeignExchange, ExportRefusesWhatWouldNotComeBack) {
  KnowledgeBase base;
  // A leading blank, which a text export cannot carry back after imports trim names.
  ASSERT_TRUE(base.AddNewObject(" Praha").ok());
  // A colon, which clashes with the " : " that separates the poles in the text format.
  ASSERT_TRUE(base.AddNewConstruct("poměr 1:2", "jiný").ok());
  ASSERT_TRUE(SaveBase(base, dir / "x.tab").ok());
  // Exit code 1, with both faults reported in the same run.
  ASSERT_EQ(Run({"export", Path("x.tab"), Path("x.txt")}), 1);
  EXPECT_NE(err.str().find("Název objektu „ Praha“ má mezery na začátku nebo na konci"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Název konstruktu „poměr 1:2“ obsahuje dvojtečku"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
  // XML refuses only the blank: the colon is absent from its message.
  ASSERT_EQ(Run({"export", Path("x.tab"), Path("x.xml")}), 1);
  EXPECT_EQ(err.str().find("dvojtečku"), std::string::npos) << "XML holds a colon";
  EXPECT_FALSE(std::filesystem::exists(dir / "x.xml"));
  // Spreadsheets refuse the same, in the same words.
  for (const char* name : {"x.csv", "x.xlsx"}) {
    SCOPED_TRACE(name);
    // Each spreadsheet export refuses with the same name message plus a line saying the file was
    // not created.
    ASSERT_EQ(Run({"export", Path("x.tab"), Path(name)}), 1);
    EXPECT_NE(err.str().find("Název objektu „ Praha“ má mezery na začátku nebo na konci"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find(Path(name) + " nevznikl: tento formát by bázi nevrátil beze změny."), std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir / name));
  }
  // A rating beyond the scale never reaches a writer from a file (the base
  // does not open for an export); in memory each writer refuses it too.
  base.SetValue(150, 0, 0);
  for (const char* name : {"y.txt", "y.xml", "y.csv", "y.xlsx"}) {
    SCOPED_TRACE(name);
    // Calls the writer directly, skipping the load that would refuse such a base; ',' is the CSV
    // separator, and the text, XML and workbook writers receive it too.
    const Status exported = ExportGrid(base, dir / name, "y", ',');
    EXPECT_NE(exported.message().find("hodnocení 150 je mimo rozsah -100 až 100"), std::string::npos)
        << exported.message();
    EXPECT_FALSE(std::filesystem::exists(dir / name));
  }
}

// A base that check calls faulty for an empty name is exported by no writer.
TEST_F(ForeignExchange, EmptyNameIsExportedNowhere) {
  // One construct k/ne rated 1 and 2; the .O file's first line is empty, so the first object has
  // an empty name.
  WriteBytes(dir / "p.tab", "k\tne\t1\t2\r\n");
  WriteBytes(dir / "p.O", "\r\nb\r\n");
  for (const char* name : {"p.txt", "p.xml", "p.csv", "p.xlsx"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Run({"export", Path("p.tab"), Path(name)}), 1);
    EXPECT_NE(err.str().find("Název objektu je prázdný"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir / name));
  }
}

// A refused import writes nothing and keeps what stood there; arguments are
// checked before anything is read.
TEST_F(ForeignExchange, RefusedImportCreatesNothing) {
  // Two constructs' worth of counts but only two of three elements, so the import fails at the end
  // of the file.
  WriteBytes(dir / "b.dat", "titul\n1 3\nx - y\nA\nB\n");
  EXPECT_EQ(Run({"import", Path("b.dat"), Path("b.tab")}), 1);
  EXPECT_NE(err.str().find("soubor končí, chybí prvek 3"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "b.tab"));
  EXPECT_FALSE(std::filesystem::exists(dir / "b.O"));

  // Two ratings, 2 and 4, and no scale in the file.
  WriteBytes(dir / "g.dat", "titul\n1 2\nx - y\nA\nB\n2 4\n");
  WriteBytes(dir / "g.tab", "kept");
  // The target exists and --force is missing: the command refuses, names the option, and leaves
  // the old contents untouched.
  EXPECT_EQ(Run({"import", Path("g.dat"), Path("g.tab")}), 1);
  EXPECT_NE(err.str().find("--force"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir / "g.tab"), "kept");
  // With scale 0..10, 2 → 100 − 200·2/10 = 60 and 4 → 20, giving the .tab row name, opposite, 60,
  // 20. Because the scale was given, no scale notice is printed.
  ASSERT_EQ(Run({"import", "--force", "--scale", "0", "10", Path("g.dat"), Path("g.tab")}), 0) << err.str();
  EXPECT_EQ(out.str().find("Upozornění"), std::string::npos) << "the scale was given: " << out.str();
  EXPECT_EQ(ReadBytes(dir / "g.tab"), "x\ty\t60\t20\r\n");

  // An unreadable file of another tool is reported as such, not read as CSV.
  EXPECT_EQ(Run({"import", Path("chybi.xml"), Path("h.tab")}), 1);
  // rfind from position 0 tests that the error starts with this text.
  EXPECT_EQ(err.str().rfind("Cannot open file " + Path("chybi.xml"), 0), 0u) << err.str();
  // Exit code 2 marks bad arguments: a single scale value, a backwards scale, an unknown option,
  // an invalid separator, or a separator given for a format that takes none. None of these creates
  // h.tab.
  EXPECT_EQ(Run({"import", "--scale", "5", Path("g.dat"), Path("h.tab")}), 2);
  EXPECT_EQ(Run({"import", "--scale", "5", "1", Path("g.dat"), Path("h.tab")}), 2);
  EXPECT_EQ(Run({"import", "--bogus", Path("g.dat"), Path("h.tab")}), 2);
  EXPECT_EQ(Run({"export", "--sep", "|", Path("g.tab"), Path("h.csv")}), 2);
  EXPECT_EQ(Run({"export", "--sep", ";", Path("g.tab"), Path("h.txt")}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "h.tab"));
}

// CSV as spreadsheets save it: the separator and the encoding are found.
struct SpreadsheetCsv {
  const char* label;
  std::string bytes;
  std::string shape;
};

class SpreadsheetCsvFiles : public ::testing::TestWithParam<SpreadsheetCsv> {};

TEST_P(SpreadsheetCsvFiles, GiveTheirBase) {
  // GridFromCsv detects the separator and encoding from the bytes; the name only labels messages.
  const auto base = GridFromCsv(GetParam().bytes, "s.csv");
  ASSERT_TRUE(base.ok()) << base.message();
  EXPECT_EQ(Shape(*base), GetParam().shape);
}

// The expected shapes list objects sorted. In SemicolonUtf8Bom, Žatec 10 and Brno -20 read as "-20
// 10" in the order Brno, Žatec.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SpreadsheetCsvFiles,
    ::testing::Values(
        // A Czech Excel: semicolons, Windows-1250, a comma inside a name.
        SpreadsheetCsv{"SemicolonCp1250", "Konstrukt;Opa\xe8n\xfd p\xf3l;\"Praha, Brno\";\x8e" "atec\r\n"
                                          "levn\xfd;drah\xfd;10;-20\r\n",
                       "levný|drahý|10 -20\nPraha, Brno,Žatec"},
        SpreadsheetCsv{"SemicolonUtf8Bom", "\xEF\xBB\xBFKonstrukt;Opačný pól;Žatec;Brno\nlevný;drahý;10;-20\n",
                       "levný|drahý|-20 10\nBrno,Žatec"},
        SpreadsheetCsv{"TabUtf8", "k\to\tA, B\tC\nx\ty\t5\t-5\n", "x|y|5 -5\nA, B,C"},
        SpreadsheetCsv{"CommaStillDefault", "k,o,A;B,C\nx,y,5,-5\n", "x|y|5 -5\nA;B,C"},
        // Excel quotes nothing when it separates with semicolons, and writes
        // rows of bare separators below the data where cells were formatted.
        SpreadsheetCsv{"ExcelUnquotedCommas", "Konstrukt;Opa\xe8n\xfd p\xf3l;Praha, Brno;Kol\xedn, Most\r\n"
                                              "levn\xfd;drah\xfd;10;-20\r\n;;;\r\n ; ;;\r\n",
                       "levný|drahý|-20 10\nKolín, Most,Praha, Brno"},
        SpreadsheetCsv{"SeparatorRowsWiderThanData", "k,o,A,B\r\nx,y,1,2\r\n,,,,,,\r\n", "x|y|1 2\nA,B"},
        SpreadsheetCsv{"SemicolonInATabName", "k\to\tA; B\tC;D\nx\ty\t5\t-5\n\t\t\t\n", "x|y|5 -5\nA; B,C;D"},
        // A value not given: an empty or blank cell, or R's NA; a 0 is rated.
        SpreadsheetCsv{"UnratedCells", "k;o;C;A;B\r\nx;y;;NA;0\r\nz;w; ;-1;\r\n",
                       "x|y|NA 0 NA\nz|w|-1 NA NA\nA,B,C"}),
    [](const auto& info) { return std::string(info.param.label); });

// Czech agrees with the count: one, two to four, five and more.
TEST(UnratedNotice, AgreesWithTheCount) {
  // One form for one, another for two to four, and a third for five and more, including 22.
  const std::pair<std::size_t, const char*> rows[] = {
      {1, "Nezadáno 1 hodnocení; zůstává nezadané."},     {2, "Nezadáno 2 hodnocení; zůstávají nezadaná."},
      {4, "Nezadáno 4 hodnocení; zůstávají nezadaná."},   {5, "Nezadáno 5 hodnocení; zůstává nezadaných."},
      {22, "Nezadáno 22 hodnocení; zůstává nezadaných."},
  };
  for (const auto& [count, text] : rows) EXPECT_EQ(UnratedNotice(count), text) << count;
}

TEST(SpreadsheetCsv, RefusalSaysWhatWasFound) {
  // With semicolons, row 2 has three fields against four in the header, and no other separator
  // fits every row. The message gives the row fault first, then what was found, then what was
  // tried.
  const auto refused = GridFromCsv("Konstrukt;Opa\xe8n\xfd p\xf3l;A;B\r\nx;y;1\r\n", "s.csv");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find("s.csv, řádek 2: řádek má 3 pole, záhlaví 4"), std::string::npos)
      << refused.message();
  EXPECT_NE(refused.message().find("s.csv: nalezen oddělovač středník, kódování Windows-1250"), std::string::npos)
      << refused.message();
  EXPECT_NE(refused.message().find("zkoušen oddělovač čárka, středník a tabulátor: s žádným nemají všechny řádky"),
            std::string::npos)
      << refused.message();
  // A comma gives three fields on both rows and a semicolon gives two on both, so either would fit
  // and the separator cannot be decided.
  const auto both = GridFromCsv("a,b;c,d\ne,f;g,h\n", "s.csv");
  ASSERT_FALSE(both.ok());
  EXPECT_NE(both.message().find("stejný počet polí dává čárka i středník, oddělovač nelze určit"), std::string::npos)
      << both.message();
  // Unlike the trailing separator rows accepted above, an empty row between two constructs is
  // refused.
  const auto middle = GridFromCsv("k;o;A\nx;y;1\n;;\nz;w;2\n", "s.csv");
  ASSERT_FALSE(middle.ok());
  EXPECT_NE(middle.message().find("s.csv, řádek 3: prázdný řádek mezi konstrukty"), std::string::npos)
      << middle.message();
  // "Praha " is trimmed without an error, so the name does not appear in the message, while the
  // quoted empty header cell in column 4 is refused.
  const auto blanks = GridFromCsv("k,o,Praha ,\"\"\nx,y,1,2\n", "s.csv");
  ASSERT_FALSE(blanks.ok());
  EXPECT_EQ(blanks.message().find("Praha"), std::string::npos) << "trimmed, not refused: " << blanks.message();
  EXPECT_NE(blanks.message().find("s.csv, řádek 1, sloupec 4: Název objektu je prázdný"), std::string::npos)
      << blanks.message();
  // A single-field file cannot decide the separator, so the default comma is reported along with
  // the BOM encoding.
  const auto comma = GridFromCsv("\xEF\xBB\xBFjen jedno pole\n", "s.csv");
  ASSERT_FALSE(comma.ok());
  EXPECT_NE(comma.message().find("nalezen oddělovač čárka, kódování UTF-8 s BOM"), std::string::npos) << comma.message();
}

TEST_F(ForeignExchange, CsvForACzechExcel) {
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  // --sep ";" produces a UTF-8 BOM and a semicolon header; the import below gets no --sep and has
  // to detect it.
  ASSERT_EQ(Run({"export", "--sep", ";", sample.string(), Path("d.csv")}), 0) << err.str();
  const std::string csv = ReadBytes(dir / "d.csv");
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFKonstrukt;Opačný pól;", 0), 0u) << csv.substr(0, 40);
  ASSERT_EQ(Run({"import", Path("d.csv"), Path("d.tab")}), 0) << err.str();
  EXPECT_EQ(ReadBytes(dir / "d.tab"), ReadBytes(sample));
}

// The entry `name` of the zip `file`, or empty.
std::string ZipEntry(const std::filesystem::path& file, const char* name) {
  int error = 0;
  // Opens read-only; a missing file or one that is not a zip returns empty.
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {};
  std::string bytes;
  // A missing entry leaves `bytes` empty, just as a missing archive does.
  if (zip_file_t* entry = zip_fopen(archive, name, 0)) {
    char buffer[4096];
    // Reads in 4 KiB chunks until zip_fread returns 0 at the end, or a negative value on error.
    for (zip_int64_t n; (n = zip_fread(entry, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(entry);
  }
  // Closes the archive without writing anything back.
  zip_discard(archive);
  return bytes;
}

TEST_F(ForeignExchange, WorkbookHasTitleWidthsAndFrozenNames) {
  const auto sample = std::filesystem::path(KELO_EXAMPLES) / "dovolena.tab";
  ASSERT_EQ(Run({"export", sample.string(), Path("d.xlsx")}), 0) << err.str();
  // The base's name becomes the workbook's document title.
  EXPECT_NE(ZipEntry(dir / "d.xlsx", "docProps/core.xml").find("<dc:title>dovolena</dc:title>"), std::string::npos);
  const std::string sheet = ZipEntry(dir / "d.xlsx", "xl/worksheets/sheet1.xml");
  // Frozen at C2, which keeps the two name columns and the header row of objects in view.
  EXPECT_NE(sheet.find("<pane xSplit=\"2\" ySplit=\"1\" topLeftCell=\"C2\" activePane=\"bottomRight\" state=\"frozen\"/>"),
            std::string::npos)
      << sheet.substr(0, 600);
  // The first column gets an explicit custom width.
  EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\""), std::string::npos);
  EXPECT_NE(sheet.find("customWidth=\"1\""), std::string::npos);
}

// The numbers behind the picture, on grids worked out by hand.
TEST_F(ForeignExchange, OrderPrintsBothTreesAsThePictureDoes) {
  // Objects A, B, C on x (100, 100, -100) and y (100, -100, -100).
  // City-block distances over 2 constructs: A–B 200, B–C 200, A–C 400;
  // similarity 100 − d · 0.5 / 2: A–B and B–C 50 (the tie goes to A–B, first
  // in the list), then C to {A, B} at the average 300: 25.
  // Constructs over 3 objects: x–y 200 directly, 400 reversed; 100 − 200 ·
  // 0.5 / 3 = 66.7, printed cut to 66.
  WriteBytes(dir / "h.tab", "x\tnx\t100\t100\t-100\r\ny\tny\t100\t-100\t-100\r\n");
  WriteBytes(dir / "h.O", "A\r\nB\r\nC\r\n");
  // Output lists objects (O), then constructs (K) with a final reversed flag, then object joins
  // (SO) and construct joins (SK). Each join gives its two members and the similarity, and "spoj
  // N" refers to join N.
  ASSERT_EQ(Run({"order", Path("h.tab")}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "O\t1\tA\nO\t2\tB\nO\t3\tC\n"
            "K\t1\tx\tnx\t0\nK\t2\ty\tny\t0\n"
            "SO\t1\tA\tB\t50\nSO\t2\tspoj 1\tC\t25\n"
            "SK\t1\tx\ty\t66\n");
  // z reads as x's opposite: joined reversed and flagged.
  WriteBytes(dir / "r.tab", "x\tnx\t100\t-100\t50\r\nz\tnz\t-100\t100\t-50\r\n");
  WriteBytes(dir / "r.O", "A\r\nB\r\nC\r\n");
  // x is (100, -100, 50) and z is its exact negative, so the reversed distance is 0 and the
  // similarity is 100 − 0 = 100.
  ASSERT_EQ(Run({"order", Path("r.tab")}), 0) << err.str();
  EXPECT_NE(out.str().find("K\t2\tz\tnz\t1\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("SK\t1\tx\tz\t100\n"), std::string::npos) << out.str();
}

TEST_F(ForeignExchange, MapPrintsSharesAndBothEnds) {
  // x = (100, −100, 0) and y = (50, −50, 0) have mean 0 and one direction:
  // M = s·u·vᵀ with u = (2, 1)/√5, v = (1, −1, 0)/√2, s = √25000. Objects sit
  // at s·v = (±111.803399, 0), the loadings are 0.894427 and 0.447214, and
  // the first axis explains everything.
  WriteBytes(dir / "m.tab", "x\tnx\t100\t-100\t0\r\ny\tny\t50\t-50\t0\r\n");
  WriteBytes(dir / "m.O", "A\r\nB\r\nC\r\n");
  // Axis lines give each axis's share in percent; object lines give coordinates on the two axes;
  // construct lines give the loadings of the pole and, negated, of its opposite.
  ASSERT_EQ(Run({"map", Path("m.tab")}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "osa\t1\t100.0\nosa\t2\t0.0\n"
            "O\tA\t111.803399\t0.000000\nO\tB\t-111.803399\t0.000000\nO\tC\t0.000000\t0.000000\n"
            "K\tx\t0.894427\t0.000000\tnx\t-0.894427\t0.000000\n"
            "K\ty\t0.447214\t0.000000\tny\t-0.447214\t0.000000\n");
}

// One table of names through every entry and every export. An entry (a
// rename, each import format) refuses a name in the rule's own words, or
// takes it; an import trims blank ends with a notice. Every export refuses,
// in the same words, a base holding a name the imports would not take back,
// and gives every other name back byte for byte.
struct NameRow {
  // One name case run through imports, rename and exports.
  const char* label;
  std::vector<std::string> names;  // the objects, in the order entered
  const char* refusal;             // nullptr: taken as it is
  // Set only where imports trim the name and accept it, while rename and every export refuse it as
  // given.
  const char* trimmedTo = nullptr; // an import's name after trimming
  // Where rename's message differs from the import rule's message, the text rename must print.
  const char* renameRefusal = nullptr;  // the naming dialogs' own words, where they differ
};

// Lets gtest print a row by its label instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const NameRow& row) { return os << row.label; }

// The second name, Brno, gives each base its second object, and each CSV, text and XML file's
// second rating. The ExcelEscape rows check that literal _xHHHH_ text survives workbook escaping,
// and CaseTwins is a duplicate that differs only in letter case.
const NameRow kNameRows[] = {
    {"ControlCharacter", {"a\x01" "b", "Brno"}, "obsahuje řídicí znak U+0001"},
    {"Escape", {"x\x1b", "Brno"}, "obsahuje řídicí znak U+001B"},
    {"Delete", {"a\x7f", "Brno"}, "obsahuje řídicí znak U+007F"},
    {"Nul", {std::string("a\0b", 3), "Brno"}, "U+0000"},
    {"TabInside", {"a\tb", "Brno"}, "obsahuje řídicí znak U+0009"},
    {"ExcelEscapeText", {"_x0041_", "Brno"}, nullptr},
    {"ExcelEscapeTwice", {"a_x005F_x0041_b_x00e9_", "Brno"}, nullptr},
    {"QuoteAndSemicolons", {"a\"b;;", "Brno"}, nullptr},
    {"CommaAndQuote", {"\"x\", y", "Brno"}, nullptr},
    {"CaseTwins", {"Bali", "bALI"}, "se opakuje", nullptr, "Objekt tohoto jména už v bázi je."},
    {"OutsideWindows1250", {"日本", "Brno"}, "nelze uložit v kódování Windows-1250"},
    {"ReadsAsUtf8", {"Ä›", "Brno"}, "četl jako text v UTF-8"},
    {"Czech", {"Žluťoučký kůň", "Brno"}, nullptr},
    {"BlankEnds", {" Bali ", "Brno"}, "má mezery na začátku nebo na konci", "Bali"},
    {"TrailingLineEnd", {"Bali\n", "Brno"}, "obsahuje řídicí znak U+000A", "Bali"},
};

// Wraps the name in quotes and doubles any quote inside, so commas, semicolons and tabs inside the
// name stay in one field whatever the separator.
std::string Quoted(std::string_view name, char separator) {
  std::string out = "\"";
  for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  (void)separator;
  return out + "\"";
}

// As XML holds it; in a workbook, as Excel writes a cell: a literal
// "_xHHHH_" escaped, control characters coded so.
std::string XmlText(std::string_view name, bool workbook) {
  // Escapes &, < and " for XML text. In a workbook, any literal _xHHHH_ is first escaped by
  // EscapedWorkbookText.
  std::string out;
  for (const char c : workbook ? foreign::EscapedWorkbookText(name) : std::string(name)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '"') out += "&quot;";
    else if (u < 0x20 || u == 0x7f) {
      char code[16];
      std::snprintf(code, sizeof code, workbook ? "_x%04X_" : "&#%u;", static_cast<unsigned>(u));
      out += code;
    } else out += c;
  }
  return out;
}

// A file of each format holding the objects, one construct rated 1 and 5.
std::string CsvWith(const std::vector<std::string>& names, char separator) {
  // BOM, header, the quoted names, then one construct k/ne holding 100 and -100 for the two
  // objects.
  std::string csv = std::string("\xEF\xBB\xBFKonstrukt") + separator + "Opačný pól";
  for (const auto& name : names) csv += separator + Quoted(name, separator);
  csv += std::string("\r\nk") + separator + "ne" + separator + "100" + separator + "-100\r\n";
  return csv;
}

// Ratings 1 and 5 on the range 1..5 import as +100 and -100.
std::string RepGridTextWith(const std::vector<std::string>& names) {
  std::string text = "ELEMENTS\n";
  for (const auto& name : names) text += name + "\n";
  return text + "END ELEMENTS\nCONSTRUCTS\nk : ne\nEND CONSTRUCTS\nRATINGS\n1 5\nEND RATINGS\nRANGE 1 5\n";
}

// Ids are 1-based; the first element is rated 1 and the second 5 on 1..5.
std::string GridSuiteWith(const std::vector<std::string>& names) {
  std::string xml = "<?xml version=\"1.0\"?><grid><elements>";
  for (std::size_t e = 0; e < names.size(); ++e)
    xml += "<element id=\"" + std::to_string(e + 1) + "\">" + XmlText(names[e], false) + "</element>";
  xml += "</elements><constructs><construct id=\"1\"><pole type=\"left\">k</pole><pole type=\"right\">ne</pole>"
         "</construct></constructs><ratings min=\"1\" max=\"5\"><rating ele_id=\"1\" con_id=\"1\">1</rating>"
         "<rating ele_id=\"2\" con_id=\"1\">5</rating></ratings></grid>";
  return xml;
}

// KELO's own workbook layout, its one sheet with inline strings, zipped.
std::string WorkbookWith(const std::vector<std::string>& names, const std::filesystem::path& scratch) {
  const auto cell = [](const std::string& ref, const std::string& text) {
    // Inline-string cell with xml:space="preserve", so blanks at the ends of a name are kept in
    // the cell.
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlText(text, true) + "</t></is></c>";
  };
  std::string sheet = "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\">" + cell("A1", "Konstrukt") +
                      cell("B1", "Opačný pól");
  // The column letter is 'C' + e, which is enough for the two names each row carries.
  for (std::size_t e = 0; e < names.size(); ++e) sheet += cell(std::string(1, static_cast<char>('C' + e)) + "1", names[e]);
  sheet += "</row><row r=\"2\">" + cell("A2", "k") + cell("B2", "ne") +
           "<c r=\"C2\"><v>-100</v></c><c r=\"D2\"><v>100</v></c></row></sheetData></worksheet>";
  int error = 0;
  // Truncates any earlier scratch archive; only the sheet entry is added.
  zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // libzip does not take ownership of the buffer (freep 0), and the sheet string lives until
  // zip_close writes the archive.
  zip_source_t* source = zip_source_buffer(archive, sheet.data(), sheet.size(), 0);
  zip_file_add(archive, "xl/worksheets/sheet1.xml", source, ZIP_FL_ENC_UTF_8);
  zip_close(archive);
  // Returns the written archive's bytes for the byte-level importers.
  return ReadBytes(scratch);
}

class NameTable : public testing::TempFolderTest, public ::testing::WithParamInterface<NameRow> {};

// Builds the same names in each import format and imports every one, collecting notices where the
// route provides them.
TEST_P(NameTable, EveryImportTakesOrRefusesItInTheSameWords) {
  const NameRow& row = GetParam();
  struct Entry {
    const char* label;
    std::string file;
    std::string bytes;
  };
  const std::vector<Entry> entries = {{"csv comma", "n.csv", CsvWith(row.names, ',')},
                                      {"csv semicolon", "n.csv", CsvWith(row.names, ';')},
                                      {"text", "n.txt", RepGridTextWith(row.names)},
                                      {"xml", "n.xml", GridSuiteWith(row.names)},
                                      {"workbook", "n.xlsx", WorkbookWith(row.names, dir / "scratch.xlsx")}};
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.label);
    Result<KnowledgeBase> base = Status::Error("");
    std::vector<std::string> notices;
    if (entry.file == "n.csv") {
      // The CSV route takes an out-parameter for notices; the other formats return their notices
      // with the base.
      base = ImportGridCsvFromBytes(entry.bytes, dir / entry.file, 20, &notices);
    } else {
      auto imported = ImportForeignBytes(DetectForeignFormat(entry.file, entry.bytes), entry.bytes, dir / entry.file);
      if (imported) notices = imported->notices;
      // Turns the ImportedGrid result into a plain base result, keeping the error status on
      // failure.
      base = imported ? Result<KnowledgeBase>(std::move(imported->base)) : Result<KnowledgeBase>(imported.status());
    }
    // A refusal with no trimmed form must fail, with the rule's wording and the full path of the
    // file.
    if (row.refusal && !row.trimmedTo) {
      ASSERT_FALSE(base.ok());
      EXPECT_NE(base.message().find(row.refusal), std::string::npos) << base.message();
      EXPECT_NE(base.message().find((dir / entry.file).string()), std::string::npos) << base.message();
      continue;
    }
    ASSERT_TRUE(base.ok()) << base.message();
    // The trimmed form where imports trim, otherwise the first name exactly as entered.
    const std::string expected = row.trimmedTo ? row.trimmedTo : row.names[0];
    // The name must be found and must read back byte for byte.
    EXPECT_GE(base->O().IndexOf(expected), 0) << Shape(*base);
    EXPECT_EQ(base->O().name(base->O().IndexOf(expected)), expected);
    // A text file's line ends are its layout: nothing there to trim.
    if (!row.trimmedTo || entry.file != "n.txt" || expected + "\n" != row.names[0])
      EXPECT_EQ(notices.empty(), row.trimmedTo == nullptr);
  }
}

TEST_P(NameTable, RenameRefusesItInTheSameWordsOrKeepsItByteForByte) {
  const NameRow& row = GetParam();
  KnowledgeBase base;
  // Praha is the object to rename; the row's second name is added beside it, which lets CaseTwins
  // collide.
  ASSERT_TRUE(base.AddNewObject("Praha").ok());
  ASSERT_TRUE(base.AddNewObject(row.names[1]).ok());
  ASSERT_TRUE(SaveBase(base, dir / "r.tab").ok());
  std::ostringstream out, err;
  const int code = RunCli({"rename-object", (dir / "r.tab").string(), "Praha", row.names[0]}, out, err);
  // Every refused row, including those imports trim, fails with exit 1 and the rule's own words or
  // rename's own words.
  if (row.refusal) {
    EXPECT_EQ(code, 1);
    const char* refusal = row.renameRefusal ? row.renameRefusal : row.refusal;
    EXPECT_NE(err.str().find(refusal), std::string::npos) << err.str();
    return;
  }
  ASSERT_EQ(code, 0) << err.str();
  KnowledgeBase renamed;
  // An accepted rename is reloaded, must hold the new name byte for byte, and must pass check.
  ASSERT_TRUE(LoadBase(dir / "r.tab", renamed).ok());
  EXPECT_GE(renamed.O().IndexOf(row.names[0]), 0);
  EXPECT_EQ(renamed.O().name(renamed.O().IndexOf(row.names[0])), row.names[0]);
  std::ostringstream checkOut, checkErr;
  EXPECT_EQ(RunCli({"check", (dir / "r.tab").string()}, checkOut, checkErr), 0) << checkErr.str();
}

TEST_P(NameTable, EveryExportRefusesItInTheSameWordsOrGivesItBack) {
  const NameRow& row = GetParam();
  // As a base written by hand holds it: the rule is not asked.
  const KnowledgeBase base = KnowledgeBase::FromGrid(row.names, {"k"}, {"ne"}, std::vector<std::int8_t>{40, -40});
  // FromGrid has kept both names, even the CaseTwins pair.
  ASSERT_EQ(base.ObjectCount(), 2);
  struct Export {
    const char* file;
    char separator;
  };
  // CSV with each of the three separators, then workbook, text and XML.
  for (const Export& e : {Export{"x.csv", ','}, Export{"x.csv", ';'}, Export{"x.csv", '\t'}, Export{"x.xlsx", ','},
                          Export{"x.txt", ','}, Export{"x.xml", ','}}) {
    SCOPED_TRACE(std::string(e.file) + " " + e.separator);
    // Clears the previous loop pass's file so the existence check reflects this export alone.
    std::filesystem::remove(dir / e.file);
    const Status exported = ExportGrid(base, dir / e.file, "x", e.separator);
    // Any row with a refusal is refused by every export, even the rows whose names imports would
    // trim and accept.
    if (row.refusal) {
      ASSERT_FALSE(exported.ok());
      EXPECT_NE(exported.message().find(row.refusal), std::string::npos) << exported.message();
      EXPECT_FALSE(std::filesystem::exists(dir / e.file));
      continue;
    }
    ASSERT_TRUE(exported.ok()) << exported.message();
    const std::string bytes = ReadBytes(dir / e.file);
    Result<KnowledgeBase> back = Status::Error("");
    // CSV reads back through the CSV importer; every other format goes through detection and the
    // foreign importer.
    if (std::string_view(e.file) == "x.csv") {
      back = ImportGridCsvFromBytes(bytes, dir / e.file);
    } else {
      auto imported = ImportForeignBytes(DetectForeignFormat(dir / e.file, bytes), bytes, dir / e.file);
      back = imported ? Result<KnowledgeBase>(std::move(imported->base)) : Result<KnowledgeBase>(imported.status());
    }
    ASSERT_TRUE(back.ok()) << back.message();
    // The exported names and ratings must come back exactly.
    EXPECT_EQ(Shape(*back), Shape(base));
  }
}

INSTANTIATE_TEST_SUITE_P(Names, NameTable, ::testing::ValuesIn(kNameRows),
                         [](const auto& info) { return std::string(info.param.label); });

// Files that mix UTF-8 and Windows-1250, one per format: each is refused, or
// imported as a base that `check` calls sound, never written in silence as a
// base `check` refuses.
struct MixedFile {
  const char* label;
  const char* file;
  std::string bytes;
  bool refused;
};

std::ostream& operator<<(std::ostream& os, const MixedFile& f) { return os << f.label; }

// "Žatec" in UTF-8, "Mělník" in Windows-1250.
const std::string kZatecUtf8 = "\xC5\xBD" "atec";
const std::string kMelnikCp1250 = "M\xEC" "ln\xED" "k";

class MixedEncoding : public testing::TempFolderTest, public ::testing::WithParamInterface<MixedFile> {};

TEST_P(MixedEncoding, IsRefusedOrImportedAsASoundBase) {
  const MixedFile& f = GetParam();
  // The string "xlsx" in a row means a workbook is built with the two names in mixed encodings.
  const std::string bytes = f.bytes == "xlsx" ? WorkbookWith({kZatecUtf8, kMelnikCp1250}, dir / "m.xlsx") : f.bytes;
  const auto file = dir / f.file;
  Result<KnowledgeBase> base = Status::Error("");
  if (file.extension() == ".csv") {
    base = ImportGridCsvFromBytes(bytes, file);
  } else {
    auto imported = ImportForeignBytes(DetectForeignFormat(file, bytes), bytes, file);
    base = imported ? Result<KnowledgeBase>(std::move(imported->base)) : Result<KnowledgeBase>(imported.status());
  }
  // Whether the file was refused must match the row's expectation.
  EXPECT_EQ(!base.ok(), f.refused) << base.message();
  if (!base) {
    EXPECT_NE(base.message().find(file.string()), std::string::npos) << base.message();
    // A refusal has to place the fault at a line or a cell.
    const bool placed = base.message().find("řádek") != std::string::npos ||
                        base.message().find("buňka") != std::string::npos;
    EXPECT_TRUE(placed) << "names the line or the cell: " << base.message();
    return;
  }
  // An accepted import is saved, and check must accept the saved base.
  ASSERT_TRUE(SaveBase(*base, dir / "m.tab").ok());
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"check", (dir / "m.tab").string()}, out, err), 0) << err.str();
}

// The CSV rows are read with ImportGridCsvFromBytes and the others with the detected foreign
// format; only CsvCp1250 is expected to import.
INSTANTIATE_TEST_SUITE_P(
    Formats, MixedEncoding,
    ::testing::Values(
        MixedFile{"CsvUtf8ThenCp1250", "m.csv", "Konstrukt,Opa\xC4\x8Dn\xC3\xBD p\xC3\xB3l," + kZatecUtf8 + "," +
                                                    kMelnikCp1250 + "\r\nk,ne,1,2\r\n", true},
        MixedFile{"CsvMarkedThenCp1250", "m.csv", "\xEF\xBB\xBFKonstrukt,Opak," + kZatecUtf8 + "\r\nk,ne,1\r\n" +
                                                      kMelnikCp1250 + ",ne,2\r\n", true},
        // A file of Windows-1250 alone is no mix.
        MixedFile{"CsvCp1250", "m.csv", "Konstrukt,Opak,\x8E" "atec," + kMelnikCp1250 + "\r\nk,ne,1,2\r\n", false},
        MixedFile{"CsvNeither", "m.csv", "Konstrukt,Opak,a\x81" "b\r\nk,ne,1\r\n", true},
        MixedFile{"RepGridText", "m.txt", "ELEMENTS\n" + kZatecUtf8 + "\n" + kMelnikCp1250 +
                                              "\nEND ELEMENTS\nCONSTRUCTS\nk : ne\nEND CONSTRUCTS\nRATINGS\n1 5\n"
                                              "END RATINGS\nRANGE 1 5\n", true},
        MixedFile{"Gridstat", "m.dat", "t\n1 2\nk - ne\n" + kZatecUtf8 + "\n" + kMelnikCp1250 + "\n1 2\n", true},
        MixedFile{"Idiogrid", "m.grd", "t\n1 1 5\n1 2 2\nk\nne\n1 5\n" + kZatecUtf8 + "\n" + kMelnikCp1250 + "\n",
                  true},
        MixedFile{"GridSuiteXml", "m.xml", GridSuiteWith({kZatecUtf8, kMelnikCp1250}), true},
        MixedFile{"Workbook", "m.xlsx", "xlsx", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelo
