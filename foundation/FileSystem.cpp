/*
 * Saves files so that a set of targets changes together or not at all, using POSIX calls. Each new
 * content goes to a hidden temporary beside its target and is synced there, and the previous file
 * is kept under a second name, as a hard link or a copy. When more than one file or a removal
 * takes part, a save record naming every target and copy is written and synced before the renames;
 * it is removed, along with the kept copies, after the renames. A failed rename step turns the
 * record into an undo record and puts the previous files back. RecoverInterruptedSave reads those
 * records at the next open, finishes or undoes the save, and then sweeps away the hidden copies.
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
#include "HiddenFiles.h"
#include "LoneFile.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

namespace stdfs = std::filesystem;

std::string ErrnoText(int error) { return std::strerror(error); }

// Random enough that two running copies, or a planted file, never collide for
// long; O_EXCL and link() refuse the rare name that is taken.
std::string RandomSuffix() {
  // The seed mixes random_device, the process id and the clock, so two copies started together
  // draw different names.
  static thread_local std::mt19937_64 random(std::random_device{}() ^
                                             static_cast<std::uint64_t>(::getpid()) ^
                                             static_cast<std::uint64_t>(
                                                 std::chrono::steady_clock::now().time_since_epoch().count()));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(8, 'x');
  // sizeof kLetters counts the terminating NUL, hence the minus one: each of the 8 letters has 62
  // choices.
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// The number of names CreateTemporary and LinkBeside try before giving up with EEXIST.
constexpr int kNameAttempts = 100;

// Follows a chain of symbolic links to the file a save must replace, so the
// link itself stays a link.
Result<stdfs::path> FollowLinks(const stdfs::path& target) {
  stdfs::path path = target;
  // At most 40 links are followed; a longer chain, or a loop, ends in ELOOP.
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    // A target that does not exist is not a link either, so a new file resolves to its own path.
    if (stdfs::symlink_status(path, error).type() != stdfs::file_type::symlink) return path;
    const auto to = stdfs::read_symlink(path, error);
    if (error) return Status::Error(error.message());
    // Relative link text counts from the link's folder: a link /x/base.txt to data/b.txt leads to
    // /x/data/b.txt.
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return Status::Error(ErrnoText(ELOOP));
}

// This must match the 8 letters of RandomSuffix; IsCopyOf and the leftover scans recognise copies
// by prefix plus exactly this length.
constexpr std::size_t kSuffixLength = 8;

// lstat, so a dangling link still counts as existing.
bool Exists(const stdfs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// One target of a save and what stands in for it while the save runs.
struct Replacement {
  // Points into the caller's files vector, which outlives the save.
  const FileContent* file = nullptr;
  bool remove = false;
  stdfs::path resolved;
  std::optional<stdfs::perms> permissions;  // set when a previous file exists
  stdfs::path temporary;
  stdfs::path backup;  // the previous file under a second name
  // Set once the temporary has taken the target's place, or the target has been removed; only such
  // entries are rolled back.
  bool renamed = false;
  bool keepBackup = false;  // it could not be put back: it is the only previous copy
};

// `made` is set as soon as the file exists, so the caller can remove it even when writing fails.
// The bytes are synced before the later rename points the target at them.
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
  // A write or sync error is reported ahead of a close error.
  if (!status) return status;
  return closed;
}

// Keeps the previous file under a second name: a hard link where the file
// system has them, a copy otherwise.
Status KeepPrevious(FileSystem& fs, Replacement& r) {
  auto linked = fs.LinkBeside(r.resolved, OldCopyPrefix(r.resolved));
  if (linked) {
    r.backup = std::move(*linked);
    return Status::Ok();
  }
  // Falls back to a byte copy when no link could be made.
  std::ifstream in(r.resolved, std::ios::binary);
  // When neither a link nor a read works, the link's error is the one reported.
  if (!in) return linked.status();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return linked.status();
  // The copy gets the previous file's permissions, like the temporary does.
  return WriteTemporary(fs, FolderOf(r.resolved), OldCopyPrefix(r.resolved), r.permissions, bytes,
                        r.backup);
}

// stdfs::equivalent fails when a path does not exist yet. The fallback then compares the
// normalised absolute paths case-folded, so "Base.TXT" and "base.txt" count as one file even
// before either exists.
bool SameFile(const stdfs::path& a, const stdfs::path& b) {
  std::error_code error;
  if (stdfs::equivalent(a, b, error) && !error) return true;
  // Case-blind, for folders whose file system ignores letter case.
  return CaseFold(stdfs::absolute(a, error).lexically_normal().string()) ==
         CaseFold(stdfs::absolute(b, error).lexically_normal().string());
}

// Uses the base class's POSIX methods unchanged; RealFileSystem hands out one static instance of
// it.
class PosixFileSystem final : public FileSystem {};

}  // namespace

// O_EXCL with O_NOFOLLOW makes any existing name, a planted link included, fail with EEXIST and be
// skipped. When permissions are given, the file is opened 0600 and then fchmod'ed to the previous
// file's exact bits, which the umask would otherwise mask. A new file gets 0666 under the umask.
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
    // If fchmod fails, the half-made file is unlinked, so nothing is left behind.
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

Status FileSystem::Write(const TemporaryFile& file, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  // Loops because write may take only part of the bytes; EINTR retries the same call.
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

// The descriptor is set to -1 whatever close returned, so a second Close is a no-op.
Status FileSystem::Close(TemporaryFile& file) {
  if (file.descriptor < 0) return Status::Ok();
  const int result = ::close(file.descriptor);
  file.descriptor = -1;
  if (result != 0) return Status::Error(ErrnoText(errno));
  return Status::Ok();
}

Result<stdfs::path> FileSystem::LinkBeside(const stdfs::path& existing, std::string_view prefix) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const stdfs::path path = FolderOf(existing) / (std::string(prefix) + RandomSuffix());
    if (::link(existing.c_str(), path.c_str()) == 0) return path;
    // Only a taken name is retried. Any other error, such as a file system without hard links, is
    // returned at once, and KeepPrevious then copies the file instead.
    if (errno != EEXIST) return Status::Error(ErrnoText(errno));
  }
  return Status::Error(ErrnoText(EEXIST));
}

Status FileSystem::Rename(const stdfs::path& from, const stdfs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Status::Error(ErrnoText(errno));
  return Status::Ok();
}

// Syncing the folder makes the renames and removals in it durable, not just the file contents.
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

// Failure is ignored. The removal step of WriteFilesAtomically checks Exists afterwards where it
// matters.
void FileSystem::Remove(const stdfs::path& path) { ::unlink(path.c_str()); }

// Gives remove false, and the target's absolute folder as the folder any link from the target must
// lead into.
FileContent CompanionContent(std::filesystem::path target, std::string bytes) {
  std::error_code error;
  auto folder = std::filesystem::absolute(target, error).parent_path();
  return {std::move(target), std::move(bytes), false, std::move(folder)};
}

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

// Target "a.txt" with reason "Permission denied" gives "Cannot create file a.txt (Permission
// denied)"; an empty target or reason is left out.
std::string CannotCreateMessage(const stdfs::path& target, std::string_view reason) {
  std::string message = "Cannot create file";
  if (!target.empty()) message.append(" ").append(target.string());
  if (!reason.empty()) message.append(" (").append(reason).append(")");
  return message;
}

namespace {

// One file of an interrupted save as its record names it.
struct RecordEntry {
  bool remove = false;
  bool hadPrevious = false;
  stdfs::path target, temporary, backup;
};

// ParseRecord refuses any record that does not start with exactly this header.
constexpr std::string_view kRecordHeader = "KELO save record 1\n";

// After the header, each replacement adds five NUL-terminated fields: D or W, 1 or 0 for whether a
// previous file existed, then the resolved target, the temporary and the backup, each empty when
// absent.
std::string RecordBytes(const std::vector<Replacement>& replacements) {
  std::string bytes(kRecordHeader);
  for (const auto& r : replacements) {
    bytes += r.remove ? 'D' : 'W';
    bytes += '\0';
    bytes += r.permissions ? '1' : '0';
    bytes += '\0';
    for (const auto* path : {&r.resolved, &r.temporary, &r.backup}) bytes.append(path->string()).append(1, '\0');
  }
  return bytes;
}

// A hidden copy made for `target` under `prefix`: only such names are ever
// renamed or removed on a record's word.
bool IsCopyOf(const stdfs::path& copy, const stdfs::path& target, const std::string& prefix) {
  // An empty path stands for "none" and passes. Any other path must sit in the target's folder and
  // be the prefix plus exactly kSuffixLength characters.
  if (copy.empty()) return true;
  const std::string name = copy.filename().string();
  return FolderOf(copy) == FolderOf(target) && name.size() == prefix.size() + kSuffixLength &&
         name.compare(0, prefix.size(), prefix) == 0;
}

// A field without its closing NUL, a field count that is not a multiple of five, an unknown flag,
// or an entry whose copies do not fit its kind rejects the whole record. A removal must have no
// temporary, a write must have one, and a backup must be present exactly when hadPrevious is set.
std::optional<std::vector<RecordEntry>> ParseRecord(const std::string& bytes) {
  if (bytes.compare(0, kRecordHeader.size(), kRecordHeader) != 0) return std::nullopt;
  std::vector<std::string> fields;
  std::size_t at = kRecordHeader.size();
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    fields.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  if (fields.size() % 5 != 0) return std::nullopt;
  std::vector<RecordEntry> entries;
  for (std::size_t f = 0; f < fields.size(); f += 5) {
    RecordEntry e;
    if ((fields[f] != "W" && fields[f] != "D") || (fields[f + 1] != "0" && fields[f + 1] != "1")) return std::nullopt;
    e.remove = fields[f] == "D";
    e.hadPrevious = fields[f + 1] == "1";
    e.target = fields[f + 2];
    e.temporary = fields[f + 3];
    e.backup = fields[f + 4];
    if (e.target.empty() || !IsCopyOf(e.temporary, e.target, NewCopyPrefix(e.target)) || !IsCopyOf(e.backup, e.target, OldCopyPrefix(e.target)) ||
        (e.remove && !e.temporary.empty()) || (!e.remove && e.temporary.empty()) ||
        (e.hadPrevious == e.backup.empty()))
      return std::nullopt;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<std::string> ReadSmallFile(const stdfs::path& path) {
  // O_NOFOLLOW refuses a record that is a link; O_NONBLOCK keeps a FIFO from stalling the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  ssize_t got = 0;
  // A record names a handful of files; anything far larger is not one.
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() < (std::size_t{1} << 20))
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

// Whether the entry's step of the renames was done.
bool Done(const RecordEntry& e) { return e.remove ? !Exists(e.target) : !Exists(e.temporary); }

// Puts every previous file back and drops the new copies.
Status UndoEntries(const std::vector<RecordEntry>& entries, FileSystem& fs) {
  Status result = Status::Ok();
  for (const auto& e : entries) {
    // A new file with no previous one is removed only if its temporary is gone, that is, only if
    // it was renamed in.
    if (!e.remove && !e.hadPrevious) {
      if (!Exists(e.temporary)) fs.Remove(e.target);
    } else if (Exists(e.backup)) {
      // A removal whose target still stands was not done, so its backup is not renamed over it.
      if (e.remove && Exists(e.target)) continue;
      // Only the first failed rename is reported; the others are still tried.
      if (auto s = fs.Rename(e.backup, e.target); !s && result)
        result = Status::Error(CannotCreateMessage(
            e.target, Filled(Translated("%1; předchozí soubor zůstal jako %2"), s.message(), e.backup.string())));
    }
  }
  // Temporaries never renamed in are dropped last, after the targets are settled.
  for (const auto& e : entries)
    if (!e.temporary.empty() && Exists(e.temporary)) fs.Remove(e.temporary);
  return result;
}

// Removes hidden copies of `file` named like a save's temporaries.
void RemoveLeftovers(const stdfs::path& file, FileSystem& fs) {
  const stdfs::path folder = FolderOf(file);
  const std::string fresh = NewCopyPrefix(file), old = OldCopyPrefix(file);
  std::error_code error;
  for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The length test comes first, so only names of exactly prefix plus 8 characters are compared.
    if (name.size() != fresh.size() + kSuffixLength) continue;
    if (name.compare(0, fresh.size(), fresh) == 0 || name.compare(0, old.size(), old) == 0) fs.Remove(it->path());
  }
}

// The files whose leftovers belong to the base: each, and where it is a
// link, the file it leads to.
std::vector<stdfs::path> WithLinkTargets(const std::vector<stdfs::path>& files) {
  std::vector<stdfs::path> all;
  for (const auto& file : files) {
    all.push_back(file);
    // A target that is not a link, or whose links cannot be followed, adds nothing.
    if (auto resolved = FollowLinks(file); resolved && *resolved != file) all.push_back(*resolved);
  }
  return all;
}

bool HasLeftovers(const stdfs::path& file) {
  const std::string fresh = NewCopyPrefix(file), old = OldCopyPrefix(file);
  std::error_code error;
  for (stdfs::directory_iterator it(FolderOf(file), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == fresh.size() + kSuffixLength &&
        (name.compare(0, fresh.size(), fresh) == 0 || name.compare(0, old.size(), old) == 0))
      return true;
  }
  return false;
}

}  // namespace

Status WriteLoneFile(const stdfs::path& target, std::string bytes, FileSystem& fs) {
  for (const auto& file : WithLinkTargets({target})) RemoveLeftovers(file, fs);
  return WriteFilesAtomically({{target, std::move(bytes)}}, fs);
}

bool SaveWasInterrupted(const stdfs::path& first, const std::vector<stdfs::path>& files) {
  // Either record, or any hidden copy beside a file, counts as an interrupted save.
  if (Exists(SaveRecordFor(first)) || Exists(UndoRecordFor(first))) return true;
  // The folders are scanned once each: most bases share one.
  std::vector<stdfs::path> all = WithLinkTargets(files);
  for (const auto& file : all)
    if (HasLeftovers(file)) return true;
  return false;
}

Status RecoverInterruptedSave(const stdfs::path& first, const std::vector<stdfs::path>& files, FileSystem& fs) {
  Status result = Status::Ok();
  // The undo record is handled before the save record.
  for (const bool undo : {true, false}) {
    const stdfs::path record = undo ? UndoRecordFor(first) : SaveRecordFor(first);
    const auto bytes = ReadSmallFile(record);
    if (!bytes) continue;
    const auto entries = ParseRecord(*bytes);
    if (!entries) {
      // Not a record this program wrote whole: nothing it names is trusted.
      fs.Remove(record);
      continue;
    }
    // An undo record starts with allDone false, so it is undone however far its renames got.
    bool allDone = !undo;
    for (const auto& e : *entries) allDone = allDone && Done(e);
    // Every step of the save was done, so it is finished by dropping the backups.
    if (allDone) {
      for (const auto& e : *entries)
        if (!e.backup.empty()) fs.Remove(e.backup);
    } else {
      if (auto s = UndoEntries(*entries, fs); !s) {
        // The record stays, so the next open tries again.
        if (result) result = s;
        continue;
      }
      for (const auto& e : *entries)
        if (!e.backup.empty() && Exists(e.backup)) fs.Remove(e.backup);
    }
    // Folder syncs make the restored files durable before the record that named them goes.
    for (const auto& e : *entries) (void)fs.SyncFolder(FolderOf(e.target));
    fs.Remove(record);
    (void)fs.SyncFolder(FolderOf(record));
  }
  // The leftover sweep runs only when every record was dealt with, because a kept record still
  // names copies it needs.
  if (!result) return result;
  for (const auto& file : WithLinkTargets(files)) RemoveLeftovers(file, fs);
  return Status::Ok();
}

Status WriteFilesAtomically(const std::vector<FileContent>& files, FileSystem& fs, const stdfs::path& recordFor) {
  // The checks, temporaries, backups and record all come before any rename, so a failure up to the
  // renames leaves every target untouched.
  std::vector<Replacement> replacements(files.size());
  stdfs::path recordTemporary, record;  // while the renames run
  auto fail = [&](const FileContent& file, std::string_view reason) {
    // Each previous file that could not be put back is named in the message.
    bool kept = false;
    std::string why(reason);
    for (const auto& r : replacements)
      if (r.keepBackup) {
        kept = true;
        why += Filled(Translated("; předchozí soubor %1 zůstal jako %2"), r.resolved.string(), r.backup.string());
      }
    // A previous file that could not be put back stays with the record and
    // every copy it names, so the next open can still undo the save.
    const bool keepRecord = kept && !record.empty();
    // When the record is kept, the temporaries it names are kept too.
    for (auto& r : replacements) {
      if (!r.temporary.empty() && !r.renamed && !keepRecord) fs.Remove(r.temporary);
      if (!r.backup.empty() && !r.keepBackup) fs.Remove(r.backup);
    }
    if (!recordTemporary.empty()) fs.Remove(recordTemporary);
    if (!record.empty() && !keepRecord) {
      fs.Remove(record);
      (void)fs.SyncFolder(FolderOf(record));
    }
    return Status::Error(CannotCreateMessage(file.target, why));
  };

  // Resolving, the link check, the duplicate check and the type check all finish before any file
  // is written.
  for (std::size_t i = 0; i < files.size(); ++i) {
    Replacement& r = replacements[i];
    r.file = &files[i];
    r.remove = files[i].remove;
    if (r.remove) {
      r.resolved = files[i].target;
    } else {
      auto resolved = FollowLinks(files[i].target);
      if (!resolved) return fail(files[i], resolved.message());
      r.resolved = std::move(*resolved);
      std::error_code error;
      // A target that is a link into a folder other than linksStayIn is refused.
      if (!files[i].linksStayIn.empty() && r.resolved != files[i].target &&
          !stdfs::equivalent(FolderOf(r.resolved), files[i].linksStayIn, error))
        return fail(files[i], Filled(Translated("je to odkaz na soubor mimo složku báze (%1); odkaz odstraňte nebo "
                                                "bázi uložte jinam"),
                                     r.resolved.string()));
    }
    // Naming the same file twice is refused, whether the two targets are a link and its target or
    // differ only in letter case.
    for (std::size_t j = 0; j < i; ++j)
      if (SameFile(r.resolved, replacements[j].resolved))
        return fail(files[i], Filled(Translated("je to týž soubor jako %1"), files[j].target.string()));
    std::error_code error;
    // A removal looks at the link itself, so a link is removed rather than the file it leads to.
    // Having permissions set marks a previous file that must be kept.
    const auto status = r.remove ? stdfs::symlink_status(r.resolved, error) : stdfs::status(r.resolved, error);
    if (status.type() == stdfs::file_type::regular || (r.remove && status.type() == stdfs::file_type::symlink)) {
      r.permissions = status.permissions();
    } else if (status.type() != stdfs::file_type::not_found) {
      return fail(files[i], Translated("není to obyčejný soubor"));
    }
  }
  // A file to be removed that is not there takes no part.
  std::erase_if(replacements, [](const Replacement& r) { return r.remove && !r.permissions; });

  // All temporaries are written before any backup, so a full disk leaves only hidden copies.
  for (auto& r : replacements) {
    if (r.remove) continue;
    if (auto s = WriteTemporary(fs, FolderOf(r.resolved), NewCopyPrefix(r.resolved), r.permissions,
                                r.file->bytes, r.temporary);
        !s)
      return fail(*r.file, s.message());
  }
  // Only targets with a previous file get a backup.
  for (auto& r : replacements) {
    if (!r.permissions) continue;
    if (auto s = KeepPrevious(fs, r); !s) return fail(*r.file, s.message());
  }
  // A single write gets no record, since its one rename either happens or not. More than one file,
  // or any removal, needs the record.
  if (replacements.size() > 1 || (!replacements.empty() && replacements[0].remove)) {
    const stdfs::path& first = recordFor.empty() ? files[0].target : recordFor;
    // The record is written under a temporary name and renamed into place, so recovery never finds
    // a half-written record.
    if (auto s = WriteTemporary(fs, FolderOf(first), NewCopyPrefix(first), std::nullopt,
                                RecordBytes(replacements), recordTemporary);
        !s)
      return fail(files[0], s.message());
    if (auto s = fs.Rename(recordTemporary, SaveRecordFor(first)); !s) return fail(files[0], s.message());
    recordTemporary.clear();
    record = SaveRecordFor(first);
    // The folder is synced before the first rename, so a crash after it still finds the record.
    if (auto s = fs.SyncFolder(FolderOf(first)); !s) return fail(files[0], s.message());
  }

  // Puts every renamed target back to its previous file (or removes it when
  // there was none), so a failed save leaves the old set of files.
  auto rollBack = [&](const FileContent& file, std::string_view reason) {
    // From here on a kill must undo the save, whatever was renamed.
    const stdfs::path& first = recordFor.empty() ? files[0].target : recordFor;
    // Renaming the record first makes a crash during the rollback lead to an undo at the next
    // open. If this rename fails, the record keeps its save name.
    if (!record.empty() && fs.Rename(record, UndoRecordFor(first))) record = UndoRecordFor(first);
    for (auto& r : replacements) {
      if (!r.renamed) continue;
      // A target with no previous file is simply removed.
      if (r.backup.empty()) {
        fs.Remove(r.resolved);
      } else if (fs.Rename(r.backup, r.resolved)) {
        // Clearing the backup keeps fail from deleting the file that is now back in place.
        r.backup.clear();
      } else {
        r.keepBackup = true;
      }
      r.renamed = false;
      // The temporary was renamed away, so there is nothing left for fail to remove.
      r.temporary.clear();
    }
    for (const auto& r : replacements) (void)fs.SyncFolder(FolderOf(r.resolved));
    return fail(file, reason);
  };
  for (auto& r : replacements) {
    if (r.remove) {
      // Remove reports nothing, so whether the target is gone is checked with Exists.
      fs.Remove(r.resolved);
      if (Exists(r.resolved)) return rollBack(*r.file, ErrnoText(EACCES));
    } else if (auto s = fs.Rename(r.temporary, r.resolved); !s) {
      return rollBack(*r.file, s.message());
    }
    r.renamed = true;
  }
  // Each folder is synced once: three targets in two folders give two syncs.
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    const auto folder = FolderOf(replacements[i].resolved);
    bool synced = false;
    for (std::size_t j = 0; j < i; ++j) synced = synced || FolderOf(replacements[j].resolved) == folder;
    if (synced) continue;
    if (auto s = fs.SyncFolder(folder); !s) return rollBack(*replacements[i].file, s.message());
  }
  // The record goes before the backups. A crash between them leaves only hidden copies, which the
  // recovery sweep removes.
  if (!record.empty()) fs.Remove(record);
  for (const auto& r : replacements)
    if (!r.backup.empty()) fs.Remove(r.backup);
  return Status::Ok();
}

}  // namespace kelo
