#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "model/BaseFiles.h"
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

// Opens the base for a command; on failure reports why and returns false.
inline bool LoadOrReport(const std::filesystem::path& gridFile, KnowledgeBase& base, std::ostream& err) {
  if (auto status = LoadBase(gridFile, base); !status) {
    Report(err, status.message());
    return false;
  }
  return true;
}

}  // namespace kelo
