/*
 * Recognizes which foreign grid layout a file holds, routes its bytes to the matching reader, and
 * turns the result into an imported knowledge base. ImportForeignGrid reads the file, and
 * DetectForeignFormat picks the layout from the extension or else from the content.
 * ImportForeignBytes then applies the size cap and encoding check before calling the reader and
 * BuildImportedBase. LowerCaseExtension is the shared key for detection and for the export side's
 * choice of writer.
 */
#include "exchange/GridImport.h"

#include <cctype>

#include "exchange/GridDat.h"
#include "exchange/GridSuiteXml.h"
#include "exchange/RepGridText.h"
#include "exchange/RepGridXlsx.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {

std::string LowerCaseExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Cast to unsigned char because std::tolower is undefined for negative char values, which bytes
  // of non-ASCII names can have.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool HasForeignGridExtension(const std::filesystem::path& file) {
  const std::string e = LowerCaseExtension(file);
  return e == ".txt" || e == ".xlsx" || e == ".xml" || e == ".dat" || e == ".grd";
}

ForeignFormat DetectForeignFormat(const std::filesystem::path& file, std::string_view bytes) {
  const std::string e = LowerCaseExtension(file);
  if (e == ".txt") return ForeignFormat::RepGridText;
  if (e == ".xlsx") return ForeignFormat::RepGridXlsx;
  if (e == ".xml") return ForeignFormat::GridSuiteXml;
  if (e == ".grd") return ForeignFormat::Idiogrid;
  if (e == ".dat") return LooksLikeGridcor(bytes) ? ForeignFormat::Gridcor : ForeignFormat::Gridstat;
  // Checked before any content sniffing, so a CSV or .tab file whose text begins with '<' or holds
  // an ELEMENTS line is never taken for a grid.
  if (e == ".tab" || e == ".csv") return ForeignFormat::None;
  // An unknown extension is judged by content, and the zip signature means a workbook.
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return ForeignFormat::RepGridXlsx;
  std::string_view head = bytes.substr(0, 4096);
  // A UTF-8 byte-order mark is skipped so that XML saved with one is still seen to start with '<'.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  const auto start = head.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && head[start] == '<') return ForeignFormat::GridSuiteXml;
  // An ELEMENTS line, once trimmed, anywhere in the first 4096 bytes marks the text layout.
  for (const auto line : foreign::SplitLines(head))
    if (foreign::Trim(line) == "ELEMENTS") return ForeignFormat::RepGridText;
  return ForeignFormat::None;
}

std::string_view ForeignFormatName(ForeignFormat format) {
  switch (format) {
    case ForeignFormat::RepGridText: return "OpenRepGrid (text)";
    case ForeignFormat::RepGridXlsx: return "OpenRepGrid (Excel)";
    case ForeignFormat::GridSuiteXml: return "GridSuite (XML)";
    case ForeignFormat::Gridstat: return "Gridstat";
    case ForeignFormat::Gridcor: return "Gridcor";
    case ForeignFormat::Idiogrid: return "Idiogrid";
    case ForeignFormat::None: break;
  }
  return Translated("neznámý formát");
}

Result<ImportedGrid> ImportForeignBytes(ForeignFormat format, std::string_view bytes,
                                        const std::filesystem::path& file, const ImportOptions& options) {
  // Bytes in memory are held to the file's cap too, so they read as it would.
  if (bytes.size() > foreign::kMaxForeignFileBytes) return foreign::TooLargeForeignFile(file);
  // The text formats state no encoding: decided once for the whole file.
  // XML and the workbook's parts say theirs.
  if (format != ForeignFormat::RepGridXlsx && format != ForeignFormat::GridSuiteXml) {
    foreign::Problems problems(file);
    if (!foreign::CheckEncoding(bytes, problems)) return problems.status();
  }
  // Starts as an error, so ForeignFormat::None passed straight to this function ends in the
  // unrecognised-format status.
  Result<ForeignGrid> grid = Status::Error(Filled(Translated("%1: formát mřížky nelze rozpoznat"), file.string()));
  switch (format) {
    case ForeignFormat::RepGridText: grid = ReadRepGridText(bytes, file); break;
    case ForeignFormat::RepGridXlsx: grid = ReadRepGridXlsx(bytes, file); break;
    case ForeignFormat::GridSuiteXml: grid = ReadGridSuiteXml(bytes, file); break;
    case ForeignFormat::Gridstat: grid = ReadGridstat(bytes, file); break;
    case ForeignFormat::Gridcor: grid = ReadGridcor(bytes, file); break;
    case ForeignFormat::Idiogrid: grid = ReadIdiogrid(bytes, file); break;
    case ForeignFormat::None: break;
  }
  if (!grid) return grid.status();
  // The layout name is taken out before the grid is moved into BuildImportedBase; when a reader
  // set one, it replaces the generic ForeignFormatName.
  std::string layout = std::move(grid->layout);
  auto imported = BuildImportedBase(std::move(*grid), file, options);
  if (imported) imported->format = layout.empty() ? std::string(ForeignFormatName(format)) : std::move(layout);
  return imported;
}

Result<ImportedGrid> ImportForeignGrid(const std::filesystem::path& file, const ImportOptions& options) {
  auto bytes = foreign::ReadForeignFile(file);
  if (!bytes) return bytes.status();
  const ForeignFormat format = DetectForeignFormat(file, *bytes);
  if (format == ForeignFormat::None)
    return Status::Error(Filled(Translated("%1: formát mřížky nelze rozpoznat (čte se OpenRepGrid .txt a .xlsx, "
                                           "GridSuite .xml, Gridstat a Gridcor .dat, Idiogrid .grd a CSV)"),
                                file.string()));
  return ImportForeignBytes(format, *bytes, file, options);
}

}  // namespace kelo
