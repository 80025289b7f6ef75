#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "FileSystem.h"
#include "Status.h"

namespace kelo {

// A file's bytes as they stood, to be put back when a change that rewrote it
// along with other files cannot be completed, so the files stay in step.
class FileSnapshot {
 public:
  // Reads the whole file; a missing file is remembered as missing. Fails,
  // naming the file, when it exists but cannot be read.
  static Result<FileSnapshot> Take(const std::filesystem::path& file);

  // Writes the bytes back atomically, or removes the file if it was missing.
  // On failure the message names the file.
  Status Restore(FileSystem& fs = RealFileSystem()) const;

  // Whether the file existed when the snapshot was taken.
  bool existed() const { return bytes_.has_value(); }

 private:
  std::filesystem::path file_;
  std::optional<std::string> bytes_;
};

}  // namespace kelo
