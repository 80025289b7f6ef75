#include "model/BaseFileNames.h"

#include <cstdint>

#include "model/CzechCollation.h"

namespace kelo {
namespace {

std::filesystem::path HiddenBeside(const std::filesystem::path& file, std::string_view role) {
  return FolderOf(file) / ("." + HiddenStem(file) + std::string(role));
}

}  // namespace

std::filesystem::path CompanionFileName(const std::filesystem::path& currentFile, std::string_view suffix) {
  std::string base = currentFile.filename().string();
  if (const auto dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  return currentFile.parent_path() / (base + std::string(suffix));
}

std::vector<std::filesystem::path> FilesOfBase(const std::filesystem::path& gridFile) {
  return {gridFile, CompanionFileName(gridFile, kObjectNamesSuffix), CompanionFileName(gridFile, kImplicationsSuffix),
          CompanionFileName(gridFile, kConsultationsSuffix)};
}

bool IsItsOwnCompanion(const std::filesystem::path& gridFile) {
  const std::string name = CaseFold(gridFile.filename().string());
  for (std::string_view suffix : {kObjectNamesSuffix, kImplicationsSuffix, kConsultationsSuffix})
    if (CaseFold(CompanionFileName(gridFile, suffix).filename().string()) == name) return true;
  return false;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const auto folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string HiddenStem(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  // 19 bytes of a hidden name's own plus the stem stay well under 255.
  constexpr std::size_t kLongest = 200, kKept = 180;
  if (name.size() <= kLongest) return name;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  std::size_t cut = kKept;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem = name.substr(0, cut) + "~";
  for (int shift = 60; shift >= 0; shift -= 4) stem += kHex[(hash >> shift) & 0xF];
  return stem;
}

std::string NewCopyPrefix(const std::filesystem::path& target) { return "." + HiddenStem(target) + ".kelo-new-"; }
std::string OldCopyPrefix(const std::filesystem::path& target) { return "." + HiddenStem(target) + ".kelo-old-"; }

std::filesystem::path SaveRecordFor(const std::filesystem::path& first) { return HiddenBeside(first, ".kelo-save"); }
std::filesystem::path UndoRecordFor(const std::filesystem::path& first) { return HiddenBeside(first, ".kelo-undo"); }

std::filesystem::path LockFileFor(const std::filesystem::path& gridFile) { return HiddenBeside(gridFile, ".kelo-lock"); }
std::filesystem::path EditingLockFileFor(const std::filesystem::path& gridFile) {
  return HiddenBeside(gridFile, ".kelo-edit");
}

}  // namespace kelo
