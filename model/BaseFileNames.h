#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Every name a knowledge base's files go by: the grid file the user chose, the
// companions beside it, and the hidden files its saves, locks and recovery
// leave. Names only: nothing here touches the disk.
namespace kelo {

inline constexpr std::string_view kObjectNamesSuffix = ".O";
inline constexpr std::string_view kImplicationsSuffix = ".imp";
inline constexpr std::string_view kConsultationsSuffix = ".kon";

// The companion of a grid file: its base name (the file name up to its last
// dot) followed by `suffix` (".O", ".imp", ".kon"), in the grid file's folder.
// A base never saved (empty current file name) has the companion "<suffix>" in
// the working folder.
std::filesystem::path CompanionFileName(const std::filesystem::path& currentFile, std::string_view suffix);

// The grid file and its three companions, the set one save writes and one
// recovery restores.
std::vector<std::filesystem::path> FilesOfBase(const std::filesystem::path& gridFile);

// Whether the grid file's own name, letter case aside, is that of one of its
// companions, so a save would write it twice.
bool IsItsOwnCompanion(const std::filesystem::path& gridFile);

// The folder a file lies in; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The part of a file's name that the hidden files made beside it begin with:
// the name itself, or for a long one its start and a hash, so every such name
// stays within the file-name limit.
std::string HiddenStem(const std::filesystem::path& file);

// The start of the names of the hidden copies a save makes of `target`: the new
// content before its rename, and the previous file kept until the save ends.
// A random ending completes each.
std::string NewCopyPrefix(const std::filesystem::path& target);
std::string OldCopyPrefix(const std::filesystem::path& target);

// The record a save of several files leaves beside the first of them while
// its renames run, and the one it becomes when the save is being undone.
std::filesystem::path SaveRecordFor(const std::filesystem::path& first);
std::filesystem::path UndoRecordFor(const std::filesystem::path& first);

// The lock a save (alone) and reads (together) hold on a base, and the one a
// window holds while it edits it.
std::filesystem::path LockFileFor(const std::filesystem::path& gridFile);
std::filesystem::path EditingLockFileFor(const std::filesystem::path& gridFile);

}  // namespace kelo
