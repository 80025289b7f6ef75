#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "FileSystem.h"
#include "KnowledgeBase.h"
#include "Status.h"

namespace kelo {

// The grid as CSV for other tools: UTF-8 without a byte-order mark, comma
// separated, CR LF line ends, fields quoted where they hold a comma, a quote,
// a line end or outer blanks. A header row "Konstrukt", "Opačný pól", then the
// object names in list order; one row per construct in list order: its name,
// its opposite, its ratings as integers.
std::string GridToCsv(const KnowledgeBase& base);

// Writes GridToCsv to `csvFile`, replacing it whole or not at all.
Status ExportGridCsv(const KnowledgeBase& base, const std::filesystem::path& csvFile,
                     FileSystem& fs = RealFileSystem());

// Reads CSV in the layout above (a UTF-8 byte-order mark and LF or CR LF line
// ends accepted; the header's first two cells may say anything) into a new
// knowledge base. Every problem is reported, one per line of the message as
// "<file>, řádek L, sloupec C: ...": a rating that is not an integer or lies
// outside -100..100, a name the base files cannot hold or that is empty,
// a name repeated without regard to letter case, a row with another number of
// fields than the header, an unclosed quote. Beyond `maxReported` problems
// the rest are only counted. On any problem nothing is returned.
Result<KnowledgeBase> GridFromCsv(std::string_view bytes, const std::filesystem::path& csvFile,
                                  std::size_t maxReported = 20);
Result<KnowledgeBase> ImportGridCsv(const std::filesystem::path& csvFile, std::size_t maxReported = 20);

}  // namespace kelo
