#pragma once

#include <filesystem>
#include <string_view>

#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// Whether `file`'s extension names a layout ExportGrid writes: .txt
// (OpenRepGrid text), .xml (GridSuite XML), .csv or .xlsx, any letter case.
bool IsGridExportFile(const std::filesystem::path& file);

// Writes the base in the layout `file`'s extension names, replacing the file
// whole or not at all. `title` (the base's name) titles a workbook;
// `csvSeparator` separates CSV fields. Refused, writing nothing, for another
// extension or where the layout would not give the base back.
Status ExportGrid(const KnowledgeBase& base, const std::filesystem::path& file, std::string_view title,
                  char csvSeparator = ',', FileSystem& fs = RealFileSystem());

}  // namespace kelo
