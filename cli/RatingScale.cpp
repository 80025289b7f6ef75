/*
 * Keeps grid ratings inside -100..100 in two ways. The first scans the grid file line by line and
 * adds a problem for every value outside the scale. The second looks in the opened document for a
 * first off-scale cell, then rereads the file to name each bad value at its line. If the file no
 * longer shows one, the cell found in memory is reported with its line worked out from the
 * construct file order.
 */
#include "cli/RatingScale.h"

#include <optional>
#include <string_view>

#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/TextFile.h"
#include "model/BaseFiles.h"
#include "model/RatingTexts.h"

namespace kelo {
namespace {

// %1 is the value's place in the line, counted from 1, and %2 is the rating.
constexpr const char* kOffScale = Translatable("hodnota %1: hodnocení %2 je mimo rozsah -100 až 100");

// A rating beyond the scale: its sorted construct, its column and value.
struct OffScale {
  std::size_t row, column;
  int value;
};

// The grid part is checked first; the scoring grid is consulted only when the grid part has no
// off-scale cell.
std::optional<OffScale> FirstOffScale(const BaseDocument& document, BaseParts parts) {
  if (parts.Has(BaseParts::kGrid))
    if (const auto cell = document.Base().Ratings().FirstOffScale()) return OffScale{cell->row, cell->column, cell->value};
  if (parts.Has(BaseParts::kScoringGrid))
    if (const auto cell = document.ScoringGrid().ratings.FirstOffScale())
      return OffScale{cell->row, cell->position, static_cast<int>(cell->value)};
  return std::nullopt;
}

}  // namespace

void CheckRatingRange(const std::filesystem::path& gridFile, std::size_t objectCount, CheckProblems& problems) {
  auto reader = LineReader::Open(gridFile);
  // A file that does not open adds nothing.
  if (!reader) return;
  std::string_view text;
  while (reader->Next(text)) {
    auto line = LoadConstructs(gridFile, reader->LineNumber(), text, objectCount);
    if (!line) continue;
    for (std::size_t j = 0; j < line->values.size(); ++j) {
      const auto value = ParseRating(line->values[j]);
      // The bounds are inclusive: -100 and 100 pass, while 101 is reported.
      if (value && (*value < -100 || *value > 100))
        problems.Add(AtLine(gridFile, reader->LineNumber(), Filled(Translated(kOffScale), j + 1, *value)));
    }
  }
}

bool RatingsOnScaleOrReport(const BaseDocument& document, BaseParts parts, std::ostream& err) {
  const auto first = FirstOffScale(document, parts);
  if (!first) return true;
  // Without the grid part, the off-scale cell came from the scoring grid, whose own object count
  // sets the line layout.
  const bool scoring = !parts.Has(BaseParts::kGrid);
  const std::size_t objects = scoring ? document.ScoringGrid().objects.size()
                                      : static_cast<std::size_t>(document.Base().ObjectCount());
  CheckProblems problems;
  CheckRatingRange(document.GridFile(), objects, problems);
  if (problems.empty()) {
    // The file changed since it was read: said from what was read.
    const ConstructFileOrder& order = scoring ? document.ScoringGrid().fileOrder : document.Base().FileOrder();
    const std::size_t line = order.empty() ? first->row : static_cast<std::size_t>(order.column[first->row]);
    problems.Add(AtLine(document.GridFile(), line + 1, Filled(Translated(kOffScale), first->column + 1, first->value)));
  }
  // Once any value is off the scale, the function reports and returns false.
  problems.Print(err);
  return false;
}

}  // namespace kelo
