#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/RatingScale.h"
#include "editing/BaseDocument.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// The arguments that follow a command's words.
using CliArgs = std::vector<std::string>;
// A command: its arguments, standard output and error output; returns the
// exit code.
using CommandFunction = int (*)(const CliArgs&, std::ostream&, std::ostream&);

// The exit code of a call with wrong arguments; a command that returns it has
// reported the problem, and its usage line follows.
constexpr int kBadArguments = 2;

// A message may hold several problems, one per line; each goes out as its own
// line.
inline void Report(std::ostream& err, const std::string& message) {
  err << message;
  if (message.empty() || message.back() != '\n') err << '\n';
}

// Opens the parts of the base a command needs, under one read lock; on
// failure, of the grid or of a companion, or when a rating lies beyond
// -100..100 (in `check`'s words), reports why and returns false.
inline bool OpenOrReport(const std::filesystem::path& gridFile, BaseParts parts, BaseDocument& document,
                         std::ostream& err) {
  Status status = document.Open(gridFile, parts);
  if (status) status = document.CompanionsStatus();
  if (!status) {
    Report(err, status.message());
    return false;
  }
  return RatingsOnScaleOrReport(document, parts, err);
}

// Opens the grid alone for a command; on failure reports why and returns false.
inline bool LoadOrReport(const std::filesystem::path& gridFile, KnowledgeBase& base, std::ostream& err) {
  BaseDocument document;
  if (!OpenOrReport(gridFile, BaseParts::kGrid, document, err)) return false;
  base = std::move(document.Base());
  return true;
}

// The line "I", "unrated", the count, that show and stats end with when
// some cells are unrated; a base without holes prints nothing.
inline void PrintUnratedCount(const KnowledgeBase& base, std::ostream& out) {
  if (const std::size_t count = base.UnratedCount(); count > 0) out << "I\tunrated\t" << count << '\n';
}

}  // namespace kelo
