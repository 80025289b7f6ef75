#include "exchange/GridDat.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kelo {
namespace {

using foreign::LineAt;

// The text with every /* … */ blanked out, line ends kept so that the line
// numbers stay; an unclosed comment is reported and runs to the end.
std::string WithoutComments(std::string text, foreign::Problems& problems) {
  std::size_t line = 1;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] != '/' || text[i + 1] != '*') continue;
    const std::size_t end = text.find("*/", i + 2);
    // An unclosed comment is reported but still blanked to the end, so reading goes on.
    if (end == std::string::npos) problems.Add(LineAt(line), Translated("komentář /* nemá konec */"));
    const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
    for (; i < stop; ++i) {
      if (text[i] == '\n') ++line;
      if (text[i] != '\r' && text[i] != '\n') text[i] = ' ';
    }
    // Undoes the coming outer increment, since the character right after the comment may be a
    // newline to count or the start of another comment.
    --i;
  }
  return text;
}

// The non-blank lines of a text with their numbers, taken one at a time.
class Lines {
 public:
  enum class Comments { Kept, Ignored };
  // lines_ views into text_, so text_ must not change once split. Numbers count blank lines too: a
  // file whose second line is empty has its third line numbered 3.
  Lines(std::string_view bytes, foreign::Problems& problems, Comments comments = Comments::Kept)
      : text_(foreign::DecodeForeignText(bytes)), problems_(problems) {
    if (comments == Comments::Ignored) text_ = WithoutComments(std::move(text_), problems);
    const auto all = foreign::SplitLines(text_);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (!foreign::Trim(all[i]).empty()) lines_.emplace_back(i + 1, all[i]);
  }
  // The next line, or nothing (reported once, with what was expected).
  std::optional<std::pair<std::size_t, std::string_view>> Next(std::string_view expected) {
    if (next_ < lines_.size()) return lines_[next_++];
    if (!ended_) {
      const std::size_t last = lines_.empty() ? 0 : lines_.back().first;
      problems_.Add(LineAt(last), Filled(Translated("soubor končí, chybí %1"), expected));
    }
    // The problem is added only the first time, so a short file reports its end once, and readers'
    // loops that test ended() stop there.
    ended_ = true;
    return std::nullopt;
  }
  // The next line without taking it, or nothing at the end.
  std::optional<std::string_view> Peek() const {
    if (next_ < lines_.size()) return lines_[next_].second;
    return std::nullopt;
  }
  std::size_t PeekNumber() const { return next_ < lines_.size() ? lines_[next_].first : 0; }
  bool ended() const { return ended_; }
  // Reports text after the grid.
  void ExpectEnd() {
    // Leftover lines mean the header counts were too small; only the first leftover line is
    // reported.
    if (next_ < lines_.size() && !ended_)
      problems_.Add(LineAt(lines_[next_].first),
                    Translated("za mřížkou následuje další text; počty na začátku souboru neodpovídají"));
  }

