#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "consultation/Consultations.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// What the printed report of a recommendation shows.
struct ReportEntry {
  int weight = 0;
  int wished = 0;
  std::string wishedText;  // as stored
  std::string name;        // the construct's own pole
  std::string opposite;    // its opposite pole
};

struct ReportContent {
  std::string name;  // the consultation's name as the user typed it
  std::vector<ReportEntry> entries;  // one per construct, in list order
  // The item texts of the recommended, undecided and not recommended lists,
  // as they stand in the window (after any drag and drop).
  std::array<std::vector<std::string>, 3> lists;
};

// The entries of `consultation` for every construct of `base`.
std::vector<ReportEntry> ReportEntries(const KnowledgeBase& base, const Consultation& consultation);

// How many of the constructs weighted above 0 nobody rated object o on.
int UnratedWished(const KnowledgeBase& base, const Consultation& consultation, int o);
// A list item as the report prints it: its text, followed by
// " (nezadáno u 2 konstruktů)" when the object is unrated on some of the
// weighted constructs, so that the reader sees what its place rests on.
std::string ReportItemLine(std::string_view itemText, int unratedWished);

// How wide and how high a text is on the page, in device pixels, in the
// device's default typeface at a size in points.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int Width(std::string_view utf8, int pointSize) const = 0;
  virtual int Height(int pointSize) const = 0;
};

// One text to draw: its top left corner in device pixels from the top left
// of the printable area of page `page` (from 0).
struct TextPlacement {
  int page = 0;
  int pointSize = 0;
  int x = 0;
  int y = 0;
  std::string text;

  friend bool operator==(const TextPlacement&, const TextPlacement&) = default;
};

// "KONZULTACE " and the name, in the language of the messages: the report's
// title, and its PDF's.
std::string ReportTitle(const ReportContent& content);

// The report in drawing order: the title centred at y 300 (a title wider than
// the page starts left of it), "Zadání :" and one line per construct whose
// weight and wished value are both non-zero, then each non-empty list under
// its heading. A line that would reach below `pageHeight` goes to the next
// page, which starts at y 300 with the heading of the part it continues; a
// heading never stays alone at the foot of a page.
std::vector<TextPlacement> LayoutReport(const ReportContent& content, int pageWidth, int pageHeight,
                                        const TextMeasure& measure);

// The number of pages of a layout (at least 1).
int PageCount(const std::vector<TextPlacement>& layout);

}  // namespace kelo
