#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Status.h"

namespace kelo {

// A file being written by a save: its open descriptor and its name.
struct TemporaryFile {
  int descriptor = -1;
  std::filesystem::path path;
};

// The one seam through which the core writes files. Every method does the
// real thing; a test derives from it and makes one step fail, so each step of
// a save can be shown to leave the files whole.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates a new empty file in `folder` whose name is `prefix` followed by
  // random characters. It never opens an existing entry (a leftover file, a
  // directory, a symbolic link or another program's file of that name).
  // `permissions`, when given, become the file's permission bits.
  virtual Result<TemporaryFile> CreateTemporary(const std::filesystem::path& folder, std::string_view prefix,
                                                std::optional<std::filesystem::perms> permissions);
  // Writes all bytes at the end of the file.
  virtual Status Write(const TemporaryFile& file, std::string_view bytes);
  // Flushes the file's content to the disk.
  virtual Status Sync(const TemporaryFile& file);
  // Releases the descriptor, also when it reports an error.
  virtual Status Close(TemporaryFile& file);
  // A second name for the existing file `existing`, in its folder, made like
  // a temporary name from `prefix`; fails where the file system has no hard
  // links.
  virtual Result<std::filesystem::path> LinkBeside(const std::filesystem::path& existing, std::string_view prefix);
  // Replaces `to` by `from` in one step.
  virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  // Makes the folder's entries (the renames in it) durable.
  virtual Status SyncFolder(const std::filesystem::path& folder);
  virtual void Remove(const std::filesystem::path& path);
};

FileSystem& RealFileSystem();

struct FileContent {
  FileContent(std::filesystem::path target_, std::string bytes_, bool remove_ = false,
              std::filesystem::path linksStayIn_ = {})
      : target(std::move(target_)), bytes(std::move(bytes_)), remove(remove_), linksStayIn(std::move(linksStayIn_)) {}

  std::filesystem::path target;
  std::string bytes;
  // The target goes with the rest of the set instead of being replaced (a
  // stale companion of a base made anew); a link is removed, not followed.
  bool remove = false;
  // When set, a target that is a symbolic link is saved through only to a
  // file in this folder; a link leading elsewhere is refused, naming it.
  std::filesystem::path linksStayIn;
};

// A companion file (object names, implications, consultations) to be
// written: a link is saved through only to a file in the companion's own
// folder, so a planted link cannot make a save overwrite a file elsewhere.
FileContent CompanionContent(std::filesystem::path target, std::string bytes);

// Replaces every target by its bytes, as a set: either all targets hold the
// new bytes, or all are left as they were (a target that did not exist does
// not exist afterwards). Each file is written to a temporary file beside its
// target, flushed and closed; the previous files are kept under a second name
// until every rename is done and the folder is synced, and are put back if a
// later step fails. A target that is a symbolic link is written through to
// the file it points to; a replacement keeps the previous file's permission
// bits. Two targets that are the same file are refused. The message names the
// target ("Cannot create file ...").
// For a set of several files a record beside the first target (or beside
// `recordFor`, when given: the grid file of a base whose companions alone
// change) names every file, its new and its previous copy before the first
// rename, so a save killed at any instant can be finished or undone by
// RecoverInterruptedSave.
Status WriteFilesAtomically(const std::vector<FileContent>& files, FileSystem& fs = RealFileSystem(),
                            const std::filesystem::path& recordFor = {});

// Finds the record of a save of a set whose first file is `first` that
// stopped midway and leaves a consistent set: the new files when every one
// was renamed into place, the previous ones otherwise. Then removes every
// hidden new or previous copy of `files` left by a killed save. The caller
// holds the base's lock, so no save of it is running. Fails, naming the file,
// only when a previous file could not be put back.
Status RecoverInterruptedSave(const std::filesystem::path& first, const std::vector<std::filesystem::path>& files,
                              FileSystem& fs = RealFileSystem());
// Whether RecoverInterruptedSave has anything to do.
bool SaveWasInterrupted(const std::filesystem::path& first, const std::vector<std::filesystem::path>& files);

// "Cannot create file <path>" with the reason, the text every failed write
// reports.
std::string CannotCreateMessage(const std::filesystem::path& target, std::string_view reason);

}  // namespace kelo
