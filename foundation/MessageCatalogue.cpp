/*
 * Finds a language's catalogue folder by looking upwards from the running program's own folder,
 * then in the compiled-in locale folder.
 */
#include "foundation/MessageCatalogue.h"

#include <string>
#include <system_error>

namespace kelo {
namespace fs = std::filesystem;

namespace {

bool Holds(const fs::path& folder, const char* language) {
  std::error_code error;
  // A missing path or any error while checking counts as no catalogue.
  return fs::is_regular_file(folder / language / "LC_MESSAGES" / "kelo.mo", error);
}

}  // namespace

fs::path MessageCatalogueFolder(const char* language) {
  std::error_code error;
  // On Linux this link names the running program; when it cannot be read, only the compiled-in
  // folder is tried.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  // Programs lie at most two folders below the tree's top (lib/kelo/, tests/).
  constexpr int kLevels = 3;
  fs::path folder = error ? fs::path() : self.parent_path();
  for (int level = 0; level < kLevels && !folder.empty(); ++level, folder = folder.parent_path()) {
    for (const fs::path& candidate : {folder / "locale", folder / "share" / "locale"})
      if (Holds(candidate, language)) return candidate;
    // The root is its own parent, so the loop stops there.
    if (folder == folder.root_path()) break;
  }
  if (Holds(KELO_LOCALE_FOLDER, language)) return KELO_LOCALE_FOLDER;
  return {};
}

}  // namespace kelo
