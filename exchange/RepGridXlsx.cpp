/*
 * Reads a grid from the first worksheet of an .xlsx workbook held in memory. ReadRepGridXlsx opens
 * the bytes as a zip archive, follows xl/workbook.xml and its relationships to the first sheet,
 * resolves shared and inline strings, and gathers every non-empty cell into a Sheet keyed by
 * zero-based row and column, with limits on part size and cell count. The lowest filled row is the
 * header: when it starts with KELO's own two column titles, KeloSheetGrid reads the layout
 * GridXlsx writes; otherwise the header is taken as OpenRepGrid's scale minimum, element names and
 * scale maximum. Every problem goes into one foreign::Problems, and any of them makes the result
 * an error.
 */
#include "exchange/RepGridXlsx.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <pugixml.hpp>
#include <zip.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelo {
namespace {

// No part of a workbook may unpack to more than this: a small hostile file
// could otherwise claim gigabytes.
constexpr zip_uint64_t kLargestPart = zip_uint64_t{64} << 20;
// Excel's own sheet limits, column XFD and row 1048576; a cell reference beyond them is refused.
constexpr std::size_t kMostColumns = 16384;
constexpr std::size_t kMostRows = 1048576;
// Cells held while a sheet is read, and ratings it may ask for.
constexpr std::size_t kMostCells = 4'000'000;

// zip_discard frees the archive without writing anything back to it.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// One part of the workbook; nothing when it is absent; an error when it is
// too large or unreadable.
Result<std::optional<std::string>> ReadPart(zip_t* archive, const std::string& name,
                                            const std::filesystem::path& file) {
  // Any failure to open the entry is taken as the part being absent, so callers fall back or
  // report a missing part.
  zip_file_t* part = zip_fopen(archive, name.c_str(), 0);
  if (!part) return std::optional<std::string>();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const zip_int64_t read = zip_fread(part, buffer, sizeof buffer);
    if (read < 0) {
      zip_fclose(part);
      return Status::Error(Filled(Translated("%1: část sešitu %2 nelze rozbalit"), file.string(), name));
    }
    if (read == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(read));
    // The size is checked after each chunk, so at most one 64 KiB buffer is read past the limit
    // before giving up.
    if (bytes.size() > kLargestPart) {
      zip_fclose(part);
      return Status::Error(
          Filled(Translated("%1: část sešitu %2 je větší než %3 MB"), file.string(), name, kLargestPart >> 20));
    }
  }
  zip_fclose(part);
  // Parts are later handed to pugixml as C strings, so a NUL would silently cut the XML short; it
  // is refused here instead.
  if (foreign::FirstXmlNul(bytes) != std::string::npos)
    return Status::Error(Filled(Translated("%1: část sešitu %2 obsahuje znak NUL (U+0000), který XML 1.0 nepovoluje"),
                                file.string(), name));
  return std::optional<std::string>(std::move(bytes));
}

std::string ColumnName(std::size_t column) {
  std::string name;
  // Bijective base 26 from a zero-based column: 0 gives "A", 25 gives "Z", and 26 gives c = 27, so
  // 'A', then c = 1 and 'A' again, making "AA".
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// Zero-based row 2 and column 1 give "buňka B3" in the message language.
std::string CellAt(std::size_t row, std::size_t column) {
  return Filled(Translated("buňka %1"), ColumnName(column) + std::to_string(row + 1));
}

// "B3" → column 1, row 2 (from 0).
std::optional<std::pair<std::size_t, std::size_t>> ParseReference(std::string_view reference) {
  std::size_t i = 0, column = 0, row = 0;
  // Only uppercase letters count, and at most three of them; "b3" or "AAAA1" fail because the
  // parse then does not reach the end.
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 3)
    column = column * 26 + static_cast<std::size_t>(reference[i++] - 'A' + 1);
  const std::size_t digits = i;
  // At most eight digits, so the row cannot overflow before being checked against kMostRows.
  while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && i - digits < 8)
    row = row * 10 + static_cast<std::size_t>(reference[i++] - '0');
  // "A0", "3" without letters and "B3x" all fail, as does "XFE1", one column past the limit.
  if (column == 0 || row == 0 || i != reference.size() || column > kMostColumns || row > kMostRows)
    return std::nullopt;
  // Returned as (row, column), both from 0, which is why callers read the column from second.
  return std::pair{row - 1, column - 1};
}

// The text of a rich or plain string item: every <t> below it, in order,
// with Excel's "_xHHHH_" read as the characters they code.
std::string StringItem(const pugi::xml_node& item) {
  std::string text;
  // Every descendant <t> counts, so the runs of a rich string are joined in document order.
  for (const auto& t : item.select_nodes(".//t")) text += t.node().text().get();
  return foreign::DecodedWorkbookText(text);
}

