/*
 * Derives the names of a save's hidden files from a target's path alone. FolderOf gives the folder
 * and HiddenStem a name part capped in length by a hash. HiddenBeside, the copy prefixes and the
 * record paths each put a dot before that stem and a role after it.
 */
#include "foundation/HiddenFiles.h"

#include <cstdint>

namespace kelo {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const auto folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string HiddenStem(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  // 19 bytes of a hidden name's own plus the stem stay well under 255.
  constexpr std::size_t kLongest = 200, kKept = 180;
  // A name of 200 bytes or fewer is used unchanged.
  if (name.size() <= kLongest) return name;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  // Steps back over UTF-8 continuation bytes so the cut never splits a character.
  std::size_t cut = kKept;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem = name.substr(0, cut) + "~";
  // Sixteen hex digits, most significant first, so a long stem is at most 180 + 1 + 16 = 197
  // bytes.
  for (int shift = 60; shift >= 0; shift -= 4) stem += kHex[(hash >> shift) & 0xF];
  return stem;
}

std::filesystem::path HiddenBeside(const std::filesystem::path& file, std::string_view role) {
  // "data/grid.txt" with role ".kelo-save" gives "data/.grid.txt.kelo-save".
  return FolderOf(file) / ("." + HiddenStem(file) + std::string(role));
}

std::string NewCopyPrefix(const std::filesystem::path& target) { return "." + HiddenStem(target) + ".kelo-new-"; }
std::string OldCopyPrefix(const std::filesystem::path& target) { return "." + HiddenStem(target) + ".kelo-old-"; }

std::filesystem::path SaveRecordFor(const std::filesystem::path& first) { return HiddenBeside(first, ".kelo-save"); }
std::filesystem::path UndoRecordFor(const std::filesystem::path& first) { return HiddenBeside(first, ".kelo-undo"); }

}  // namespace kelo
