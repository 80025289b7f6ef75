/*
 * Reads and writes OpenRepGrid's text grid. ReadRepGridText makes one pass over the lines,
 * collecting each keyword block's non-blank rows, and stops with an error if the block structure
 * is wrong. It then turns the element, construct, rating and range rows into a ForeignGrid and
 * returns any second round of problems as an error. Ratings are appended construct by construct,
 * one per element, so a rating's index is construct index times element count plus element index.
 * RepGridTextFromBase builds the text in memory once foreign::CheckExportable accepts the base,
 * and ExportRepGridText writes it only when that succeeded.
 */
#include "exchange/RepGridText.h"
#include "foundation/LoneFile.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <array>
#include <optional>

namespace kelo {
namespace {

using foreign::LineAt;
using foreign::Trim;

// The positions are relied on below: blocks[0..2] are required, blocks[3] is RANGE, and blocks[4]
// and blocks[5] are only counted.
constexpr std::array<std::string_view, 6> kBlocks = {"ELEMENTS", "CONSTRUCTS", "RATINGS",
                                                     "RANGE", "PREFERRED", "BIPOLAR IMPLICATIONS"};

struct Block {
  bool seen = false;
  std::size_t line = 0;  // of the block's first keyword
  std::vector<std::pair<std::size_t, std::string_view>> rows;  // non-blank lines with their numbers
};

// Any of these three markers stands for a rating left out; it becomes an empty optional rather
// than a problem.
bool IsMissing(std::string_view field) { return field == "NA" || field == "?" || field == "-"; }

}  // namespace

Result<ForeignGrid> ReadRepGridText(std::string_view bytes, const std::filesystem::path& file) {
  foreign::Problems problems(file);
  const std::string text = foreign::DecodeForeignText(bytes);
  const auto lines = foreign::SplitLines(text);
  // One Block per keyword, at the same index as in kBlocks.
  std::array<Block, kBlocks.size()> blocks;
  std::optional<std::pair<double, double>> inlineRange;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    // A line must equal a keyword exactly after trimming; "ratings" or "RATINGS:" count as text
    // outside the blocks.
    std::size_t which = kBlocks.size();
    for (std::size_t b = 0; b < kBlocks.size(); ++b)
      if (line == kBlocks[b]) which = b;
    // "RANGE 1 7" on one line.
    if (which == kBlocks.size() && line.substr(0, 6) == "RANGE ") {
      // "RANGE 1 7" gives the fields "1" and "7"; anything other than exactly two numbers leaves
      // both empty and the line is skipped.
      const auto fields = foreign::SplitFields(line.substr(6));
      const auto low = fields.size() == 2 ? foreign::ParseNumber(fields[0]) : std::nullopt;
      const auto high = fields.size() == 2 ? foreign::ParseNumber(fields[1]) : std::nullopt;
      if (!low || !high)
        continue;  // not a range: text outside the blocks
      // The inline form marks blocks[3] as seen too, so an inline RANGE and a RANGE block in one
      // file are reported as a duplicate.
      if (blocks[3].seen || inlineRange)
        problems.Add(LineAt(i + 1), Translated("RANGE je v souboru podruhé"));
      else
        inlineRange = {*low, *high}, blocks[3].seen = true, blocks[3].line = i + 1;
      continue;
    }
    if (which == kBlocks.size()) continue;  // text outside the blocks
    Block& block = blocks[which];
    // Only this block's own END closes it, so a keyword line inside a block is kept as one of its
    // rows.
    const std::string end = "END " + std::string(kBlocks[which]);
    if (block.seen) problems.Add(LineAt(i + 1), Filled(Translated("blok %1 je v souboru podruhé"), kBlocks[which]));
    block.seen = true;
    block.line = i + 1;
    std::size_t j = i + 1;
    for (; j < lines.size() && Trim(lines[j]) != end; ++j)
      if (!Trim(lines[j]).empty()) block.rows.emplace_back(j + 1, lines[j]);
    // Without its END the block would swallow the rest of the file, so reading stops after
    // reporting it.
    if (j == lines.size()) {
      problems.Add(LineAt(i + 1), Filled(Translated("blok %1 nemá konec (%2)"), kBlocks[which], end));
      break;
    }
    // The loop's ++i then resumes on the line after END.
    i = j;
  }
  // Only ELEMENTS, CONSTRUCTS and RATINGS are required; the problem has no line because there is
  // none to point at.
  for (std::size_t b = 0; b < 3; ++b)
    if (!blocks[b].seen) problems.Add("", Filled(Translated("chybí blok %1 … END %1"), kBlocks[b]));
  if (!problems.empty()) return problems.status();

