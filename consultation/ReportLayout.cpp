/*
 * Turns a consultation into its printed report. ReportEntries and ReportItemLine build the texts,
 * and LayoutReport places the title, the entries and the three lists as TextPlacements, page by
 * page, through the local Pages helper. Pages keeps the running y, the page number and whether the
 * current page is still fresh. The caller sets y directly for the first placements; after that
 * only Heading and Line move it. PageCount reads the number of pages back off the finished layout.
 */
#include "consultation/ReportLayout.h"

#include <algorithm>

#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

// Sizes are point sizes for TextMeasure; the x and y positions and the steps below are device
// pixels from the top left of the printable area.
constexpr int kTitleSize = 15;
constexpr int kHeadingSize = 10;
constexpr int kLineSize = 8;
constexpr int kTitleY = 300;
constexpr int kEntryHeadingY = 450;
constexpr int kFirstEntryY = 600;
constexpr int kHeadingX = 200;
constexpr int kLineX = 300;
constexpr int kLineStep = 100;
constexpr int kHeadingStep = 150;
// A continued page starts where the title stands on the first.
constexpr int kContinuedTop = kTitleY;

// Weights other than the two named ones get no prefix. A positive wished value prints the
// construct's own pole, zero or negative its opposite, followed by the stored text in brackets.
std::string EntryLine(const ReportEntry& entry) {
  const char* prefix = entry.weight == kWeightVeryImportant       ? Translated("velmi  důležité : ")
                       : entry.weight == kWeightSomewhatImportant ? Translated("trochu důležité : ")
                                                                  : "";
  return prefix + (entry.wished > 0 ? entry.name : entry.opposite) + " (" + entry.wishedText + ")";
}

class Pages {
 public:
  Pages(int pageHeight, const TextMeasure& measure) : pageHeight_(pageHeight), measure_(measure) {}

  // Set by the caller before the first placements; Heading and Line then advance it by their step
  // after each placement.
  int y = 0;

  void Place(int size, int x, std::string text) {
    placements_.push_back({page_, size, x, y, std::move(text)});
    fresh_ = false;
  }
  // A fresh page accepts anything, so a line taller than the page still lands somewhere instead of
  // forcing page after page.
  bool Fits(int bottom) const { return fresh_ || bottom <= pageHeight_; }
  int LineBottom(int top) const { return top + measure_.Height(kLineSize); }

  // A section's heading at the current y, then its first line's y; moved to
  // a new page when the heading and its first line do not both fit.
  void Heading(const std::string& heading, int step) {
    // Tests the bottom of the first line under the heading, not the heading itself: with y 900 and
    // step 150, the test is 1050 plus the line height.
    if (!Fits(LineBottom(y + step))) NewPage();
    Place(kHeadingSize, kHeadingX, heading);
    y += step;
  }
  // A line of the section under `heading`; on a new page the heading comes
  // again first.
  void Line(const std::string& heading, std::string text) {
    // Example with line height 40 and pageHeight 620: at y 600 the bottom 640 overflows, so the
    // line moves to page 1, with the heading at 300, the line at 450 and y ending at 550.
    if (!Fits(LineBottom(y))) {
      NewPage();
      Place(kHeadingSize, kHeadingX, heading);
      // Place cleared fresh_; setting it back lets the first line under the repeated heading be
      // placed even if it would still overflow.
      fresh_ = true;  // the heading and at least one line stand on every page
      y += kHeadingStep;
    }
    Place(kLineSize, kLineX, std::move(text));
    y += kLineStep;
  }

  // Moves the placements out, so a second call returns an empty vector.
  std::vector<TextPlacement> Take() { return std::move(placements_); }

 private:
  void NewPage() {
    ++page_;
    y = kContinuedTop;
    fresh_ = true;
  }

  int pageHeight_;
  const TextMeasure& measure_;
  int page_ = 0;
  bool fresh_ = true;
  std::vector<TextPlacement> placements_;
};

}  // namespace

std::vector<ReportEntry> ReportEntries(const KnowledgeBase& base, const Consultation& consultation) {
  std::vector<ReportEntry> entries;
  const int constructs = base.K().size();
  entries.reserve(constructs);
  for (int k = 0; k < constructs; ++k) {
    ReportEntry entry;
    // Constructs past the end of the stored profile keep weight and wished at 0 with the text "0",
    // so LayoutReport skips them.
    if (k < static_cast<int>(consultation.Profile.size())) {
      entry.weight = consultation.Weight(k);
      entry.wished = consultation.WishedValue(k);
      entry.wishedText = consultation.Profile[k];
    } else {
      entry.wishedText = "0";
    }
    entry.name = base.K().name(k);
    entry.opposite = base.K()[k].Opposite;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ReportTitle(const ReportContent& content) { return Translated("KONZULTACE ") + content.name; }

int UnratedWished(const KnowledgeBase& base, const Consultation& consultation, int o) {
  int count = 0;
  const int constructs = std::min<int>(base.K().size(), static_cast<int>(consultation.Weights.size()));
  // Bools add as 0 or 1; only constructs that have a stored weight are counted.
  for (int k = 0; k < constructs; ++k) count += consultation.Weight(k) > 0 && !base.IsRated(o, k);
  return count;
}

std::string ReportItemLine(std::string_view itemText, int unratedWished) {
  std::string line(itemText);
  if (unratedWished <= 0) return line;
  // Example: 2 picks the plural form with 2 filled in for %1; zero or a negative count returns the
  // text unchanged.
  const auto count = static_cast<unsigned long>(unratedWished);
  line += Filled(TranslatedCount(" (nezadáno u %1 konstruktu)", " (nezadáno u %1 konstruktů)", count), count);
  return line;
}

std::vector<TextPlacement> LayoutReport(const ReportContent& content, int pageWidth, int pageHeight,
                                        const TextMeasure& measure) {
  Pages pages(pageHeight, measure);
  const std::string title = ReportTitle(content);
  // The title's own placement clears fresh_, so from here on the page-height check applies.
  pages.y = kTitleY;
  // Integer division toward zero, also for a title wider than the page.
  pages.Place(kTitleSize, (pageWidth - measure.Width(title, kTitleSize)) / 2, title);

  const std::string entryHeading = Translated("Zadání :");
  pages.y = kEntryHeadingY;
  pages.Place(kHeadingSize, kHeadingX, entryHeading);
  pages.y = kFirstEntryY;
  for (const ReportEntry& entry : content.entries) {
    // Only constructs that are both weighted and wished in some direction are printed.
    if (entry.weight == 0 || entry.wished == 0) continue;
    pages.Line(entryHeading, EntryLine(entry));
  }

  const std::array<std::string, 3> headings = {Translated("KELO doporučuje :"), Translated("Nelze rozhodnout :"),
                                               Translated("KELO nedoporučuje :")};
  for (int list = 0; list < 3; ++list) {
    const auto& items = content.lists[list];
    if (items.empty()) continue;
    // The first list follows the entries at one line step and later lists at a heading step; Line
    // has already moved y past the last line.
    pages.y += list == 0 ? kLineStep : kHeadingStep;
    pages.Heading(headings[list], kHeadingStep);
    for (const std::string& item : items) pages.Line(headings[list], item);
  }
  return pages.Take();
}

int PageCount(const std::vector<TextPlacement>& layout) {
  int pages = 1;
  // An empty layout still counts as one page.
  for (const auto& placement : layout) pages = std::max(pages, placement.page + 1);
  return pages;
}

}  // namespace kelo