 private:
  std::string text_;
  foreign::Problems& problems_;
  std::vector<std::pair<std::size_t, std::string_view>> lines_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

// Counts are capped so a hostile header cannot ask for a huge grid.
constexpr double kMostItems = 100000;

// A header count is a whole number from 0 to kMostItems: "12" gives 12, while "-1", "2.5",
// "100001" or words give nothing.
std::optional<std::size_t> Count(std::string_view field) {
  const auto value = foreign::ParseNumber(field);
  if (!value || *value < 0 || *value > kMostItems || std::floor(*value) != *value) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

bool IsMissing(std::string_view field) { return field == "NA" || field == "?" || field == "-"; }

// A row of n ratings separated by blanks.
void ReadRatingRow(std::pair<std::size_t, std::string_view> line, std::size_t n, ForeignGrid& grid,
                   ForeignGrid::Construct& construct, foreign::Problems& problems) {
  construct.ratingsWhere = LineAt(line.first);
  const auto fields = foreign::SplitFields(line.second);
  // A row of the wrong width adds no ratings at all: with 5 elements, a 4-field row is reported
  // and skipped.
  if (fields.size() != n) {
    problems.Add(LineAt(line.first),
                 Filled(Translated("řádek má %1 hodnocení, prvků je %2"), fields.size(), n));
    return;  // refused: the ratings need not line up any more
  }
  for (std::size_t e = 0; e < n; ++e) {
    if (IsMissing(fields[e])) {
      grid.ratings.emplace_back();
      continue;
    }
    const auto value = foreign::ParseNumber(fields[e]);
    // An unreadable field is reported and still pushed as an empty rating, so the row stays n
    // wide; the problem keeps the grid from being returned.
    if (!value)
      problems.Add(LineAt(line.first),
                   Filled(Translated("hodnocení %1 „%2“ není číslo"), e + 1, fields[e].substr(0, 40)));
    grid.ratings.push_back(value);
  }
}

// Two counts at the start of a line ("nC nE" and whatever follows).
bool ReadCounts(std::optional<std::pair<std::size_t, std::string_view>> line, std::size_t wanted,
                std::vector<std::size_t>& counts, std::string_view what, foreign::Problems& problems) {
  if (!line) return false;
  const auto fields = foreign::SplitFields(line->second);
  counts.clear();
  // Only the first `wanted` fields are looked at, and a field Count rejects is dropped, so "3 x 5"
  // with two wanted yields one count and fails.
  for (std::size_t i = 0; i < wanted && i < fields.size(); ++i)
    if (const auto count = Count(fields[i])) counts.push_back(*count);
  if (counts.size() != wanted) {
    problems.Add(LineAt(line->first), Filled(Translated("má tu stát %1"), what));
    return false;
  }
  return true;
}

// A name in a fixed-width field: its padding is the layout, not the name.
ForeignGrid::Named Padded(std::pair<std::size_t, std::string_view> line) {
  return {std::string(foreign::Trim(line.second)), LineAt(line.first)};
}

}  // namespace

// Decides on the first non-blank line within the first 4096 bytes: true when its first three
// fields are all counts Count accepts, as in "12 8 7"; a title such as "My grid" gives false.
bool LooksLikeGridcor(std::string_view bytes) {
  const std::string text = foreign::DecodeForeignText(bytes.substr(0, 4096));
  for (const auto line : foreign::SplitLines(text)) {
    if (foreign::Trim(line).empty()) continue;
    const auto fields = foreign::SplitFields(line);
    if (fields.size() < 3) return false;
    for (std::size_t i = 0; i < 3; ++i)
      if (!Count(fields[i])) return false;
    return true;
  }
  return false;
}

Result<ForeignGrid> ReadGridstat(std::string_view bytes, const std::filesystem::path& file) {
  foreign::Problems problems(file);
  Lines lines(bytes, problems);
  ForeignGrid grid;
  std::vector<std::size_t> counts;
  // The title line must exist, but its text is not kept; the counts line after it gives
  // constructs, then elements.
  if (!lines.Next(Translated("název mřížky")) ||
      !ReadCounts(lines.Next(Translated("počet konstruktů a prvků")), 2, counts,
                  Translated("počet konstruktů a počet prvků"), problems))
    return problems.status();
  const std::size_t m = counts[0], n = counts[1];
  // A file marked NO LABELS after the counts is refused at that line rather than having its next
  // lines read as construct names.
  if (const auto next = lines.Peek(); next && foreign::Trim(*next).substr(0, 9) == "NO LABELS") {
    problems.Add(LineAt(lines.PeekNumber()), Translated("soubor Gridstatu bez názvů (NO LABELS): takové soubory KELO nečte"));
    return problems.status();
  }
  // Each pass adds one construct or breaks with ended() set, so the rating loop below, which runs
  // only while not ended, can index constructs[k] for every k below m.
  for (std::size_t k = 0; k < m && !lines.ended(); ++k) {
    const auto line = lines.Next(Filled(Translated("konstrukt %1"), k + 1));
    if (!line) break;
    std::string_view text = line->second, left = text, right;
    // Separators are tried in this order, spaced ones first, and the first present wins:
    // "well-known - odd" splits at " - ", not at the hyphen inside the word. A line with none is
    // all left pole, with an empty right pole.
    for (const std::string_view separator : {" - ", " / ", " : ", "/", ":", "-"}) {
      if (const std::size_t at = text.find(separator); at != std::string_view::npos) {
        left = text.substr(0, at);
        right = text.substr(at + separator.size());
        break;
      }
    }
    grid.constructs.push_back({{std::string(left), LineAt(line->first)}, {std::string(right), LineAt(line->first)}, {}});
  }
  for (std::size_t e = 0; e < n && !lines.ended(); ++e)
    if (const auto line = lines.Next(Filled(Translated("prvek %1"), e + 1)))
      grid.elements.push_back({std::string(line->second), LineAt(line->first)});
  for (std::size_t k = 0; k < m && !lines.ended(); ++k)
    if (const auto line = lines.Next(Filled(Translated("řádek hodnocení %1"), k + 1)))
      ReadRatingRow(*line, n, grid, grid.constructs[k], problems);
  // Text after the last row means the counts disagree with the body; like any problem, it stops
  // the grid being returned.
  lines.ExpectEnd();
  if (!problems.empty()) return problems.status();
  return grid;
}

Result<ForeignGrid> ReadGridcor(std::string_view bytes, const std::filesystem::path& file) {
  foreign::Problems problems(file);
  Lines lines(bytes, problems);
  ForeignGrid grid;
  std::vector<std::size_t> counts;
  // Counts come before the title here, the reverse of ReadGridstat; header is kept to place the
  // scale problem.
  const auto header = lines.Next(Translated("počet konstruktů, prvků a nejvyšší hodnota"));
  if (!ReadCounts(header, 3, counts, Translated("počet konstruktů, počet prvků a nejvyšší hodnota stupnice"),
                  problems) ||
      !lines.Next(Translated("název mřížky")))
    return problems.status();
  const std::size_t m = counts[0], n = counts[1];
  // The third count tops the scale, and only 2 to 9 is accepted, since each rating below is one
  // digit; a header "10 6 7" gives a scale of 1 to 7.
  if (counts[2] < 2 || counts[2] > 9) {
    problems.Add(LineAt(header->first),
                 Filled(Translated("nejvyšší hodnota stupnice má být 2 až 9, ne %1"), counts[2]));
    return problems.status();
  }
  grid.scale = {1, static_cast<double>(counts[2])};
  grid.scaleWhere = LineAt(header->first);
  // Sized up front because the poles arrive in later sections and are filled in by index.
  grid.constructs.resize(m);
  for (std::size_t k = 0; k < m && !lines.ended(); ++k) {
    const auto line = lines.Next(Filled(Translated("řádek hodnocení %1"), k + 1));
    if (!line) break;
    grid.constructs[k].ratingsWhere = LineAt(line->first);
    std::vector<std::optional<double>> row;
    // Each non-blank character is one rating, so "1 2 3" and "123" both give three; a non-digit is
    // reported and held as empty so the width still counts it.
    for (const char c : line->second) {
      if (c == ' ' || c == '\t') continue;
      if (c >= '0' && c <= '9') row.emplace_back(c - '0');
      else
        row.emplace_back(std::nullopt),
            problems.Add(LineAt(line->first), Filled(Translated("„%1“ není číslice"), std::string(1, c)));
    }
    // A row of the wrong width adds nothing to grid.ratings; its problem keeps the misaligned grid
    // from being returned.
    if (row.size() != n) {
      problems.Add(LineAt(line->first), Filled(Translated("řádek má %1 hodnocení, prvků je %2"), row.size(), n));
      continue;
    }
    grid.ratings.insert(grid.ratings.end(), row.begin(), row.end());
  }
  for (std::size_t e = 0; e < n && !lines.ended(); ++e)
    if (const auto line = lines.Next(Filled(Translated("prvek %1"), e + 1)))
      grid.elements.push_back({std::string(line->second), LineAt(line->first)});
  for (std::size_t k = 0; k < m && !lines.ended(); ++k)
    if (const auto line = lines.Next(Filled(Translated("levý pól %1"), k + 1)))
      grid.constructs[k].left = {std::string(line->second), LineAt(line->first)};
  for (std::size_t k = 0; k < m && !lines.ended(); ++k)
    if (const auto line = lines.Next(Filled(Translated("pravý pól %1"), k + 1)))
      grid.constructs[k].right = {std::string(line->second), LineAt(line->first)};
  lines.ExpectEnd();
  if (!problems.empty()) return problems.status();
  return grid;
}

Result<ForeignGrid> ReadIdiogrid(std::string_view bytes, const std::filesystem::path& file) {
  foreign::Problems problems(file);
  Lines lines(bytes, problems, Lines::Comments::Ignored);
  ForeignGrid grid;
  if (!lines.Next(Translated("název mřížky"))) return problems.status();
  const auto scaleLine = lines.Next(Translated("typ a stupnice (nejnižší a nejvyšší hodnota)"));
  if (!scaleLine) return problems.status();
  const auto scaleFields = foreign::SplitFields(scaleLine->second);
  // Low and high are the last two fields, and anything before them is not checked: "R 1 7" gives 1
  // to 7, while fewer than two fields fails.
  const auto low = scaleFields.size() >= 2 ? foreign::ParseNumber(scaleFields[scaleFields.size() - 2]) : std::nullopt;
  const auto high = scaleFields.size() >= 2 ? foreign::ParseNumber(scaleFields.back()) : std::nullopt;
  if (!low || !high) {
    problems.Add(LineAt(scaleLine->first), Translated("má tu stát typ mřížky, nejnižší a nejvyšší hodnota stupnice"));
    return problems.status();
  }
  grid.scale = {*low, *high};
  grid.scaleWhere = LineAt(scaleLine->first);
  std::vector<std::size_t> counts;
  if (!ReadCounts(lines.Next(Translated("počet konstruktů, prvků a pólů")), 3, counts,
                  Translated("počet konstruktů, počet prvků a počet pólů"), problems))
    return problems.status();
  // The third count, the number of poles, only decides whether a right-pole section follows.
  const std::size_t m = counts[0], n = counts[1];
  grid.constructs.resize(m);
  // Names here go through Padded and lose their surrounding blanks; the other two readers keep
  // lines as they are.
  for (std::size_t k = 0; k < m && !lines.ended(); ++k)
    if (const auto line = lines.Next(Filled(Translated("levý pól %1"), k + 1)))
      grid.constructs[k].left = Padded(*line);
  // A pole count of 1 leaves every right pole empty; any other value reads one right pole per
  // construct.
  if (counts[2] != 1)
    for (std::size_t k = 0; k < m && !lines.ended(); ++k)
      if (const auto line = lines.Next(Filled(Translated("pravý pól %1"), k + 1)))
        grid.constructs[k].right = Padded(*line);
  for (std::size_t k = 0; k < m && !lines.ended(); ++k)
    if (const auto line = lines.Next(Filled(Translated("řádek hodnocení %1"), k + 1)))
      ReadRatingRow(*line, n, grid, grid.constructs[k], problems);
  for (std::size_t e = 0; e < n && !lines.ended(); ++e)
    if (const auto line = lines.Next(Filled(Translated("prvek %1"), e + 1)))
      grid.elements.push_back(Padded(*line));
  lines.ExpectEnd();
  if (!problems.empty()) return problems.status();
  return grid;
}

}  // namespace kelo