  ForeignGrid grid;
  // The element name is the whole row as SplitLines gave it, not trimmed here, so blanks at its
  // ends stay in the name.
  for (const auto& [number, line] : blocks[0].rows) grid.elements.push_back({std::string(line), LineAt(number)});
  for (const auto& [number, line] : blocks[1].rows) {
    ForeignGrid::Construct construct;
    // Only the first colon separates the poles: "warm : cold: icy" gives "warm" and "cold: icy". A
    // row without a colon is all left pole, with an empty right pole.
    const std::size_t colon = line.find(':');
    std::string_view left = line, right;
    if (colon != std::string_view::npos) {
      // The blanks beside the colon belong to the separator.
      left = line.substr(0, colon);
      while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.remove_suffix(1);
      right = line.substr(colon + 1);
      while (!right.empty() && (right.front() == ' ' || right.front() == '\t')) right.remove_prefix(1);
    }
    construct.left = {std::string(left), LineAt(number)};
    construct.right = {std::string(right), LineAt(number)};
    grid.constructs.push_back(std::move(construct));
  }
  const std::size_t n = grid.elements.size();
  // With no elements the row count is not compared; each non-empty row is then reported by the
  // field check instead.
  if (blocks[2].rows.size() != grid.constructs.size() && n > 0)
    problems.Add(LineAt(blocks[2].line),
                 Filled(TranslatedCount("blok RATINGS má %1 řádek, konstruktů je %2",
                                        "blok RATINGS má %1 řádků, konstruktů je %2", blocks[2].rows.size()),
                        blocks[2].rows.size(), grid.constructs.size()));
  for (std::size_t k = 0; k < blocks[2].rows.size(); ++k) {
    const auto& [number, line] = blocks[2].rows[k];
    const auto fields = foreign::SplitFields(line);
    // A row of the wrong length adds no ratings at all; the problem already recorded makes the
    // read fail.
    if (fields.size() != n) {
      problems.Add(LineAt(number), Filled(Translated("řádek má %1 hodnocení, prvků je %2"), fields.size(), n));
      continue;
    }
    // A ratings row beyond the constructs has no construct to carry its line number, so it is not
    // recorded.
    if (k < grid.constructs.size()) grid.constructs[k].ratingsWhere = LineAt(number);
    for (std::size_t e = 0; e < n; ++e) {
      if (IsMissing(fields[e])) {
        grid.ratings.emplace_back();
        continue;
      }
      const auto value = foreign::ParseNumber(fields[e]);
      if (!value)
        problems.Add(LineAt(number), Filled(Translated("hodnocení %1 „%2“ není číslo"), e + 1, fields[e].substr(0, 40)));
      // A field that is not a number is still pushed as empty, keeping every later rating at its
      // own index.
      grid.ratings.push_back(value);
    }
  }
  // The inline form wins: when it was seen, a RANGE block would already have been reported as a
  // second RANGE.
  if (inlineRange) {
    grid.scale = inlineRange;
    grid.scaleWhere = LineAt(blocks[3].line);
  } else if (blocks[3].seen) {
    const auto& rows = blocks[3].rows;
    const auto fields = rows.empty() ? std::vector<std::string_view>{} : foreign::SplitFields(rows[0].second);
    const auto low = fields.size() == 2 ? foreign::ParseNumber(fields[0]) : std::nullopt;
    const auto high = fields.size() == 2 ? foreign::ParseNumber(fields[1]) : std::nullopt;
    // The block must hold exactly one row of exactly two numbers; "1 7" passes, while "1 7 9" or
    // two rows are refused.
    if (rows.size() != 1 || !low || !high)
      problems.Add(LineAt(blocks[3].line), Translated("blok RANGE má obsahovat jeden řádek se dvěma čísly"));
    else
      grid.scale = {*low, *high}, grid.scaleWhere = LineAt(rows[0].first);
  }
  if (!problems.empty()) return problems.status();
  // These blocks' rows are not parsed, only counted into a note that the base keeps none of them.
  if (const std::size_t count = blocks[4].rows.size())
    grid.skipped.push_back(Filled(Translated("Preferované póly (%1) KELO neukládá."), count));
  if (const std::size_t count = blocks[5].rows.size())
    grid.skipped.push_back(Filled(Translated("Bipolární implikace (%1) KELO neukládá."), count));
  return grid;
}

Result<std::string> RepGridTextFromBase(const KnowledgeBase& base, const std::filesystem::path& file) {
  // The reader splits a construct row at its first colon and ends the elements block at "END
  // ELEMENTS"; a name that would be read that way is refused.
  const auto nameProblem = [](std::string_view name, bool isConstruct) -> std::string {
    if (isConstruct && name.find(':') != std::string_view::npos) return Translated("obsahuje dvojtečku, která odděluje póly");
    if (!isConstruct && (name == "END ELEMENTS" || name == "END CONSTRUCTS")) return Translated("by ukončil blok");
    return {};
  };
  // Checked first so that a refused base produces no text at all.
  if (auto status = foreign::CheckExportable(base, file, nameProblem); !status) return status;
  std::string out = "ELEMENTS\r\n";
  for (int o = 0; o < base.ObjectCount(); ++o) out += base.O().name(o) + "\r\n";
  out += "END ELEMENTS\r\n\r\nCONSTRUCTS\r\n";
  for (int k = 0; k < base.ConstructCount(); ++k) out += base.K().name(k) + " : " + base.K()[k].Opposite + "\r\n";
  out += "END CONSTRUCTS\r\n\r\nRATINGS\r\n";
  for (int k = 0; k < base.ConstructCount(); ++k) {
    for (int o = 0; o < base.ObjectCount(); ++o) {
      if (o > 0) out += ' ';
      // Negated on the way out: a base value of 100 is written as -100, the RANGE minimum, so
      // OpenRepGrid sees that element fully at the construct's own pole.
      out += base.IsRated(o, k) ? std::to_string(-base.ConstructValue(o, k)) : std::string("NA");
    }
    out += "\r\n";
  }
  // The block form of RANGE, which the reader accepts as well as the inline "RANGE -100 100".
  out += "END RATINGS\r\n\r\nRANGE\r\n-100 100\r\nEND RANGE\r\n";
  return out;
}

Status ExportRepGridText(const KnowledgeBase& base, const std::filesystem::path& file, FileSystem& fs) {
  auto text = RepGridTextFromBase(base, file);
  if (!text) return text.status();
  return WriteLoneFile(file, std::move(*text), fs);
}

}  // namespace kelo
