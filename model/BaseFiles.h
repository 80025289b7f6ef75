#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BaseFileNames.h"
#include "BaseLock.h"
#include "KnowledgeBase.h"
#include "RatingRows.h"
#include "foundation/FileSystem.h"
#include "foundation/Status.h"

namespace kelo {

// Writes the grid file, its object-name file ".O" and its unrated cells ".nz"
// (removed when every cell is rated), replaced as a set only when all are
// written; on failure neither changes and the message
// names the file. The knowledge base is not touched.
// A save of another program waits for it; a save a kill stopped is finished
// or undone first. An object-name file that is a link to a file outside the
// grid file's folder is refused, naming the link.
Status SaveBase(const KnowledgeBase& base, const std::filesystem::path& gridFile,
                FileSystem& fs = RealFileSystem());
// SaveBase for a base made anew (an import): the implications and the
// consultations of a base that stood there before go with the same save.
Status SaveBaseAnew(const KnowledgeBase& base, const std::filesystem::path& gridFile,
                    FileSystem& fs = RealFileSystem());

// Every file one change of a base writes, in one save: the grid file and its
// object names when `base` is given, and each of `companions` (the
// implications, the consultations: written, or removed when so marked). One
// lock, one record beside the grid file, so after a kill at any instant and
// the next open all of them are the previous ones or all the new ones.
Status SaveBaseFiles(const std::filesystem::path& gridFile, const KnowledgeBase* base,
                     std::vector<FileContent> companions, FileSystem& fs = RealFileSystem());

// A read of several of a base's files as one set (the grid, then its
// consultations): a save a kill stopped is finished or undone first, then the
// base's lock is shared until this goes, so no save falls between the files
// read; a save waits for it, and it waits for one save at most.
class BaseReadLock {
 public:
  explicit BaseReadLock(const std::filesystem::path& gridFile);
  // Ok unless the recovery failed; the message names the file.
  const Status& status() const { return status_; }

 private:
  Status status_;
  std::unique_ptr<BaseLock> lock_;
};

// One line of a grid file split into its fields.
struct ConstructLine {
  std::string_view name;
  std::string_view opposite;
  std::vector<std::string_view> values;
};

// Splits grid line `lineNumber` (from 1) into name, opposite and exactly n
// values; a line with another number of fields is an error naming the line.
Result<ConstructLine> LoadConstructs(const std::filesystem::path& gridFile, std::size_t lineNumber,
                                     std::string_view line, std::size_t n);

// Reads the object-name file and the grid file into a new knowledge base,
// while no save of it runs, after recovering from a save a kill stopped.
// Objects whose lines are out of sorted order take their sorted positions and
// their columns move with them; constructs whose lines are take theirs, and
// the base's FileOrder() keeps their line order for the companion files. Every problem found is reported, one per line
// of the message, naming the file and the line; on failure `into` is left as
// it was. Beyond `maxReported` problems the message only counts the rest, so
// a message box stays readable.
inline constexpr std::size_t kReportedProblemsForDisplay = 20;
Status LoadBase(const std::filesystem::path& gridFile, KnowledgeBase& into,
                std::size_t maxReported = kReportedProblemsForDisplay);

// A base's grid file and object-name file as bytes in memory, under the
// names the files have (or would have) on disk.
struct BaseBytes {
  std::filesystem::path gridFile;
  std::string grid;
  // Nothing: there is no object-name file.
  std::optional<std::string> objectNames;
  // Nothing: there is no file of unrated cells.
  std::optional<std::string> unrated;
};
// LoadBase of bytes already in memory: the same reading, the same refusals
// and messages (naming `files.gridFile` and its object-name file), without
// the files' lock and recovery.
Status LoadBaseFromBytes(const BaseBytes& files, KnowledgeBase& into,
                         std::size_t maxReported = kReportedProblemsForDisplay);
// The bytes SaveBase would write for `base` under `gridFile`.
Result<BaseBytes> BaseToBytes(const KnowledgeBase& base, const std::filesystem::path& gridFile);

// A grid read only to be read by construct (scoring a consultation): the
// objects' names in the order of the sorted list, the constructs with their
// opposites but no Values, and in `ratings` row k the values of construct k
// by sorted object position: no per-object copy and no texts kept for
// saving. Read, checked and reported exactly as LoadBase.
struct ConstructGrid {
  std::vector<std::string> objects;
  SortedList<TKonstrukt> constructs;
  RatingRows ratings;
  // Where the constructs' columns stand in the companion files.
  ConstructFileOrder fileOrder;
};
Status LoadConstructGrid(const std::filesystem::path& gridFile, ConstructGrid& into,
                         std::size_t maxReported = kReportedProblemsForDisplay);

}  // namespace kelo