using Sheet = std::map<std::size_t, std::map<std::size_t, std::string>>;  // row → column → text

// Cells right of the right poles hold what a base has no place for: the
// preferred poles, or notes of the user's own. Said, not dropped in silence.
void NoteSkippedColumns(const Sheet& cells, std::size_t rightPoleColumn, ForeignGrid& grid) {
  // The Sheet map is ordered, so its first entry is the lowest filled row, the header; the caller
  // guarantees cells is not empty.
  const auto& header = cells.begin()->second;
  std::size_t preferred = 0, other = 0;
  for (auto row = std::next(cells.begin()); row != cells.end(); ++row)
    for (const auto& [column, text] : row->second) {
      if (column <= rightPoleColumn || foreign::Trim(text).empty()) continue;
      const auto title = header.find(column);
      const std::string_view name = title == header.end() ? std::string_view() : foreign::Trim(title->second);
      // A cell counts as a preferred pole only by its column's header title; every other filled
      // cell right of the poles counts as other.
      if (name == "preferred_pole" || name == "preferred") ++preferred;
      else ++other;
    }
  if (preferred > 0) grid.skipped.push_back(Filled(Translated("Preferované póly (%1) KELO neukládá."), preferred));
  if (other > 0)
    grid.skipped.push_back(Filled(Translated("Buňky za sloupcem pravých pólů (%1) KELO nečte."), other));
}

// KELO's own workbook (GridXlsx.h) starts with these two header cells.
bool IsKeloWorkbook(const std::map<std::size_t, std::string>& header) {
  return header.count(0) && header.count(1) && header.at(0) == "Konstrukt" && header.at(1) == "Opačný pól";
}

// KELO's workbook: the objects across the header after the two name
// columns, a row per construct with its name, its opposite and its ratings
// as the base holds them. Stated as the scale -100..100 with each rating
// negated, the one conversion rule gives every rating back unchanged.
Result<ForeignGrid> KeloSheetGrid(const Sheet& cells, foreign::Problems& problems) {
  // Cell columns: 0 is the construct's name, 1 its opposite, and 2 up to the header's last filled
  // column are the objects.
  ForeignGrid grid;
  grid.layout = "KELO (Excel)";
  const auto& [headerRow, header] = *cells.begin();
  // The header cannot be empty, because only cells with text enter the Sheet.
  const std::size_t last = header.rbegin()->first;
  // The product of construct rows and rating columns bounds the ratings vector before it is built;
  // for example, 2,000 constructs and a header ending at column 1,999 make exactly 4,000,000.
  if ((cells.size() - 1) * (last + 1) > kMostCells) {
    problems.Add("", Filled(Translated("mřížka by měla víc než %1 hodnocení"), kMostCells));
    return problems.status();
  }
  grid.scale = {-100, 100};
  grid.scaleWhere = foreign::LineAt(headerRow + 1);
  // A gap in the header still makes an object, with an empty name, so the columns after it keep
  // their positions.
  for (std::size_t c = 2; c <= last; ++c)
    grid.elements.push_back({header.count(c) ? header.at(c) : std::string(), CellAt(headerRow, c)});
  // A row with no filled cells never enters the Sheet, so it makes no construct.
  for (auto it = std::next(cells.begin()); it != cells.end(); ++it) {
    // Named, not bound: clang before 16 cannot capture a structured binding.
    const auto rowIndex = it->first;
    const auto& row = it->second;
    const auto text = [&](std::size_t c) { return row.count(c) ? row.at(c) : std::string(); };
    // Every object is named in the header, so a value right of the last one has no object to
    // belong to.
    for (const auto& [column, value] : row)
      if (column > last) problems.Add(CellAt(rowIndex, column), Translated("buňka stojí za posledním objektem záhlaví"));
    grid.constructs.push_back({{text(0), CellAt(rowIndex, 0)}, {text(1), CellAt(rowIndex, 1)},
                               foreign::LineAt(rowIndex + 1)});
    for (std::size_t c = 2; c <= last; ++c) {
      const std::string value = text(c);
      if (foreign::Trim(value).empty()) {
        grid.ratings.emplace_back();
        continue;
      }
      const auto number = foreign::ParseNumber(value);
      if (!number) problems.Add(CellAt(rowIndex, c), Filled(Translated("hodnocení „%1“ není číslo"), value.substr(0, 40)));
      // GridXlsx writes the base's values as they are; negating them here against the -100..100
      // scale lets the shared conversion give each one back unchanged, for example 40 read as -40.
      grid.ratings.push_back(number ? std::optional<double>(-*number) : std::nullopt);
    }
  }
  if (!problems.empty()) return problems.status();
  return grid;
}

}  // namespace

