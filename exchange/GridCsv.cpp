#include "exchange/GridCsv.h"
#include "foundation/LoneFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/CzechCollation.h"
#include "model/NameRule.h"
#include "exchange/ForeignGrid.h"
#include "model/RatingTexts.h"
#include "foundation/ShownName.h"
#include "foundation/TextFile.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

constexpr const char* kNameHeader = "Konstrukt";
constexpr const char* kOppositeHeader = "Opačný pól";

void AppendField(std::string& out, std::string_view field, char separator) {
  const char special[] = {separator, '"', '\r', '\n', '\0'};
  const bool quote = field.find_first_of(special) != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

struct Field {
  std::string text;
  std::size_t line = 0;  // where the field starts, from 1
};
using Record = std::vector<Field>;

class Problems {
 public:
  Problems(const std::filesystem::path& file, std::size_t max) : file_(file), max_(max) {}
  void Add(std::size_t line, std::size_t column, std::string_view what) {
    if (count_++ >= max_) return;
    text_ += column > 0 ? Filled(Translated("%1, řádek %2, sloupec %3: "), file_.string(), line, column)
                        : Filled(Translated("%1, řádek %2: "), file_.string(), line);
    text_ += what;
    text_ += '\n';
  }
  bool empty() const { return count_ == 0; }
  Status status() const {
    std::string text = text_;
    if (count_ > max_)
      text += Filled(TranslatedCount("… a další %1 problém", "… a dalších %1 problémů", count_ - max_), count_ - max_) +
              "\n";
    if (!found_.empty()) text += Filled(Translated("%1: nalezen %2"), file_.string(), found_) + "\n";
    return Status::Error(text);
  }
  // What the reader found, said at the end of a refusal.
  void SetFound(std::string found) { found_ = std::move(found); }

 private:
  const std::filesystem::path& file_;
  std::size_t max_;
  std::size_t count_ = 0;
  std::string text_;
  std::string found_;
};

// Limits that keep a hostile file from taking all memory: a record holds
// at most `maxFields` fields (the header's width for a row, kMaxColumns for
// the header) and a field at most kMaxFieldBytes; the rest of such a record
// is skipped and reported.
constexpr std::size_t kMaxColumns = std::size_t{1} << 20;
constexpr std::size_t kMaxFieldBytes = std::size_t{1} << 20;

bool OnlySeparatorsAndBlanks(std::string_view text) {
  return text.find_first_not_of(",; \t") == std::string_view::npos;
}

// Reads the text record by record; a record ends at LF, CR or CR LF, and
// quoted fields may span lines and double their quotes. One record is held at
// a time, and its fields keep their buffers from record to record.
class RecordReader {
 public:
  RecordReader(std::string_view text, char separator, Problems& problems)
      : text_(text), problems_(problems) {
    stops_[0] = separator;
  }

  // The next record into `record`, true also for a record refused for its
  // size (then `refused` says so); false at the end or after an unclosed
  // quote (reported).
  bool Next(Record& record, std::size_t maxFields, bool& refused) {
    refused = false;
    blank_ = true;
    if (i_ >= text_.size() || failed_) return false;
    std::size_t count = 0, fields = 0;
    const std::size_t recordLine = line_;
    for (;;) {
      ++fields;
      Field scratch;
      const bool keep = !refused && fields <= maxFields;
      if (keep && record.size() <= count) record.emplace_back();
      Field& field = keep ? record[count++] : scratch;
      field.text.clear();
      field.line = line_;
      if (i_ < text_.size() && text_[i_] == '"') {
        const std::size_t openedAt = line_;
        blank_ = false;
        ++i_;
        bool closed = false;
        while (i_ < text_.size()) {
          const char c = text_[i_];
          if (c == '"') {
            if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
              Append(field, "\"", keep);
              i_ += 2;
              continue;
            }
            ++i_;
            closed = true;
            break;
          }
          if (c == '\r' || c == '\n') {
            // A line end inside quotes is kept as LF, whatever its form.
            ++line_;
            i_ += c == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n' ? 2 : 1;
            Append(field, "\n", keep);
            continue;
          }
          const std::size_t stop = std::min(text_.find_first_of("\"\r\n", i_), text_.size());
          Append(field, text_.substr(i_, stop - i_), keep);
          i_ = stop;
        }
        if (!closed) {
          problems_.Add(openedAt, count, Translated("uvozovky nejsou uzavřeny"));
          failed_ = true;
          return false;
        }
      }
      // Unquoted text, or text after the closing quote, belongs to the field.
      const std::size_t end = std::min(text_.find_first_of(std::string_view(stops_, 3), i_), text_.size());
      if (!OnlySeparatorsAndBlanks(text_.substr(i_, end - i_))) blank_ = false;
      Append(field, text_.substr(i_, end - i_), keep);
      i_ = end;
      if (keep && field.text.size() > kMaxFieldBytes && !refused) {
        problems_.Add(field.line, fields,
                      Filled(Translated("pole je delší než %1 bajtů; řádek se nepřečte"), kMaxFieldBytes));
        refused = true;
      }
      if (i_ < text_.size() && text_[i_] == stops_[0]) {
        ++i_;
        continue;
      }
      if (i_ < text_.size()) {  // the line end that ends the record
        i_ += text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n' ? 2 : 1;
        ++line_;
      }
      break;
    }
    if (fields > maxFields && !refused && !blank_) {
      problems_.Add(
          recordLine, 0,
          Filled(maxFields == kMaxColumns
                     ? TranslatedCount("řádek má %1 pole, nejvýše %2", "řádek má %1 polí, nejvýše %2", fields)
                     : TranslatedCount("řádek má %1 pole, záhlaví %2", "řádek má %1 polí, záhlaví %2", fields),
                 fields, maxFields));
      refused = true;
    }
    record.resize(count);
    return true;
  }
  // Whether the record last read held nothing but separators and blanks, as
  // the rows a spreadsheet writes below its data when formatted cells reach
  // further.
  bool blank() const { return blank_; }

 private:
  // A field past a limit is only scanned, never grown.
  static void Append(Field& field, std::string_view text, bool keep) {
    if (keep && field.text.size() <= kMaxFieldBytes) field.text.append(text.substr(0, kMaxFieldBytes + 1 - field.text.size()));
  }

  std::string_view text_;
  Problems& problems_;
  char stops_[3] = {',', '\r', '\n'};  // the separator and the record's ends
  std::size_t i_ = 0, line_ = 1;
  bool failed_ = false;
  bool blank_ = true;
};

