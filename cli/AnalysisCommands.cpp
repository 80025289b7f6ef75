#include "cli/AnalysisCommands.h"

#include <string>

#include "analysis/Implications.h"
#include "analysis/Similarity.h"
#include "cli/TerminalProgress.h"

namespace kelo {
namespace {

// Lists of a large base run to millions of lines: they go out in blocks, not
// line by line through the stream and not gathered whole.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}
  ~LineWriter() { Flush(); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  void Line(const std::string& text) {
    buffer_ += text;
    buffer_ += '\n';
    if (buffer_.size() >= kBlock) Flush();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
  std::ostream& out_;
  std::string buffer_;
};

int Similar(const CliArgs& args, PairKind kind, std::ostream& out, std::ostream& err) {
  KnowledgeBase base;
  if (!LoadOrReport(args[0], base, err)) return 1;
  // Streamed: a fresh base of 10,000 objects has 50 million similar pairs.
  LineWriter lines(out);
  Progress progress;
  const TerminalProgress bar(progress);
  ForEachSimilarPair(base, kind, [&](const SimilarPair& pair) { lines.Line(pair.ListText); }, std::size_t{1} << 17,
                     &progress);
  return 0;
}

}  // namespace

int ImplicationsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  const std::filesystem::path gridFile(args[0]);
  // The grid and its accepted implications as one save left them.
  BaseDocument document;
  if (!OpenOrReport(gridFile, BaseParts::kGrid | BaseParts::kImplications, document, err)) return 1;
  auto accepted = document.Implications();
  if (!accepted) {
    Report(err, accepted.message());
    return 1;
  }
  LineWriter lines(out);
  Progress progress;
  const TerminalProgress bar(progress);
  ForEachImplication(document.Base(), *accepted, [&](const ImplicationProposal& proposal) { lines.Line(proposal.Text); },
                     &progress);
  return 0;
}

int SimilarObjectsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  return Similar(args, PairKind::Objects, out, err);
}

int SimilarConstructsCommand(const CliArgs& args, std::ostream& out, std::ostream& err) {
  return Similar(args, PairKind::Constructs, out, err);
}

}  // namespace kelo
