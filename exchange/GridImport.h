#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/ForeignGrid.h"
#include "foundation/Status.h"

namespace kelo {

// The grid layouts other tools keep, told apart by extension and content.
enum class ForeignFormat {
  None,          // not one of these (a KELO base, a CSV, anything else)
  RepGridText,   // OpenRepGrid .txt
  RepGridXlsx,   // OpenRepGrid's Excel layout .xlsx
  GridSuiteXml,  // GridSuite .xml
  Gridstat,      // .dat with a title first
  Gridcor,       // .dat with three counts first
  Idiogrid,      // .grd
};

// The format of `bytes` read from `file`: by the extension, the .dat ones by
// their first line; a file of another extension by its content (a zip, XML,
// an ELEMENTS block).
ForeignFormat DetectForeignFormat(const std::filesystem::path& file, std::string_view bytes);
// Its name for messages ("OpenRepGrid (text)", ...).
std::string_view ForeignFormatName(ForeignFormat format);

// Reads `bytes` in `format` and makes a knowledge base of it
// (BuildImportedBase). Nothing is made on any problem; bytes beyond the file
// size cap (kMaxForeignFileBytes) are refused as such a file is.
Result<ImportedGrid> ImportForeignBytes(ForeignFormat format, std::string_view bytes,
                                        const std::filesystem::path& file, const ImportOptions& options = {});
// The same for a file; a file in none of these formats is refused.
Result<ImportedGrid> ImportForeignGrid(const std::filesystem::path& file, const ImportOptions& options = {});

// Whether the extension names one of the formats this reads (.txt .xlsx
// .xml .dat .grd, any letter case).
bool HasForeignGridExtension(const std::filesystem::path& file);

// The file's extension with its dot, in lower case: what the readers and
// writers are chosen by.
std::string LowerCaseExtension(const std::filesystem::path& file);

}  // namespace kelo