// UTF-8 with or without its byte-order mark, read where it lies, or else
// Windows-1250 (what a Czech Excel writes), converted into `converted`: a
// large file is never held twice when it needs no conversion.
std::string_view CsvText(std::string_view bytes, std::string& encoding, std::string& converted) {
  const bool marked = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  const std::string_view body = marked ? bytes.substr(3) : bytes;
  if (foreign::IsValidUtf8(body)) {
    encoding = marked ? Translated("UTF-8 s BOM") : "UTF-8";
    return body;
  }
  converted = foreign::DecodeForeignText(bytes, &encoding);
  return converted;
}

// The separator a header line uses most, outside quotes: comma, semicolon or
// TAB; a comma when it has none.
char MostUsedInHeader(std::string_view text) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\n' || c == '\r') break;
    else if (c == ',') ++commas;
    else if (c == ';') ++semicolons;
    else if (c == '\t') ++tabs;
  }
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

// The width every record has when split at `separator`, quotes respected
// as the record reader respects them; records of only separators and blanks
// do not count. Nothing when the widths differ or there is no record.
std::optional<std::size_t> EvenWidth(std::string_view text, char separator) {
  std::optional<std::size_t> width;
  std::size_t fields = 1;
  bool content = false, quoted = false, fieldStart = true;
  const auto endRecord = [&] {
    const bool even = !content || !width || *width == fields;
    if (content && !width) width = fields;
    fields = 1, content = false, fieldStart = true;
    return even;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '"' && fieldStart) {
      quoted = content = true;
    } else if (c == separator) {
      ++fields;
      fieldStart = true;
      continue;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!endRecord()) return std::nullopt;
      continue;
    } else if (!OnlySeparatorsAndBlanks(std::string_view(&c, 1))) {
      content = true;
    }
    fieldStart = false;
  }
  // A quote never closed swallows the rest of the file: no reading.
  if (quoted || !endRecord()) return std::nullopt;
  return width;
}

