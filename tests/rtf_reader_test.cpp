/*
 * Checks the RTF reader against tables of inputs and expected results. The tables cover the plain
 * text each construct leaves, the bold, italic, size and colour runs, and each paragraph's
 * alignment, spacing and indent. They also cover the line-numbered messages for malformed input
 * and the errors met when reading from disk. Each table row is a gtest parameter, and its label
 * becomes the generated test's name. Two shipped guides are read last: every menu topic must open
 * a bold paragraph, in order, and the English guide must match the Czech one paragraph by
 * paragraph.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "RtfReader.h"
#include "TempFolder.h"

namespace kelo {
namespace {

// Wraps a body in a minimal header that declares code page 1250 and default font 0, so the \'hh
// escapes and raw bytes in the rows decode through that code page; rows that need another header
// or none spell the input out in full.
std::string Doc(const std::string& body) { return "{\\rtf1\\ansi\\ansicpg1250\\deff0 " + body + "}"; }

// --- Text: what each construct leaves in the plain text ----------------------

struct TextCase {
  // Turned into the generated test name by the lambda after the table, so each label must be
  // unique within the table and usable as a gtest name.
  const char* label;
  std::string input;
  // Expected PlainText in UTF-8, with paragraphs joined by a single newline, as the "Paragraphs"
  // row shows.
  const char* text;
};

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsThePlainText) {
  const auto& row = GetParam();
  const auto document = ReadRtf(row.input);
  // Streams the reader's message only when reading failed, so a broken row reports why.
  ASSERT_TRUE(document.ok()) << document.message();
  EXPECT_EQ(document->PlainText(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RtfText,
    ::testing::Values(
        TextCase{"Paragraphs", Doc("Prvn\\'ed\\par druh\\'fd\\par\nt\\'f8et\\'ed"), "První\ndruhý\ntřetí"},
        TextCase{"EmptyParagraphsStay", Doc("a\\par\\par b"), "a\n\nb"},
        TextCase{"LineEndsInTheSourceAreNotText", Doc("jedna\r\ndva\ntri"), "jednadvatri"},
        TextCase{"WordEndsAtOneBlank", Doc("\\b  tucne\\b0  dal"), " tucne dal"},
        TextCase{"Cp1250Escapes", Doc("\\'8a\\'9e\\'e8\\'ec\\'f9 \\'8A\\'C8"), "Šžčěů ŠČ"},
        TextCase{"RawCp1250Bytes", Doc("\xe8\xe1p"), "čáp"},
        TextCase{"OtherCodePageAsLatin1", "{\\rtf1\\ansi\\ansicpg1252 \\'e8}", "è"},
        TextCase{"EscapedSpecials", Doc("\\\\ \\{ \\}"), "\\ { }"},
        TextCase{"LineAndTab", Doc("a\\line b\\tab c"), "a\u2028b\tc"},
        TextCase{"NonBreakingSpaceAndHyphens", Doc("a\\~b\\-c\\_d"), "a\u00A0bc\u2011d"},
        TextCase{"UnicodeWithOneFallback", Doc("\\u268?esky"), "Česky"},
        TextCase{"UnicodeNegative", Doc("\\u-3913?"), "\uF0B7"},
        TextCase{"UnicodeFallbackAsEscape", Doc("\\u345\\'f8i"), "ři"},
        TextCase{"UcZeroHasNoFallback", Doc("\\uc0\\u8364 x"), "€x"},
        TextCase{"UcTwoSkipsTwo", Doc("\\uc2\\u8364 EUx"), "€x"},
        TextCase{"UcIsPerGroup", Doc("{\\uc2 \\u8364 ab}\\u8364 cd"), "€€d"},
        TextCase{"FallbackEndsAtGroup", Doc("\\uc3\\u8364 a{b}c"), "€bc"},
        TextCase{"SurrogatePair", Doc("\\u-10179?\\u-8704?"), "\U0001F600"},
        TextCase{"NestedGroupsKeepText", Doc("a{b{\\i c}d}e"), "abcde"},
        TextCase{"UnknownWordsIgnored", Doc("\\widowctrl\\lang1029\\sl240\\slmult1 text\\kerning12 \\expndtw-3 x"),
                 "textx"},
        TextCase{"FontTableSkipped", Doc("{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 Arial;}}\\f0 ok"), "ok"},
        TextCase{"ColourTableNotText", Doc("{\\colortbl ;\\red255\\green0\\blue0;}ok"), "ok"},
        TextCase{"StarredDestinationSkipped", Doc("{\\*\\generator Writer;}{\\*\\unknownthing {nested} text}ok"), "ok"},
        TextCase{"InfoAndPictureSkipped", Doc("{\\info{\\title Návod}{\\author x}}{\\pict\\pngblip 89504e47}ok"), "ok"},
        TextCase{"FieldShowsItsResult", Doc("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt odkaz}}"), "odkaz"},
        TextCase{"StylesheetSkipped", Doc("{\\stylesheet{\\s1 Nadpis 1;}}\\s1 nadpis"), "nadpis"},
        TextCase{"TextAfterTheLastGroupIgnored", Doc("a") + "garbage{", "a"},
        TextCase{"LeadingBlanksBeforeTheHeader", "\r\n  " + Doc("a"), "a"},
        TextCase{"EscapedControlCharactersAreNoText", Doc("a\\'0ab\\'0dc\\u10?d\\'00e\\u0 f\\'09g"), "abcde\tg"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Formatting --------------------------------------------------------------

RtfRun Text(std::string text, bool bold = false, bool italic = false, int halfPoints = 24,
           std::optional<RtfColor> color = std::nullopt) {
  // The defaults describe a run with no formatting in these tests: not bold or italic, 24
  // half-points (12 pt) and no colour.
  return RtfRun{std::move(text), bold, italic, halfPoints, color};
}

TEST(RtfFormat, BoldItalicSizeColourAndPlain) {
  // \cf indexes the colour table, whose entry 0 is the empty one before the first semicolon: \cf1
  // is blue and \cf2 red, while \cf9 (past the table) and \cf0 give no colour. \plain clears
  // character formatting, so h, i and j share one format and merge into the single run "hij".
  // Closing {\b d\cf2 e} drops both its bold and its colour before f. \fs36 sets 36 half-points,
  // and \b1 turns bold on like \b.
  const auto document = ReadRtf(Doc("{\\colortbl ;\\red0\\green0\\blue255;\\red200\\green10\\blue20;}"
                                    "\\fs36\\b Nadpis\\b0\\fs24\\par "
                                    "a\\i b\\i0 c{\\b d\\cf2 e}f\\cf1 g\\cf9 h\\cf0 i\\plain j\\par "
                                    "{\\b\\i k}\\b1 l\\b0 m"));
  ASSERT_TRUE(document.ok()) << document.message();
  const auto& p = document->paragraphs;
  // Two \par marks plus the text after the last one make three paragraphs.
  ASSERT_EQ(p.size(), 3u);
  const RtfColor blue{0, 0, 255}, red{200, 10, 20};
  EXPECT_EQ(p[0].runs, (std::vector<RtfRun>{Text("Nadpis", true, false, 36)}));
  EXPECT_EQ(p[1].runs, (std::vector<RtfRun>{Text("a"), Text("b", false, true), Text("c"), Text("d", true),
                                            Text("e", true, false, 24, red), Text("f"), Text("g", false, false, 24, blue),
                                            Text("hij")}));
  EXPECT_EQ(p[2].runs, (std::vector<RtfRun>{Text("k", true, true), Text("l", true), Text("m")}));
}

TEST(RtfFormat, AutoColourEntryAndMissingSemicolonAtTableEnd) {
  // The table opens with "\colortbl;" (no blank) and its last entry lacks the closing semicolon,
  // yet \cf1 still reaches that entry and \cf0 clears it.
  const auto document = ReadRtf(Doc("{\\colortbl;\\red1\\green2\\blue3}\\cf1 a\\cf0 b"));
  ASSERT_TRUE(document.ok()) << document.message();
  EXPECT_EQ(document->paragraphs[0].runs,
            (std::vector<RtfRun>{Text("a", false, false, 24, RtfColor{1, 2, 3}), Text("b")}));
}

TEST(RtfFormat, ParagraphFormatFollowsTheParagraphUntilPard) {
  const auto document =
      ReadRtf(Doc("\\qc\\sb120\\sa60\\li360 a\\par\\pard b\\par\\qr\\sa99999 c\\par\\qj d\\par{\\qc e\\par}f"));
  ASSERT_TRUE(document.ok()) << document.message();
  std::vector<std::tuple<RtfAlignment, int, int, int>> formats;
  // One tuple per paragraph, so a single comparison shows all six formats side by side.
  for (const auto& p : document->paragraphs) formats.emplace_back(p.alignment, p.spaceBefore, p.spaceAfter, p.leftIndent);
  using A = RtfAlignment;
  EXPECT_EQ(formats, (std::vector<std::tuple<RtfAlignment, int, int, int>>{
                         {A::kCenter, 120, 60, 360}, {A::kLeft, 0, 0, 0}, {A::kRight, 0, 0, 0},
                         {A::kJustified, 0, 0, 0}, {A::kCenter, 0, 0, 0}, {A::kJustified, 0, 0, 0}}));
}

// --- Malformed input ---------------------------------------------------------

struct BadCase {
  const char* label;
  std::string input;
  // Compared whole, line prefix included.
  const char* message;
};

class RtfBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(RtfBad, FailsNamingTheLine) {
  const auto& row = GetParam();
  // Each row must fail; the exact message names the line and the fault in Czech.
  const auto document = ReadRtf(row.input);
  ASSERT_FALSE(document.ok());
  EXPECT_EQ(document.message(), row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RtfBad,
    ::testing::Values(
        BadCase{"Empty", "", "řádek 1: dokument nezačíná hlavičkou {\\rtf"},
        BadCase{"PlainText", "Toto není RTF", "řádek 1: dokument nezačíná hlavičkou {\\rtf"},
        BadCase{"EndsInsideAGroup", "{\\rtf1 a\\par\nb{\\b c}", "řádek 2: soubor končí uprostřed skupiny (chybí uzavírací závorka })"},
        BadCase{"EndsInsideASkippedGroup", "{\\rtf1 {\\fonttbl{\\f0 Arial;}", "řádek 1: soubor končí uprostřed skupiny (chybí uzavírací závorka })"},
        BadCase{"EndsAfterABackslash", "{\\rtf1 a\\", "řádek 1: soubor končí uprostřed řídicího slova"},
        BadCase{"EndsInsideAnEscape", "{\\rtf1 a\\'e", "řádek 1: soubor končí uprostřed escape \\'hh"},
        BadCase{"BadEscape", "{\\rtf1\n\n a\\'zz}", "řádek 3: po \\' nenásledují dvě šestnáctkové číslice"},
        BadCase{"TooDeep", "{\\rtf1 " + std::string(kMaxRtfDepth, '{'), "řádek 1: skupiny jsou vnořeny příliš hluboko"},
        BadCase{"TooLarge", "{\\rtf1 " + std::string(kMaxRtfBytes, 'a') + "}", "řádek 1: soubor je příliš velký"}),
    [](const auto& info) { return std::string(info.param.label); });

// TempFolderTest supplies the scratch folder dir that the file tests write into.
class RtfFile : public testing::TempFolderTest {};

TEST_F(RtfFile, NamesTheFileWhenMissingOrMalformed) {
  // Nothing has been written to dir yet, so the open must fail.
  const auto missing = ReadRtfFile(dir / "Help.rtf");
  ASSERT_FALSE(missing.ok());
  // rfind(prefix, 0) == 0 is a starts-with check: the reason after the "(" comes from the system
  // and is left unchecked.
  EXPECT_EQ(missing.message().rfind("Cannot open file " + (dir / "Help.rtf").string() + " (", 0), 0u)
      << missing.message();
  testing::WriteBytes(dir / "Help.rtf", "{\\rtf1 a\\par\r\nb");
  const auto malformed = ReadRtfFile(dir / "Help.rtf");
  ASSERT_FALSE(malformed.ok());
  EXPECT_EQ(malformed.message(), (dir / "Help.rtf").string() +
                                     ", řádek 2: soubor končí uprostřed skupiny (chybí uzavírací závorka })");
}

struct GuideCase {
  // File name under the KELO_EXAMPLES folder.
  const char* file;
  std::vector<std::string> topics;  // the guide window's menu, in its order
};

class RtfGuide : public ::testing::TestWithParam<GuideCase> {};

TEST_P(RtfGuide, OurOwnGuideReadsWithEveryTopicAtTheHeadOfItsSection) {
  // Each row reads one shipped guide; topics must appear in the given order, each opening a bold
  // paragraph.
  const auto document = ReadRtfFile(std::string(KELO_EXAMPLES) + "/" + GetParam().file);
  ASSERT_TRUE(document.ok()) << document.message();
  const std::string text = document->PlainText();
  // A backslash or brace left in the plain text means a control word or group leaked through as
  // text.
  EXPECT_EQ(text.find('\\'), std::string::npos) << "a control word shows as text";
  EXPECT_EQ(text.find('{'), std::string::npos);
  // previous starts at 0 and the ordering check is strict, so the first topic may not sit at the
  // very start of the text.
  std::size_t previous = 0;
  for (const std::string& topic : GetParam().topics) {
    // find gives the first occurrence, which must be the heading, not a later mention.
    const auto at = text.find(topic);
    ASSERT_NE(at, std::string::npos) << topic;
    EXPECT_GT(at, previous) << topic << " comes before the previous topic";
    // The first occurrence is a heading: a paragraph of its own, in bold.
    EXPECT_TRUE(at == 0 || text[at - 1] == '\n') << topic;
    bool heading = false;
    for (const auto& p : document->paragraphs)
      if (p.Text().rfind(topic, 0) == 0 && !p.runs.empty() && p.runs.front().bold) heading = true;
    EXPECT_TRUE(heading) << topic;
    previous = at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Guides, RtfGuide,
    ::testing::Values(GuideCase{"Help.rtf", {"Zahájení", "Úpravy", "Implikace", "Podobnost", "Doplnění", "Mřížka",
                                             "Statistika", "Nezadáno", "Konzultace", "Ukládání"}},
                      GuideCase{"Help.en.rtf", {"Starting", "Editing", "Implications", "Similarity", "Completion",
                                                "Grid", "Statistics", "Unrated", "Consultation", "Saving"}}),
    [](const ::testing::TestParamInfo<GuideCase>& info) { return info.index == 0 ? "Czech" : "English"; });

// The English guide says in English all that the Czech one says: as many
// headings, steps and tips, and no Czech letter outside the quoted poles.
TEST(RtfGuideInEnglish, HasTheCzechGuidesShape) {
  const auto czech = ReadRtfFile(std::string(KELO_EXAMPLES) + "/Help.rtf");
  const auto english = ReadRtfFile(std::string(KELO_EXAMPLES) + "/Help.en.rtf");
  // Both guides must read, or the paragraph comparison below has nothing to compare.
  ASSERT_TRUE(czech.ok() && english.ok());
  // Equal paragraph counts let index i pair each English paragraph with its Czech counterpart.
  ASSERT_EQ(english->paragraphs.size(), czech->paragraphs.size());
  for (std::size_t i = 0; i < czech->paragraphs.size(); ++i) {
    const auto& c = czech->paragraphs[i];
    const auto& e = english->paragraphs[i];
    // Empty paragraphs must line up; front() is read only when the Czech paragraph has a run.
    ASSERT_EQ(e.runs.empty(), c.runs.empty()) << i;
    if (c.runs.empty()) continue;
    EXPECT_EQ(e.runs.front().bold, c.runs.front().bold) << i << ": " << e.Text();
    EXPECT_EQ(e.runs.front().italic, c.runs.front().italic) << i << ": " << e.Text();
  }
  for (const char* letter : {"á", "č", "ě", "í", "ř", "š", "ů", "ž"})
    EXPECT_EQ(english->PlainText().find(letter), std::string::npos) << letter;
}

}  // namespace
}  // namespace kelo
