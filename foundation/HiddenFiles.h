#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The names of the hidden files a save leaves beside any file it writes: the
// copies made while it runs and the records it keeps for recovery. Names
// only: nothing here touches the disk.
namespace kelo {

// The folder a file lies in; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The part of a file's name that the hidden files made beside it begin with:
// the name itself, or for a long one its start and a hash, so every such name
// stays within the file-name limit.
std::string HiddenStem(const std::filesystem::path& file);

// The hidden file "." + HiddenStem(file) + `role` in the file's folder.
std::filesystem::path HiddenBeside(const std::filesystem::path& file, std::string_view role);

// The start of the names of the hidden copies a save makes of `target`: the new
// content before its rename, and the previous file kept until the save ends.
// A random ending completes each.
std::string NewCopyPrefix(const std::filesystem::path& target);
std::string OldCopyPrefix(const std::filesystem::path& target);

// The record a save of several files leaves beside the first of them while
// its renames run, and the one it becomes when the save is being undone.
std::filesystem::path SaveRecordFor(const std::filesystem::path& first);
std::filesystem::path UndoRecordFor(const std::filesystem::path& first);

}  // namespace kelo
