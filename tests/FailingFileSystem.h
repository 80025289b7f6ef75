/*
 * A test file system that passes each save step to the real FileSystem, but makes one chosen step
 * fail on its nth call, and with andLater on every later call too. It also counts the descriptors
 * opened and closed, so a test can check that a failed save still closes every file.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/FileSystem.h"

namespace kelo::testing {

// The steps of a save, each of which a disk or a folder can refuse.
enum class Step { kCreate, kWrite, kSync, kClose, kLink, kRename, kSyncFolder };

// Readable step names for test output.
inline const char* StepName(Step step) {
  switch (step) {
    case Step::kCreate: return "Create";
    case Step::kWrite: return "Write";
    case Step::kSync: return "Sync";
    case Step::kClose: return "Close";
    case Step::kLink: return "Link";
    case Step::kRename: return "Rename";
    case Step::kSyncFolder: return "SyncFolder";
  }
  return "?";
}

// The real file system, except that the nth call of one step fails (and with
// `andLater` every later one too); counts the descriptors it opened and closed.
class FailingFileSystem : public FileSystem {
 public:
  FailingFileSystem(Step step, int nth, std::string reason = "Input/output error", bool andLater = false)
      : step_(step), nth_(nth), reason_(std::move(reason)), andLater_(andLater) {}

  Result<TemporaryFile> CreateTemporary(const std::filesystem::path& folder, std::string_view prefix,
                                        std::optional<std::filesystem::perms> permissions) override {
    // A refused create opens nothing, so `opened` counts only real descriptors.
    if (Fails(Step::kCreate)) return Status::Error(reason_);
    auto file = FileSystem::CreateTemporary(folder, prefix, permissions);
    if (file) ++opened;
    return file;
  }
  Status Write(const TemporaryFile& file, std::string_view bytes) override {
    if (Fails(Step::kWrite)) return Status::Error(reason_);
    return FileSystem::Write(file, bytes);
  }
  Status Sync(const TemporaryFile& file) override {
    if (Fails(Step::kSync)) return Status::Error(reason_);
    return FileSystem::Sync(file);
  }
  Status Close(TemporaryFile& file) override {
    // The real close always runs and is counted before a failure is reported, so a failing close
    // leaves no descriptor open and `opened` can match `closed`.
    if (file.descriptor >= 0) ++closed;
    const auto status = FileSystem::Close(file);
    if (Fails(Step::kClose)) return Status::Error(reason_);
    return status;
  }
  Result<std::filesystem::path> LinkBeside(const std::filesystem::path& existing, std::string_view prefix) override {
    if (Fails(Step::kLink)) return Status::Error(reason_);
    return FileSystem::LinkBeside(existing, prefix);
  }
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (Fails(Step::kRename)) return Status::Error(reason_);
    return FileSystem::Rename(from, to);
  }
  Status SyncFolder(const std::filesystem::path& folder) override {
    if (Fails(Step::kSyncFolder)) return Status::Error(reason_);
    return FileSystem::SyncFolder(folder);
  }

  int opened = 0, closed = 0;

 private:
  // Only calls of the chosen step are counted, from 1. With nth = 2, the second call fails. With
  // andLater, the third and every later call fail too.
  bool Fails(Step step) {
    if (step != step_) return false;
    ++calls_;
    return calls_ == nth_ || (andLater_ && calls_ > nth_);
  }

  Step step_;
  int nth_;
  std::string reason_;
  bool andLater_;
  int calls_ = 0;
};

}  // namespace kelo::testing