// Runs in order: open the archive, find and read the first sheet and the shared strings, collect
// the cells, then choose the KELO or the OpenRepGrid layout from the header row.
Result<ForeignGrid> ReadRepGridXlsx(std::string_view bytes, const std::filesystem::path& file) {
  foreign::Problems problems(file);
  zip_error_t error;
  zip_error_init(&error);
  // The source does not own or copy bytes, so bytes must outlive the archive; both end within this
  // call.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
  if (!archive) {
    // libzip takes over the source only when the open succeeds, so a failed open leaves it to be
    // freed here.
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    problems.Add("", Translated("není to sešit Excelu (.xlsx): soubor nelze otevřít jako archiv zip"));
    return problems.status();
  }
  zip_error_fini(&error);

  // The first sheet, through the workbook and its relationships.
  std::string sheetName = "xl/worksheets/sheet1.xml";
  // Both parts are read before either result is checked; if either is absent, the default sheet
  // path is kept.
  auto workbook = ReadPart(archive.get(), "xl/workbook.xml", file);
  auto relations = ReadPart(archive.get(), "xl/_rels/workbook.xml.rels", file);
  if (!workbook) return workbook.status();
  if (!relations) return relations.status();
  if (*workbook && *relations) {
    pugi::xml_document book, rels;
    if (book.load_string((*workbook)->c_str()) && rels.load_string((*relations)->c_str())) {
      // The first <sheet> element in document order is the first sheet; local-name() matches it
      // whatever namespace prefix the file uses.
      const auto sheet = book.select_node("//*[local-name()='sheet']").node();
      const std::string id = sheet.attribute("r:id").value();
      for (const auto& relation : rels.select_nodes("//*[local-name()='Relationship']"))
        if (relation.node().attribute("Id").value() == id && !id.empty()) {
          const std::string target = relation.node().attribute("Target").value();
          // A target starting with '/' is relative to the archive root; otherwise it is relative
          // to xl/, so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
          sheetName = !target.empty() && target.front() == '/' ? target.substr(1) : "xl/" + target;
        }
    }
  }
  auto sheetPart = ReadPart(archive.get(), sheetName, file);
  if (!sheetPart) return sheetPart.status();
  if (!*sheetPart) {
    problems.Add("", Filled(Translated("sešit nemá první list (%1)"), sheetName));
    return problems.status();
  }
  // Shared strings are indexed by their order among the root's <si> children, as the sheet's "s"
  // cells refer to them.
  std::vector<std::string> shared;
  auto sharedPart = ReadPart(archive.get(), "xl/sharedStrings.xml", file);
  if (!sharedPart) return sharedPart.status();
  if (*sharedPart) {
    pugi::xml_document strings;
    if (!strings.load_string((*sharedPart)->c_str())) {
      problems.Add("", Translated("sdílené řetězce sešitu (xl/sharedStrings.xml) nejsou platné XML"));
      return problems.status();
    }
    for (const auto& item : strings.document_element().children("si")) shared.push_back(StringItem(item));
  }

  pugi::xml_document sheetXml;
  if (const auto parsed = sheetXml.load_string((*sheetPart)->c_str()); !parsed) {
    problems.Add("", Filled(Translated("první list sešitu není platné XML (%1)"), parsed.description()));
    return problems.status();
  }
  Sheet cells;
  std::size_t nextRow = 0, cellCount = 0;
  for (const auto& row : sheetXml.document_element().child("sheetData").children("row")) {
    std::size_t rowIndex = nextRow;
    // A row without r follows the previous one: r="3" gives index 2, and the next row without r
    // gets index 3.
    if (const auto r = row.attribute("r")) {
      const auto number = foreign::ParseNumber(r.value());
      if (!number || *number < 1 || *number > kMostRows) {
        problems.Add("", Filled(Translated("řádek listu s neplatným číslem „%1“"), r.value()));
        return problems.status();
      }
      rowIndex = static_cast<std::size_t>(*number) - 1;
    }
    // A row without r starts again at column 0; a cell's reference sets only its column, never its
    // row.
    nextRow = rowIndex + 1;
    std::size_t nextColumn = 0;
    for (const auto& cell : row.children("c")) {
      std::size_t column = nextColumn;
      if (const auto r = cell.attribute("r")) {
        const auto reference = ParseReference(r.value());
        if (!reference) {
          problems.Add("", Filled(Translated("buňka s neplatným odkazem „%1“"), std::string(r.value()).substr(0, 20)));
          return problems.status();
        }
        column = reference->second;
      }
      nextColumn = column + 1;
      const std::string type = cell.attribute("t").value();
      std::string text;
      if (type == "s") {
        const auto index = foreign::ParseNumber(cell.child("v").text().get());
        // A shared string index that is not a number or is outside the table is reported, and the
        // rest of the sheet is still read for further problems.
        if (!index || *index < 0 || *index >= static_cast<double>(shared.size())) {
          problems.Add(CellAt(rowIndex, column), Translated("odkaz na sdílený řetězec, který sešit nemá"));
          continue;
        }
        text = shared[static_cast<std::size_t>(*index)];
      } else if (type == "inlineStr") {
        text = StringItem(cell.child("is"));
      } else {
        // Any other type, such as numbers, booleans or cached formula results, is taken as the raw
        // text of <v>.
        text = cell.child("v").text().get();
      }
      // Empty cells are not stored, so every Sheet entry holds text and only filled cells count
      // towards kMostCells.
      if (text.empty()) continue;
      if (++cellCount > kMostCells) {
        problems.Add("", Filled(Translated("list má víc než %1 vyplněných buněk"), kMostCells));
        return problems.status();
      }
      // A cell repeated at the same place replaces the earlier one.
      cells[rowIndex][column] = std::move(text);
    }
  }
  if (!problems.empty()) return problems.status();
  if (cells.empty()) {
    problems.Add("", Translated("první list sešitu je prázdný"));
    return problems.status();
  }

  // The problem list is still empty at this point, so KeloSheetGrid starts with a clean Problems.
  if (IsKeloWorkbook(cells.begin()->second)) return KeloSheetGrid(cells, problems);
  ForeignGrid grid;
  const auto& [headerRow, header] = *cells.begin();
  // The scale's maximum is the last number of the header after its first cell.
  std::optional<std::size_t> maxColumn;
  // The last numeric header cell after column 0 is taken as the maximum: with "1", "Anna", "Ben",
  // "7" in columns A to D, maxColumn is 3.
  for (const auto& [column, text] : header)
    if (column > 0 && foreign::ParseNumber(text)) maxColumn = column;
  // The scale's minimum must be a number in the first header cell.
  const auto min = header.count(0) ? foreign::ParseNumber(header.at(0)) : std::nullopt;
  if (!min || !maxColumn) {
    problems.Add(foreign::LineAt(headerRow + 1),
                 Translated("záhlaví má v první buňce nejnižší hodnotu stupnice, pak názvy prvků a za nimi nejvyšší hodnotu"));
    return problems.status();
  }
  grid.scale = {*min, *foreign::ParseNumber(header.at(*maxColumn))};
  grid.scaleWhere = foreign::LineAt(headerRow + 1);
  // Elements sit between the minimum and the maximum; in the example above n is 2, the elements
  // are in columns 1 and 2, and column 3 holds each construct's right pole.
  const std::size_t n = *maxColumn - 1;
  for (std::size_t c = 1; c <= n; ++c)
    grid.elements.push_back({header.count(c) ? header.at(c) : std::string(), CellAt(headerRow, c)});
  // Same bound as in KeloSheetGrid, here with n ratings per construct row.
  if ((cells.size() - 1) * n > kMostCells) {
    problems.Add("", Filled(Translated("mřížka by měla víc než %1 hodnocení"), kMostCells));
    return problems.status();
  }
  for (auto it = std::next(cells.begin()); it != cells.end(); ++it) {
    const auto rowIndex = it->first;
    const auto& row = it->second;
    const auto text = [&](std::size_t c) { return row.count(c) ? row.at(c) : std::string(); };
    // The left pole is in column 0, under the scale minimum; the right pole is in column n + 1,
    // under the maximum.
    ForeignGrid::Construct construct{{text(0), CellAt(rowIndex, 0)}, {text(n + 1), CellAt(rowIndex, n + 1)},
                                     foreign::LineAt(rowIndex + 1)};
    for (std::size_t c = 1; c <= n; ++c) {
      const std::string value = text(c);
      // A blank cell or "NA" is a missing rating; unlike the KELO layout, values are kept as
      // given, on the file's own scale.
      if (foreign::Trim(value).empty() || value == "NA") {
        grid.ratings.emplace_back();
        continue;
      }
      const auto number = foreign::ParseNumber(value);
      if (!number) problems.Add(CellAt(rowIndex, c), Filled(Translated("hodnocení „%1“ není číslo"), value.substr(0, 40)));
      grid.ratings.push_back(number);
    }
    grid.constructs.push_back(std::move(construct));
  }
  if (!problems.empty()) return problems.status();
  // Called only once the grid is accepted; cells right of the right pole are noted as skipped
  // rather than reported as problems.
  NoteSkippedColumns(cells, n + 1, grid);
  return grid;
}

}  // namespace kelo
