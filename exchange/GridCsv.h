#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ForeignGrid.h"
#include "foundation/FileSystem.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// The grid as CSV for other tools: UTF-8 with a byte-order mark (so that
// Excel reads it as UTF-8), separated by `separator` (a comma, or ';' for a
// Czech Excel, or TAB), CR LF line ends, fields quoted where they hold the
// separator, a quote, a line end or outer blanks. A header row "Konstrukt", "Opačný pól", then the
// object names in list order; one row per construct in list order: its name,
// its opposite, its ratings as integers, an unrated cell empty.
std::string GridToCsv(const KnowledgeBase& base, char separator = ',');

// Writes GridToCsv to `csvFile`, replacing it whole or not at all; refused,
// nothing written, where importing it would not give the base back
// (foreign::CheckExportable).
Status ExportGridCsv(const KnowledgeBase& base, const std::filesystem::path& csvFile,
                     FileSystem& fs = RealFileSystem());
Status ExportGridCsv(const KnowledgeBase& base, const std::filesystem::path& csvFile, char separator,
                     FileSystem& fs = RealFileSystem());

// Reads CSV in the layout above (LF or CR LF line ends; the header's first two
// cells may say anything) into a new knowledge base; an empty rating (or
// "NA") is an unrated cell. Names are trimmed (TrimmedName), each change
// listed in a notice added to `notices`. Every problem is reported, one per
// line of the message as "<file>, řádek L, sloupec C: ...": a rating that is
// not an integer or lies outside -100..100, a name that breaks the rule for
// names (NameRule.h: empty, a control character, a text the files cannot
// give back), a name repeated
// without regard to letter case, a row with another number of fields than the
// header, an unclosed quote. Rows of only separators and blanks after the
// last construct are skipped. Beyond `maxReported` problems the rest are only
// counted. On any problem nothing is returned, and the message ends with what
// the reader found: "oddělovač …, kódování …", and what was tried when no
// separator fits. The separator is the one of comma, semicolon and TAB that
// gives every row the same number of fields (two at least), quotes respected;
// when none does, the one the header uses most, so that the rows that differ
// are reported; when several do, the file is refused. A reading that ends
// inside an open quote fits no row. The text is UTF-8 with or without a
// byte-order mark when all of it is, or else Windows-1250, as a Czech Excel
// saves it; a file that is neither is refused (foreign::CheckEncoding).
Result<KnowledgeBase> GridFromCsv(std::string_view bytes, const std::filesystem::path& csvFile,
                                  std::size_t maxReported = 20, std::vector<std::string>* notices = nullptr);
// The file read as a text file (lines ended at CR, LF or CR LF, the text
// ended at a NUL, which is refused, within the size cap), then GridFromCsv.
Result<KnowledgeBase> ImportGridCsv(const std::filesystem::path& csvFile, std::size_t maxReported = 20,
                                    std::vector<std::string>* notices = nullptr);
// ImportGridCsv with its notices: the names trimmed and the cells left
// unrated (UnratedNotice), as another tool's grid is imported.
Result<ImportedGrid> ImportCsvGrid(const std::filesystem::path& csvFile);
// The same reading of the file's bytes already in memory, naming `csvFile`.
Result<KnowledgeBase> ImportGridCsvFromBytes(std::string_view bytes, const std::filesystem::path& csvFile,
                                             std::size_t maxReported = 20,
                                             std::vector<std::string>* notices = nullptr);

}  // namespace kelo
