#pragma once

#include <chrono>
#include <filesystem>

namespace kelo {

// An advisory lock (flock) on a hidden file beside a grid file: a save of the
// base holds it alone, a read shares it with other reads, so a read sees the
// previous set of files or the new one, never a mix of two saves. Where no
// lock file can be made (a read-only folder) nothing is locked: nothing can
// be saved there either. The lock file is removed by the last holder.
class BaseLock {
 public:
  enum class Kind { kShared, kExclusive };
  BaseLock(const std::filesystem::path& gridFile, Kind kind);
  BaseLock(const BaseLock&) = delete;
  BaseLock& operator=(const BaseLock&) = delete;
  ~BaseLock();

  bool held() const { return fd_ >= 0; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  Kind kind_;
};

// The same kind of lock, taken without waiting and held as long as a window
// edits the base, so a second program opening it can tell.
class EditingLock {
 public:
  EditingLock() = default;
  EditingLock(const EditingLock&) = delete;
  EditingLock& operator=(const EditingLock&) = delete;
  ~EditingLock() { Release(); }

  // False when another program (or another window) holds it; true when it is
  // now held here, or when no lock file can be made at all.
  bool TryTake(const std::filesystem::path& gridFile);
  // TryTake, tried again until `wait` has passed: an edit of a program
  // without a window waits for another such edit, which is short, and is
  // refused by a window, which holds the lock as long as the base is open.
  bool TakeWaiting(const std::filesystem::path& gridFile, std::chrono::milliseconds wait);
  void Release();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace kelo
