/*
 * Loads the base and prints one line per advice row: its count, then a tab, then its pole cut to
 * kShownNameLength characters.
 */
#include "cli/AdviceCommand.h"

#include "cli/CliSupport.h"
#include "elicitation/CompletionAdvice.h"
#include "elicitation/ConstructView.h"

namespace kelo {

int AdviceCommand(const std::filesystem::path& gridFile, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  // A failed load returns exit code 1 without printing any advice.
  if (!LoadOrReport(gridFile, base, err)) return 1;
  for (const AdviceRow& row : CompletionAdvice(base))
    out << row.count << '\t' << FirstCharacters(row.pole, kShownNameLength) << '\n';
  return 0;
}

}  // namespace kelo
