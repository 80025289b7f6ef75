/*
 * Writes a set of files so that either all of them hold their new bytes or all keep their previous
 * ones, using the overridable FileSystem steps. WriteFilesAtomically first resolves each target
 * through symbolic links and refuses duplicate or non-regular targets. It then writes each new
 * content to a randomly named temporary file beside its target, keeps each previous file under a
 * second name, renames every temporary over its target and syncs each folder once. A failure
 * before the renames removes the temporaries and backups. A failure during or after them puts the
 * backups back, and any backup that cannot be put back is kept and named in the message.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <iterator>

#include "CzechCollation.h"

namespace kelo {
namespace {

namespace stdfs = std::filesystem;

// The strerror text for an errno value; every Status this file returns uses it as its reason.
std::string ErrnoText(int error) { return std::strerror(error); }

// Random enough that two running copies, or a planted file, never collide for
// long; O_EXCL and link() refuse the rare name that is taken.
std::string RandomSuffix() {
  // Seeded once per thread from the random device, the process id and the clock, so names differ
  // between threads and between copies started at the same moment.
  static thread_local std::mt19937_64 random(std::random_device{}() ^
                                             static_cast<std::uint64_t>(::getpid()) ^
                                             static_cast<std::uint64_t>(
                                                 std::chrono::steady_clock::now().time_since_epoch().count()));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(8, 'x');
  // Eight characters drawn from 62 letters and digits; subtracting one from the array size keeps
  // its terminating NUL out of the choices.
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// How many fresh names CreateTemporary and LinkBeside try when a name is already taken; after that
// many EEXIST collisions the step reports EEXIST.
constexpr int kNameAttempts = 100;

// A bare file name has an empty parent; using "." lets it be opened as a folder for syncing and
// used as the place for temporaries.
stdfs::path FolderOf(const stdfs::path& file) {
  const auto folder = file.parent_path();
  return folder.empty() ? stdfs::path(".") : folder;
}

// Follows a chain of symbolic links to the file a save must replace, so the
// link itself stays a link.
Result<stdfs::path> FollowLinks(const stdfs::path& target) {
  stdfs::path path = target;
  // Forty hops bound a cycle of links, which is then reported as ELOOP. A relative link resolves
  // against the link's own folder, so dir/a -> b gives dir/b. A path that is not a link, or does
  // not exist, is returned as it is.
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    if (stdfs::symlink_status(path, error).type() != stdfs::file_type::symlink) return path;
    const auto to = stdfs::read_symlink(path, error);
    if (error) return Status::Error(error.message());
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return Status::Error(ErrnoText(ELOOP));
}

// A hidden name tied to the target: target data.txt with role .kelo-new- gives
// .data.txt.kelo-new-, to which a random suffix is then added.
std::string PrefixFor(const stdfs::path& target, std::string_view role) {
  std::string prefix = ".";
  prefix.append(target.filename().string()).append(role);
  return prefix;
}

// One target of a save and what stands in for it while the save runs.
struct Replacement {
  // Points into the caller's `files` vector, which outlives every Replacement made from it.
  const FileContent* file = nullptr;
  stdfs::path resolved;
  std::optional<stdfs::perms> permissions;  // set when a previous file exists
  stdfs::path temporary;
  stdfs::path backup;  // the previous file under a second name
  // Set once the temporary stands at the target's name; rollback restores only the targets marked
  // this way.
  bool renamed = false;
  bool keepBackup = false;  // it could not be put back: it is the only previous copy
};

// Creates, writes, flushes and closes one file. It sets `made` as soon as the file exists, so the
// caller's cleanup can remove it even when writing fails. The first failure is returned; a close
// failure is returned only when every earlier step succeeded.
Status WriteTemporary(FileSystem& fs, const stdfs::path& folder, std::string_view prefix,
                      std::optional<stdfs::perms> permissions, std::string_view bytes, stdfs::path& made) {
  auto created = fs.CreateTemporary(folder, prefix, permissions);
  if (!created) return created.status();
  TemporaryFile file = std::move(*created);
  made = file.path;
  Status status = fs.Write(file, bytes);
  if (status) status = fs.Sync(file);
  // Closed whatever happened before, so no descriptor leaks.
  Status closed = fs.Close(file);
  if (!status) return status;
  return closed;
}

// Keeps the previous file under a second name: a hard link where the file
// system has them, a copy otherwise.
Status KeepPrevious(FileSystem& fs, Replacement& r) {
  // A hard link copies nothing and keeps the exact file. When linking fails, the bytes are read
  // and written to a new file with the same permissions. If that read fails, the link's error is
  // what gets reported.
  auto linked = fs.LinkBeside(r.resolved, PrefixFor(r.resolved, ".kelo-old-"));
  if (linked) {
    r.backup = std::move(*linked);
    return Status::Ok();
  }
  std::ifstream in(r.resolved, std::ios::binary);
  if (!in) return linked.status();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return linked.status();
  return WriteTemporary(fs, FolderOf(r.resolved), PrefixFor(r.resolved, ".kelo-old-"), r.permissions, bytes,
                        r.backup);
}

// True for one file reached by two paths. For a path that does not exist yet, equivalent fails, so
// the normalized absolute paths are compared after case folding; Grid.txt and grid.txt in one
// folder then count as the same file.
bool SameFile(const stdfs::path& a, const stdfs::path& b) {
  std::error_code error;
  if (stdfs::equivalent(a, b, error) && !error) return true;
  // Case-blind, for folders whose file system ignores letter case.
  return CaseFold(stdfs::absolute(a, error).lexically_normal().string()) ==
         CaseFold(stdfs::absolute(b, error).lexically_normal().string());
}

// Uses every base-class step unchanged; RealFileSystem returns its single instance.
class PosixFileSystem final : public FileSystem {};

}  // namespace

// O_EXCL together with O_NOFOLLOW never opens an existing entry, and a taken name is simply tried
// again. With `permissions`, the file is created as 0600 and then given the exact bits with
// fchmod, so the umask cannot alter them; if fchmod fails, the file is removed. Without
// `permissions`, 0666 is filtered by the umask.
Result<TemporaryFile> FileSystem::CreateTemporary(const stdfs::path& folder, std::string_view prefix,
                                                  std::optional<stdfs::perms> permissions) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const stdfs::path path = folder / (std::string(prefix) + RandomSuffix());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          permissions ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Status::Error(ErrnoText(errno));
    }
    if (permissions && ::fchmod(fd, static_cast<mode_t>(*permissions & stdfs::perms::mask)) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return Status::Error(ErrnoText(error));
    }
    return TemporaryFile{fd, path};
  }
  return Status::Error(ErrnoText(EEXIST));
}

// write may take fewer bytes than asked, so the loop advances by what was taken; EINTR repeats the
// call.
Status FileSystem::Write(const TemporaryFile& file, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(file.descriptor, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Status::Error(ErrnoText(errno));
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return Status::Ok();
}

Status FileSystem::Sync(const TemporaryFile& file) {
  if (::fsync(file.descriptor) != 0) return Status::Error(ErrnoText(errno));
  return Status::Ok();
}

// The descriptor is set to -1 before any error is reported, so a second Close does nothing.
Status FileSystem::Close(TemporaryFile& file) {
  if (file.descriptor < 0) return Status::Ok();
  const int result = ::close(file.descriptor);
  file.descriptor = -1;
  if (result != 0) return Status::Error(ErrnoText(errno));
  return Status::Ok();
}

// link fails with EEXIST when the random name is taken, and another name is tried. Any other
// error, such as a file system without hard links, ends the attempt at once.
Result<stdfs::path> FileSystem::LinkBeside(const stdfs::path& existing, std::string_view prefix) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const stdfs::path path = FolderOf(existing) / (std::string(prefix) + RandomSuffix());
    if (::link(existing.c_str(), path.c_str()) == 0) return path;
    if (errno != EEXIST) return Status::Error(ErrnoText(errno));
  }
  return Status::Error(ErrnoText(EEXIST));
}

Status FileSystem::Rename(const stdfs::path& from, const stdfs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Status::Error(ErrnoText(errno));
  return Status::Ok();
}

// The folder is opened read-only, as a directory, only so it can be fsynced; the descriptor is
// closed whatever the result.
Status FileSystem::SyncFolder(const stdfs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::Error(ErrnoText(errno));
  int error = 0;
  // Some file systems cannot sync a folder at all; nothing more can be done there.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
  ::close(fd);
  if (error != 0) return Status::Error(ErrnoText(error));
  return Status::Ok();
}

// Errors are ignored, because it serves only to clean up temporaries, backups and rolled-back
// targets.
void FileSystem::Remove(const stdfs::path& path) { ::unlink(path.c_str()); }

// A function-local static, made on first use and shared by the whole program.
FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

std::string CannotCreateMessage(const stdfs::path& target, std::string_view reason) {
  std::string message = "Cannot create file";
  if (!target.empty()) message.append(" ").append(target.string());
  if (!reason.empty()) message.append(" (").append(reason).append(")");
  return message;
}

Status WriteFilesAtomically(const std::vector<FileContent>& files, FileSystem& fs) {
  std::vector<Replacement> replacements(files.size());
  // Removes every temporary not yet renamed and every backup not marked as kept. It then appends
  // each kept backup's path, next to its target, to the reason, so the only previous copy can be
  // found.
  auto fail = [&](const FileContent& file, std::string_view reason) {
    for (auto& r : replacements) {
      if (!r.temporary.empty() && !r.renamed) fs.Remove(r.temporary);
      if (!r.backup.empty() && !r.keepBackup) fs.Remove(r.backup);
    }
    std::string why(reason);
    for (const auto& r : replacements)
      if (r.keepBackup) why += "; předchozí soubor " + r.resolved.string() + " zůstal jako " + r.backup.string();
    return Status::Error(CannotCreateMessage(file.target, why));
  };

  // Everything here is checked before anything is written: a broken link chain, a non-regular
  // target or two targets that resolve to one file stop the save with no file made.
  for (std::size_t i = 0; i < files.size(); ++i) {
    Replacement& r = replacements[i];
    r.file = &files[i];
    auto resolved = FollowLinks(files[i].target);
    if (!resolved) return fail(files[i], resolved.message());
    r.resolved = std::move(*resolved);
    for (std::size_t j = 0; j < i; ++j)
      if (SameFile(r.resolved, replacements[j].resolved))
        return fail(files[i], "je to týž soubor jako " + files[j].target.string());
    std::error_code error;
    const auto status = stdfs::status(r.resolved, error);
    // An existing regular file gives its permission bits, which also mark that it needs a backup.
    // A missing file leaves them unset and is simply created.
    if (status.type() == stdfs::file_type::regular) {
      r.permissions = status.permissions();
    } else if (status.type() != stdfs::file_type::not_found) {
      return fail(files[i], "není to obyčejný soubor");
    }
  }

  // Every temporary is complete and flushed before any backup or rename, so a failure here leaves
  // all targets untouched.
  for (auto& r : replacements) {
    if (auto s = WriteTemporary(fs, FolderOf(r.resolved), PrefixFor(r.resolved, ".kelo-new-"), r.permissions,
                                r.file->bytes, r.temporary);
        !s)
      return fail(*r.file, s.message());
  }
  // Only targets that already existed get a backup.
  for (auto& r : replacements) {
    if (!r.permissions) continue;
    if (auto s = KeepPrevious(fs, r); !s) return fail(*r.file, s.message());
  }

  // Puts every renamed target back to its previous file (or removes it when
  // there was none), so a failed save leaves the old set of files.
  auto rollBack = [&](const FileContent& file, std::string_view reason) {
    // A renamed target without a backup did not exist before, so it is removed; otherwise its
    // backup is renamed back. A backup that cannot be moved back is kept and reported by fail.
    // Clearing `temporary` stops fail from removing a name that no longer holds it.
    for (auto& r : replacements) {
      if (!r.renamed) continue;
      if (r.backup.empty()) {
        fs.Remove(r.resolved);
      } else if (fs.Rename(r.backup, r.resolved)) {
        r.backup.clear();
      } else {
        r.keepBackup = true;
      }
      r.renamed = false;
      r.temporary.clear();
    }
    // Folder syncs here are best effort; their errors would not change what is reported.
    for (const auto& r : replacements) (void)fs.SyncFolder(FolderOf(r.resolved));
    return fail(file, reason);
  };
  // Renames run in order, so a failure at the n-th rolls back the n-1 targets before it.
  for (auto& r : replacements) {
    if (auto s = fs.Rename(r.temporary, r.resolved); !s) return rollBack(*r.file, s.message());
    r.renamed = true;
  }
  // Each distinct folder is synced once, found by comparing with the folders of earlier targets;
  // three targets in one folder sync it once.
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    const auto folder = FolderOf(replacements[i].resolved);
    bool synced = false;
    for (std::size_t j = 0; j < i; ++j) synced = synced || FolderOf(replacements[j].resolved) == folder;
    if (synced) continue;
    if (auto s = fs.SyncFolder(folder); !s) return rollBack(*replacements[i].file, s.message());
  }
  // The previous copies are dropped only after every rename has been made durable.
  for (const auto& r : replacements)
    if (!r.backup.empty()) fs.Remove(r.backup);
  return Status::Ok();
}

}  // namespace kelo
