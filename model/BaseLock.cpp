#include "BaseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "BaseFileNames.h"

namespace kelo {
namespace {

// Opens the lock file and locks it with `operation`; the file is removed by
// whoever holds it alone last, so a lock taken on a file that was removed
// meanwhile is dropped and taken again on the file now there. -1 when no lock
// file can be made, or, with LOCK_NB, when another holds the lock (`busy`).
int Take(const std::filesystem::path& path, int operation, bool& busy) {
  busy = false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Read-only: a lock needs no more, and a file open for writing would keep
    // its file system from being made read-only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    int locked;
    do locked = ::flock(fd, operation);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      busy = errno == EWOULDBLOCK;
      ::close(fd);
      return -1;
    }
    struct stat held {}, now {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
      return fd;
    ::close(fd);
  }
  return -1;
}

// Removes the lock file when no one else holds it, then lets it go.
void Release(const std::filesystem::path& path, int fd, bool exclusive) {
  if (fd < 0) return;
  if (exclusive || ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  ::close(fd);
}

}  // namespace

BaseLock::BaseLock(const std::filesystem::path& gridFile, Kind kind) : path_(LockFileFor(gridFile)), kind_(kind) {
  bool busy = false;
  fd_ = Take(path_, kind == Kind::kExclusive ? LOCK_EX : LOCK_SH, busy);
}

BaseLock::~BaseLock() { Release(path_, fd_, kind_ == Kind::kExclusive); }

bool EditingLock::TryTake(const std::filesystem::path& gridFile) {
  const auto path = EditingLockFileFor(gridFile);
  if (fd_ >= 0 && path == path_) return true;
  Release();
  path_ = path;
  bool busy = false;
  fd_ = Take(path_, LOCK_EX | LOCK_NB, busy);
  return !busy;
}

bool EditingLock::TakeWaiting(const std::filesystem::path& gridFile, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!TryTake(gridFile)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void EditingLock::Release() {
  kelo::Release(path_, fd_, true);
  fd_ = -1;
}

}  // namespace kelo
