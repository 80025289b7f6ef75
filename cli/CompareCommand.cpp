/*
 * Opens the grids of two bases, compares them over their shared objects while a terminal progress
 * bar runs, and prints the result as one TSV text. S lines give the counts, then C lines list each
 * base's constructs with their match, then O lines list the shared objects. Nothing reaches `out`
 * unless both bases open and the comparison is comparable.
 */
#include "cli/CompareCommand.h"

#include <string>

#include "analysis/BaseComparison.h"
#include "cli/DecimalText.h"
#include "cli/TerminalProgress.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

constexpr int kChangeDecimals = 2;

// A missing similarity becomes an empty field, so every line keeps its number of TAB-separated
// fields.
std::string Number(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); }

// `matches` is indexed by construct of `base`. A negative Other means no match: the match name and
// direction stay empty, while similarity and kind are still written.
void ConstructLines(std::string& text, char side, const KnowledgeBase& base, const KnowledgeBase& other,
                    const std::vector<ConstructMatch>& matches) {
  for (int k = 0; k < base.ConstructCount(); ++k) {
    const ConstructMatch& match = matches[static_cast<std::size_t>(k)];
    text += "C\t";
    text += side;
    text += '\t' + base.K().name(k) + '\t';
    if (match.Other >= 0) text += other.K().name(match.Other);
    text += '\t' + Number(match.Similarity) + '\t';
    if (match.Other >= 0) text += match.Reversed ? "obrácený" : "přímý";
    text += '\t';
    text += KindWord(match.Kind);
    text += '\n';
  }
}

}  // namespace

int CompareCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  BaseDocument firstDocument, secondDocument;
  if (!OpenOrReport(args[0], BaseParts::kGrid, firstDocument, err)) return 1;
  if (!OpenOrReport(args[1], BaseParts::kGrid, secondDocument, err)) return 1;
  const KnowledgeBase& first = firstDocument.Base();
  const KnowledgeBase& second = secondDocument.Base();
  Progress progress;
  BaseComparison comparison;
  {
    const TerminalProgress bar(progress);
    comparison = CompareBases(first, second, &progress);
  }
  if (!comparison.Comparable()) {
    Report(err, Filled(Translated("%1 a %2 mají společných objektů %3: k porovnání jsou potřeba alespoň dva."), args[0],
                       args[1], comparison.Shared.size()));
    return 1;
  }
  std::string text = "S\tshared objects\t" + std::to_string(comparison.Shared.size()) + "\nS\tonly in 1\t" +
                     std::to_string(comparison.OnlyInFirst) + "\nS\tonly in 2\t" +
                     std::to_string(comparison.OnlyInSecond) + '\n';
  const auto counts = comparison.KindCounts();
  for (int kind = 0; kind < kMatchKinds; ++kind) {
    text += "S\t";
    text += KindWord(static_cast<MatchKind>(kind));
    text += '\t' + std::to_string(counts[static_cast<std::size_t>(kind)]) + '\n';
  }
  ConstructLines(text, '1', first, second, comparison.First);
  // The sides swap: the second base's names lead, and the first base supplies its match names.
  ConstructLines(text, '2', second, first, comparison.Second);
  for (const SharedObject& object : comparison.Shared)
    text += "O\t" + first.O().name(object.First) + '\t' + Number(object.Similarity) + '\t' +
            Fixed(object.MeanChange, kChangeDecimals) + '\n';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return 0;
}

}  // namespace kelo
