#pragma once

#include <filesystem>
#include <string>

#include "foundation/FileSystem.h"
#include "foundation/Status.h"

namespace kelo {

// A file written on its own, outside any base's lock (an export): the hidden
// copies a killed write of it left beside it (or beside the file it links
// to) are removed first, so none outlives the next write; then it is written
// as WriteFilesAtomically writes it. A write of the same file running at the
// same time in another program would lose its copy and fail.
Status WriteLoneFile(const std::filesystem::path& target, std::string bytes, FileSystem& fs = RealFileSystem());

}  // namespace kelo