std::string SeparatorName(char separator);

// The one of comma, semicolon and TAB that gives every record the same
// number of fields, two at least. When none does, the header's most used
// one, so that the rows that differ are reported; `doubt` says what was
// tried, and when several do it is a refusal.
struct SeparatorChoice {
  char separator = ',';
  std::string doubt;
  bool refused = false;
};

SeparatorChoice ChooseSeparator(std::string_view text) {
  std::vector<char> fitting;
  for (const char separator : {',', ';', '\t'})
    if (const auto width = EvenWidth(text, separator); width && *width >= 2) fitting.push_back(separator);
  if (fitting.size() == 1) return {fitting[0], {}, false};
  // KELO's own export says its separator in the header's first cells, where
  // names holding the other separators could make both readings even.
  for (const char separator : fitting)
    if (text.starts_with(std::string(kNameHeader) + separator + kOppositeHeader + separator)) return {separator, {}, false};
  if (fitting.empty())
    return {MostUsedInHeader(text),
            Translated("zkoušen oddělovač čárka, středník a tabulátor: s žádným nemají všechny řádky stejný počet polí"),
            false};
  std::string names;
  for (std::size_t i = 0; i < fitting.size(); ++i)
    names += (i == 0 ? "" : i + 1 == fitting.size() ? Translated(" i ") : ", ") + SeparatorName(fitting[i]);
  return {fitting[0],
          Filled(Translated("zkoušen oddělovač čárka, středník a tabulátor: stejný počet polí dává %1, oddělovač nelze "
                            "určit"),
                 names),
          true};
}

// A spreadsheet leaves a value not given empty; R writes NA.
bool IsUnratedField(std::string_view text) {
  const std::string_view trimmed = foreign::Trim(text);
  return trimmed.empty() || trimmed == "NA";
}

std::string SeparatorName(char separator) {
  return Translated(separator == ';'    ? Translatable("středník")
                    : separator == '\t' ? Translatable("tabulátor")
                                        : Translatable("čárka"));
}

}  // namespace

std::string GridToCsv(const KnowledgeBase& base, char separator) {
  std::string out = "\xEF\xBB\xBF";
  AppendField(out, kNameHeader, separator);
  out += separator;
  AppendField(out, kOppositeHeader, separator);
  for (int o = 0; o < base.ObjectCount(); ++o) {
    out += separator;
    AppendField(out, base.O().name(o), separator);
  }
  out += "\r\n";
  for (int k = 0; k < base.ConstructCount(); ++k) {
    AppendField(out, base.K().name(k), separator);
    out += separator;
    AppendField(out, base.K()[k].Opposite, separator);
    for (int o = 0; o < base.ObjectCount(); ++o) {
      out += separator;
      if (base.IsRated(o, k)) out += std::to_string(base.ConstructValue(o, k));
    }
    out += "\r\n";
  }
  return out;
}

Status ExportGridCsv(const KnowledgeBase& base, const std::filesystem::path& csvFile, FileSystem& fs) {
  return ExportGridCsv(base, csvFile, ',', fs);
}

Status ExportGridCsv(const KnowledgeBase& base, const std::filesystem::path& csvFile, char separator, FileSystem& fs) {
  if (auto status = foreign::CheckExportable(base, csvFile); !status) return status;
  return WriteLoneFile(csvFile, GridToCsv(base, separator), fs);
}

