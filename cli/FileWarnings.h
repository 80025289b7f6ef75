#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kelo {

// The problems `kelo-cli check` found: all counted, the first `maxHeld` kept
// for printing, so a file of millions of bad lines costs neither memory nor
// a flood of output.
class CheckProblems {
 public:
  explicit CheckProblems(std::size_t maxHeld = 1000) : maxHeld_(maxHeld) {}
  // A message may hold several problems, one per line.
  void Add(const std::string& message);
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  std::size_t maxHeld() const { return maxHeld_; }
  // Every problem kept, one per line, then how many more there were.
  void Print(std::ostream& err) const;

 private:
  std::size_t maxHeld_;
  std::vector<std::string> held_;
  std::size_t count_ = 0;
  std::size_t shown_ = 0;
};

// What lets a Windows-1250 text file open but makes it misbehave: a NUL byte
// that ends the text early (where), a UTF-8 byte-order mark, lines that hold
// UTF-8 text (garbled letters once read as Windows-1250).
void CheckTextForm(const std::filesystem::path& file, CheckProblems& problems);

// Whether the loader's message refuses `file` whole (too large to read, not
// readable, grown while read): its names are then not examined, which would
// take the memory the loader declined to take.
bool RefusedWhole(const std::string& loadMessage, const std::filesystem::path& file);

// Object names that open but misbehave: empty names, and names equal without
// regard to letter case (a lookup only ever finds the first).
void CheckObjectNames(const std::filesystem::path& objectFile, CheckProblems& problems);
// Construct names (the grid lines' first fields) equal without regard to case.
void CheckConstructNames(const std::filesystem::path& gridFile, CheckProblems& problems);

}  // namespace kelo
