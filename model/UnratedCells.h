#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KnowledgeBase.h"
#include "foundation/Status.h"
#include "foundation/TextFile.h"

namespace kelo {

// The grid file can hold only numbers, so the cells nobody rated are listed
// beside it, one line each: construct name, TAB, object name, in the lists'
// order. The grid keeps a neutral 0 in them for every reader that knows
// nothing of this file.

// The file's bytes for `base`, or nothing when every cell is rated (no file
// is kept then). Fails, naming the file and line, on a name Windows-1250
// cannot hold.
Result<std::optional<std::string>> UnratedCellsBytes(const KnowledgeBase& base, const std::filesystem::path& file);

// One line of the file with its names looked up: -1 for a name the lists
// do not hold.
struct UnratedLine {
  std::size_t line;
  int construct;
  int object;
};

// Looks names up by their exact text, as the grid's files hold them.
class NameIndex {
 public:
  explicit NameIndex(std::vector<std::string_view> names);
  int Find(std::string_view name) const;

 private:
  std::vector<std::string_view> names_;
  std::vector<std::size_t> slots_;  // open addressing: index + 1, 0 for empty
  std::size_t mask_ = 0;
};

template <typename Record>
std::vector<std::string_view> NamesOf(const SortedList<Record>& list) {
  std::vector<std::string_view> names;
  names.reserve(static_cast<std::size_t>(list.size()));
  for (int i = 0; i < list.size(); ++i) names.push_back(list.name(i));
  return names;
}

// Reads every line of the file, calling `take` for each; a line without
// exactly one TAB is an error naming the file and the line.
Status ReadUnratedLines(LineReader& reader, const std::filesystem::path& file, const NameIndex& constructs,
                        const NameIndex& objects, const std::function<void(const UnratedLine&)>& take);

// Marks in `base` the cells the file lists. A line naming a construct or an
// object the base does not have, or a cell whose grid value is not a plain
// 0 (rated since by a program that knows nothing of the file), marks
// nothing: `check` reports them.
Status ApplyUnratedCells(LineReader& reader, const std::filesystem::path& file, KnowledgeBase& base);

// What `check` reports of the file: each line that names an unknown
// construct or object, or a cell the grid rates, one message per line.
Result<std::vector<std::string>> UnratedCellsProblems(LineReader& reader, const std::filesystem::path& file,
                                                      const KnowledgeBase& base);

}  // namespace kelo
