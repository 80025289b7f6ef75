/*
 * Chooses a grid writer by the file's lower-cased extension and hands the base to it;
 * IsGridExportFile accepts exactly the extensions ExportGrid dispatches on.
 */
#include "exchange/GridExport.h"

#include <cctype>
#include <string>

#include "exchange/GridCsv.h"
#include "exchange/GridImport.h"
#include "exchange/GridSuiteXml.h"
#include "exchange/GridXlsx.h"
#include "exchange/RepGridText.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {

bool IsGridExportFile(const std::filesystem::path& file) {
  // Compared in lower case, so "grid.XLSX" is accepted.
  const std::string e = LowerCaseExtension(file);
  return e == ".txt" || e == ".xml" || e == ".csv" || e == ".xlsx";
}

Status ExportGrid(const KnowledgeBase& base, const std::filesystem::path& file, std::string_view title,
                  char csvSeparator, FileSystem& fs) {
  const std::string e = LowerCaseExtension(file);
  if (e == ".txt") return ExportRepGridText(base, file, fs);
  if (e == ".xml") return ExportGridSuiteXml(base, file, title, fs);
  if (e == ".csv") return ExportGridCsv(base, file, csvSeparator, fs);
  if (e == ".xlsx") return ExportGridXlsx(base, file, title, fs);
  // Any other extension, or none, is refused with the file's name and no writer is called.
  return Status::Error(
      Filled(Translated("Mřížka se vyváží do souboru .txt (OpenRepGrid), .xml (GridSuite), .csv nebo .xlsx, ne %1"),
             file.string()));
}

}  // namespace kelo
