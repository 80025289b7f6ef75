#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Every name a knowledge base's files go by: the grid file the user chose, the
// companions beside it, and the locks on it (the hidden copies and records of
// its saves are named in foundation/HiddenFiles.h). Names only: nothing here
// touches the disk.
namespace kelo {

inline constexpr std::string_view kObjectNamesSuffix = ".O";
inline constexpr std::string_view kImplicationsSuffix = ".imp";
inline constexpr std::string_view kConsultationsSuffix = ".kon";
inline constexpr std::string_view kUnratedSuffix = ".nz";

// The companion of a grid file: its base name (the file name up to its last
// dot) followed by `suffix` (".O", ".imp", ".kon", ".nz"), in the grid file's folder.
// A base never saved (empty current file name) has the companion "<suffix>" in
// the working folder.
std::filesystem::path CompanionFileName(const std::filesystem::path& currentFile, std::string_view suffix);

// The grid file and its four companions, the set one save writes and one
// recovery restores.
std::vector<std::filesystem::path> FilesOfBase(const std::filesystem::path& gridFile);

// Whether the grid file's own name, letter case aside, is that of one of its
// companions, so a save would write it twice.
bool IsItsOwnCompanion(const std::filesystem::path& gridFile);

// The lock a save (alone) and reads (together) hold on a base, and the one a
// window holds while it edits it.
std::filesystem::path LockFileFor(const std::filesystem::path& gridFile);
std::filesystem::path EditingLockFileFor(const std::filesystem::path& gridFile);

}  // namespace kelo
