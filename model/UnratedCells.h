#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// Looks names up by their exact text, as the grid's files hold them. The
// names are copied into one block and each slot keeps its name's hash, so a
// lookup among 10,000 names touches little memory.
class NameIndex {
 public:
  explicit NameIndex(const std::vector<std::string_view>& names);
  int Find(std::string_view name) const;
  // Find for a name expected soon after position `from`, as in a file that
  // follows the list's order: those few names are tried first, in order.
  int FindFrom(std::string_view name, int from) const;

 private:
  std::string text_;
  std::vector<std::uint32_t> starts_;  // name i is text_[starts_[i], starts_[i + 1])
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;  // + 1; 0 for an empty slot
  };
  std::vector<Slot> slots_;  // open addressing
  std::size_t mask_ = 0;
};

template <typename Record>
std::vector<std::string_view> NamesOf(const SortedList<Record>& list) {
  std::vector<std::string_view> names;
  names.reserve(static_cast<std::size_t>(list.size()));
  for (int i = 0; i < list.size(); ++i) names.push_back(list.name(i));
  return names;
}

// A name's text as the lists hold it: most names are plain ASCII, the same
// bytes in both encodings, and need no copy.
std::string_view AsListed(std::string_view bytes, std::string& decoded);
Status UnratedLineWithoutTab(const std::filesystem::path& file, std::size_t line);

// Reads every line of the file, calling `take` for each; a line without
// exactly one TAB is an error naming the file and the line.
template <typename Take>
Status ReadUnratedLines(LineReader& reader, const std::filesystem::path& file, const NameIndex& constructs,
                        const NameIndex& objects, Take take) {
  std::string_view line;
  // Lines run construct by construct: its name is looked up once a run.
  std::string lastConstruct, decoded;
  int construct = -1, nextObject = 0;
  while (reader.Next(line)) {
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
      return UnratedLineWithoutTab(file, reader.LineNumber());
    const std::string_view constructBytes = line.substr(0, tab);
    if (construct < 0 || constructBytes != lastConstruct) {
      lastConstruct = constructBytes;
      construct = constructs.Find(AsListed(constructBytes, decoded));
      if (construct < 0) lastConstruct.clear();
      nextObject = 0;
    }
    const int object = objects.FindFrom(AsListed(line.substr(tab + 1), decoded), nextObject);
    if (object >= 0) nextObject = object + 1;
    take(UnratedLine{reader.LineNumber(), construct, object});
  }
  return reader.status();
}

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