Result<KnowledgeBase> GridFromCsv(std::string_view bytes, const std::filesystem::path& csvFile,
                                  std::size_t maxReported, std::vector<std::string>* notices) {
  Problems problems(csvFile, maxReported);
  {
    foreign::Problems encodingProblems(csvFile);
    if (!foreign::CheckEncoding(bytes, encodingProblems)) return encodingProblems.status();
  }
  std::string encoding;
  // The record reader takes CR, LF and CR LF as they come: no second copy.
  std::string converted;
  const std::string_view text = CsvText(bytes, encoding, converted);
  const SeparatorChoice choice = ChooseSeparator(text);
  const char separator = choice.separator;
  problems.SetFound(Filled(Translated("oddělovač %1, kódování %2"), SeparatorName(separator), encoding) +
                    (choice.doubt.empty() ? "" : "; " + choice.doubt));
  if (choice.refused) {
    problems.Add(1, 0, Translated("oddělovač polí nelze určit"));
    return problems.status();
  }
  RecordReader reader(text, separator, problems);
  Record header;
  bool refused = false;
  if (!reader.Next(header, kMaxColumns, refused) || refused) {
    if (problems.empty()) problems.Add(1, 0, Translated("chybí záhlaví s názvy objektů"));
    return problems.status();
  }
  if (header.size() < 2) {
    problems.Add(1, 0, Translated("záhlaví musí mít aspoň dvě pole (konstrukt, opačný pól) a pak názvy objektů"));
    return problems.status();
  }
  const std::size_t width = header.size();
  std::vector<std::string> trimmed;
  const auto checkName = [&](Field& field, std::size_t column, std::string_view what,
                             std::unordered_map<std::string, std::size_t>* seen) {
    foreign::TrimNoting(field.text, Filled(Translated("řádek %1, sloupec %2"), field.line, column), trimmed);
    if (auto status = WellFormedName(field.text, what, !seen); !status) {
      problems.Add(field.line, column, status.message());
      return;
    }
    if (!seen) return;
    const auto [it, added] = seen->emplace(MakeNameKeys(field.text).folded, field.line);
    if (!added) problems.Add(field.line, column, foreign::RepeatedName(what, field.text, foreign::LineAt(it->second)));
  };

  std::unordered_map<std::string, std::size_t> objectNames, constructNames;
  for (std::size_t c = 2; c < width; ++c) checkName(header[c], c + 1, Translated("Název objektu"), &objectNames);
  // The constructs' names and their ratings, one byte each, row by row.
  std::vector<std::pair<std::string, std::string>> constructs;
  std::vector<std::int8_t> ratings;
  // The unrated cells, by construct row and object column as read.
  std::vector<std::pair<std::size_t, std::size_t>> unrated;
  // Blank lines, one after another since the last row, refused unless only
  // blank lines follow: counted, not kept.
  std::size_t firstBlank = 0, blankCount = 0;
  Record row;
  while (reader.Next(row, width, refused)) {
    if (refused) continue;
    if (reader.blank()) {
      if (blankCount++ == 0) firstBlank = row.empty() ? 0 : row[0].line;
      continue;
    }
    for (std::size_t b = 0; b < blankCount; ++b)
      problems.Add(firstBlank + b, 0, Translated("prázdný řádek mezi konstrukty"));
    blankCount = 0;
    if (row.size() != width) {
      problems.Add(row[0].line, 0,
                   Filled(TranslatedCount("řádek má %1 pole, záhlaví %2", "řádek má %1 polí, záhlaví %2", row.size()),
                          row.size(), width));
      continue;
    }
    checkName(row[0], 1, Translated("Název konstruktu"), &constructNames);
    checkName(row[1], 2, Translated("Opačný pól"), nullptr);
    for (std::size_t c = 2; c < width; ++c) {
      if (IsUnratedField(row[c].text)) {
        unrated.emplace_back(constructs.size(), c - 2);
        ratings.push_back(0);
        continue;
      }
      const auto value = ParseRating(row[c].text);
      if (!value)
        problems.Add(row[c].line, c + 1, Filled(Translated("„%1“ není celé číslo"), EchoedText(row[c].text)));
      else if (*value < -100 || *value > 100)
        problems.Add(row[c].line, c + 1, Filled(Translated("hodnocení %1 je mimo rozsah -100 až 100"), *value));
      ratings.push_back(static_cast<std::int8_t>(value && *value >= -100 && *value <= 100 ? *value : 0));
    }
    constructs.emplace_back(std::move(row[0].text), std::move(row[1].text));
  }
  if (!problems.empty()) return problems.status();
  if (notices && !trimmed.empty()) notices->push_back(foreign::TrimmedNamesNotice(trimmed));

  // Sorted once: adding the names one by one moved every column each time.
  std::vector<std::string> objects, names, opposites;
  objects.reserve(width - 2);
  for (std::size_t c = 2; c < width; ++c) objects.push_back(std::move(header[c].text));
  names.reserve(constructs.size());
  opposites.reserve(constructs.size());
  for (auto& [name, opposite] : constructs) {
    names.push_back(std::move(name));
    opposites.push_back(std::move(opposite));
  }
  // Only the names of rows and columns with a hole are looked up again.
  std::vector<std::string> holeConstructs, holeObjects;
  for (const auto& [row, column] : unrated) {
    holeConstructs.push_back(names[row]);
    holeObjects.push_back(objects[column]);
  }
  KnowledgeBase base = KnowledgeBase::FromGrid(std::move(objects), std::move(names), std::move(opposites), ratings);
  for (std::size_t i = 0; i < unrated.size(); ++i)
    base.SetUnrated(base.O().IndexOf(holeObjects[i]), base.K().IndexOf(holeConstructs[i]));
  return base;
}

