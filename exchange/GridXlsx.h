#pragma once

#include <filesystem>
#include <string_view>

#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// The grid as an Excel workbook, one sheet "Mřížka" laid out as the CSV
// export (model/GridCsv.h): a header row "Konstrukt", "Opačný pól" and the
// object names, then one row per construct with its ratings as numbers (an
// unrated cell left empty), each rating cell shaded from the opposite pole (-100) through white to the own
// pole (100). The file is replaced whole or not at all; refused, nothing
// written, where importing it would not give the base back.
Status ExportGridXlsx(const KnowledgeBase& base, const std::filesystem::path& xlsxFile,
                      FileSystem& fs = RealFileSystem());
// The same with the columns sized to their names, the header row and the
// names' columns frozen, and `title` (the base's name) as the document title.
Status ExportGridXlsx(const KnowledgeBase& base, const std::filesystem::path& xlsxFile, std::string_view title,
                      FileSystem& fs = RealFileSystem());

}  // namespace kelo
