#include "cli/AnalysisCommands.h"

#include <string>

#include "analysis/Implications.h"
#include "analysis/Similarity.h"

namespace kelo {
namespace {

// Output is gathered and written at once: lists of a large base run to
// hundreds of thousands of lines.
void WriteLines(std::ostream& out, const std::string& text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); }

int Similar(const CliArgs& args, PairKind kind, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(args[0], base, err)) return 1;
  const auto pairs = FindSimilarPairs(base, kind);
  std::string text;
  for (const int i : ListOrder(pairs)) {
    text += pairs[static_cast<std::size_t>(i)].ListText;
    text += '\n';
  }
  WriteLines(out, text);
  return 0;
}

}  // namespace

int ImplicationsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  const std::filesystem::path gridFile(args[0]);
  KnowledgeBase base;
  if (!LoadOrReport(gridFile, base, err)) return 1;
  auto accepted = LoadAcceptedImplications(ImplicationsFileName(gridFile));
  if (!accepted) {
    Report(err, accepted.message());
    return 1;
  }
  std::string text;
  for (const auto& proposal : FindImplications(base, *accepted)) {
    text += proposal.Text;
    text += '\n';
  }
  WriteLines(out, text);
  return 0;
}

int SimilarObjectsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  return Similar(args, PairKind::Objects, out, err);
}

int SimilarConstructsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  return Similar(args, PairKind::Constructs, out, err);
}

}  // namespace kelo
