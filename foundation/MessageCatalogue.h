#pragma once

#include <filesystem>

namespace kelo {

// The folder holding <language>/LC_MESSAGES/kelo.mo: found from the running
// program's folder upwards (locale/ in the build tree, share/locale/ when
// installed), else the installed prefix's. Empty path when there is none.
std::filesystem::path MessageCatalogueFolder(const char* language);

}  // namespace kelo
