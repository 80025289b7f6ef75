/*
 * Keeps a file's whole bytes in memory, or notes that it was missing, so that Restore can later
 * write them back through WriteFilesAtomically or remove the file.
 */
#include "FileSnapshot.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kelo {

Result<FileSnapshot> FileSnapshot::Take(const std::filesystem::path& file) {
  FileSnapshot snapshot;
  snapshot.file_ = file;
  std::error_code error;
  // If the existence check itself fails, the file is not taken as missing: the open below runs and
  // reports the error.
  if (!std::filesystem::exists(file, error) && !error) return snapshot;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status::Error("Cannot open file " + file.string() + " (" + std::strerror(errno) + ")");
  snapshot.bytes_.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Status::Error("Cannot open file " + file.string());
  return snapshot;
}

Status FileSnapshot::Restore(FileSystem& fs) const {
  if (bytes_) return WriteFilesAtomically({{file_, *bytes_}}, fs);
  std::error_code error;
  if (std::filesystem::exists(file_, error)) fs.Remove(file_);
  return Status::Ok();
}

}  // namespace kelo