namespace {

Result<KnowledgeBase> ReadGridCsv(Result<LineReader> reader, const std::filesystem::path& csvFile,
                                  std::size_t maxReported, std::vector<std::string>* notices) {
  if (!reader) return reader.status();
  // The file whole (the cap is checked as it is read); the records are read
  // from these bytes, with no second copy.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(reader->FileSize()));
  std::string_view line;
  while (reader->Next(line)) {
    bytes += line;
    bytes += '\n';
  }
  if (!reader->status()) return reader->status();
  // A last line without its end stays so: a file of only a byte-order mark
  // is no empty header line.
  if (reader->LastLineUnended()) bytes.pop_back();
  if (reader->NulOffset()) {
    Problems problems(csvFile, maxReported);
    problems.Add(reader->NulLine(), 0, Translated("soubor obsahuje znak NUL (U+0000)"));
    return problems.status();
  }
  return GridFromCsv(bytes, csvFile, maxReported, notices);
}

}  // namespace

Result<KnowledgeBase> ImportGridCsv(const std::filesystem::path& csvFile, std::size_t maxReported,
                                    std::vector<std::string>* notices) {
  return ReadGridCsv(LineReader::Open(csvFile), csvFile, maxReported, notices);
}

Result<ImportedGrid> ImportCsvGrid(const std::filesystem::path& csvFile) {
  std::vector<std::string> notices;
  auto base = ImportGridCsv(csvFile, 20, &notices);
  if (!base) return base.status();
  ImportedGrid imported{std::move(*base), std::move(notices), "CSV"};
  if (const std::size_t unrated = imported.base.UnratedCount(); unrated > 0)
    imported.notices.push_back(UnratedNotice(unrated));
  return imported;
}

Result<KnowledgeBase> ImportGridCsvFromBytes(std::string_view bytes, const std::filesystem::path& csvFile,
                                             std::size_t maxReported, std::vector<std::string>* notices) {
  return ReadGridCsv(LineReader::FromBytes(bytes, csvFile), csvFile, maxReported, notices);
}

}  // namespace kelo
