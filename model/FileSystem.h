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
  std::filesystem::path target;
  std::string bytes;
};

// Replaces every target by its bytes, as a set: either all targets hold the
// new bytes, or all are left as they were (a target that did not exist does
// not exist afterwards). Each file is written to a temporary file beside its
// target, flushed and closed; the previous files are kept under a second name
// until every rename is done and the folder is synced, and are put back if a
// later step fails. A target that is a symbolic link is written through to
// the file it points to; a replacement keeps the previous file's permission
// bits. Two targets that are the same file are refused. The message names the
// target ("Cannot create file ...").
Status WriteFilesAtomically(const std::vector<FileContent>& files, FileSystem& fs = RealFileSystem());

// "Cannot create file <path>" with the reason, the text every failed write
// reports.
std::string CannotCreateMessage(const std::filesystem::path& target, std::string_view reason);

}  // namespace kelo
