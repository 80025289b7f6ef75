/*
 * Derives a base's companion and lock paths from its grid file name by string work alone.
 * CompanionFileName is the core: FilesOfBase lists the grid file with its four companions, and
 * IsItsOwnCompanion folds letter case to check whether any companion name equals the grid file's
 * own.
 */
#include "model/BaseFileNames.h"

#include "foundation/CzechCollation.h"
#include "foundation/HiddenFiles.h"

namespace kelo {

std::filesystem::path CompanionFileName(const std::filesystem::path& currentFile, std::string_view suffix) {
  std::string base = currentFile.filename().string();
  // Only the last extension goes, so "a.b.txt" with ".imp" becomes "a.b.imp"; a name without a dot
  // is kept whole.
  if (const auto dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  return currentFile.parent_path() / (base + std::string(suffix));
}

std::vector<std::filesystem::path> FilesOfBase(const std::filesystem::path& gridFile) {
  return {gridFile, CompanionFileName(gridFile, kObjectNamesSuffix), CompanionFileName(gridFile, kImplicationsSuffix),
          CompanionFileName(gridFile, kConsultationsSuffix), CompanionFileName(gridFile, kUnratedSuffix)};
}

bool IsItsOwnCompanion(const std::filesystem::path& gridFile) {
  const std::string name = CaseFold(gridFile.filename().string());
  for (std::string_view suffix : {kObjectNamesSuffix, kImplicationsSuffix, kConsultationsSuffix, kUnratedSuffix})
    if (CaseFold(CompanionFileName(gridFile, suffix).filename().string()) == name) return true;
  return false;
}

std::filesystem::path LockFileFor(const std::filesystem::path& gridFile) { return HiddenBeside(gridFile, ".kelo-lock"); }
std::filesystem::path EditingLockFileFor(const std::filesystem::path& gridFile) {
  return HiddenBeside(gridFile, ".kelo-edit");
}

}  // namespace kelo
