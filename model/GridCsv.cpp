/*
 * Converts a knowledge base's grid to and from CSV: a header of the construct, its opposite and
 * the object names, then one row per construct with an integer rating for each object. Export
 * quotes fields where needed, ends lines with CRLF and writes through WriteFilesAtomically. Import
 * normalizes line ends to LF and splits records with RecordReader. It checks names, duplicates,
 * field counts and ratings, collects every problem in Problems, and builds the base only when none
 * was found.
 */
#include "GridCsv.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CzechCollation.h"
#include "RatingTexts.h"
#include "TextFile.h"

namespace kelo {
namespace {

constexpr const char* kNameHeader = "Konstrukt";
constexpr const char* kOppositeHeader = "Opačný pól";

// Quotes a field that holds a comma, a quote or a line break, or that starts or ends with a space,
// so a reader does not trim it. Inner quotes are doubled, so a"b becomes "a""b".
void AppendField(std::string& out, std::string_view field) {
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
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

// A CSV field for a message: UTF-8, cut at a character boundary so a huge
// field never floods it.
std::string Echo(std::string_view text) {
  // Steps back from byte 40 over UTF-8 continuation bytes (10xxxxxx), so the cut never splits a
  // character. If byte 40 continues a two-byte letter that starts at byte 39, the text is cut to
  // 39 bytes.
  constexpr std::size_t kLongest = 40;
  if (text.size() <= kLongest) return std::string(text);
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

struct Field {
  std::string text;
  std::size_t line = 0;  // where the field starts, from 1
};
using Record = std::vector<Field>;

// Counts every problem but keeps the text of only the first max_; status() appends how many more
// there were, so a limit of 20 with 25 problems gives 20 lines and a count of 5. It keeps a
// reference to the path, which must outlive it.
class Problems {
 public:
  Problems(const std::filesystem::path& file, std::size_t max) : file_(file), max_(max) {}
  void Add(std::size_t line, std::size_t column, std::string_view what) {
    // count_ grows even for problems whose text is dropped, so the final count stays exact.
    if (count_++ >= max_) return;
    text_ += file_.string() + ", řádek " + std::to_string(line);
    if (column > 0) text_ += ", sloupec " + std::to_string(column);
    text_ += ": ";
    text_ += what;
    text_ += '\n';
  }
  bool empty() const { return count_ == 0; }
  Status status() const {
    std::string text = text_;
    if (count_ > max_) text += "… a dalších " + std::to_string(count_ - max_) + " problémů\n";
    return Status::Error(text);
  }

 private:
  const std::filesystem::path& file_;
  std::size_t max_;
  std::size_t count_ = 0;
  std::string text_;
};

// Reads the text (lines joined by LF) record by record; quoted fields may
// span lines and double their quotes. One record is held at a time, and its
// fields keep their buffers from record to record.
class RecordReader {
 public:
  RecordReader(std::string_view text, Problems& problems) : text_(text), problems_(problems) {}

  // The next record into `record`; false at the end or after an unclosed
  // quote (reported).
  bool Next(Record& record) {
    if (i_ >= text_.size() || failed_) return false;
    std::size_t count = 0;
    for (;;) {
      // Fields are reused by index so their string buffers survive between records; the resize at
      // the end drops the extra fields left by a longer earlier record.
      if (record.size() <= count) record.emplace_back();
      Field& field = record[count++];
      field.text.clear();
      field.line = line_;
      // LFs inside a quoted field advance line_, so the line numbers of later fields stay right.
      if (i_ < text_.size() && text_[i_] == '"') {
        const std::size_t openedAt = line_;
        ++i_;
        bool closed = false;
        while (i_ < text_.size()) {
          if (text_[i_] == '"') {
            if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
              field.text += '"';
              i_ += 2;
              continue;
            }
            ++i_;
            closed = true;
            break;
          }
          if (text_[i_] == '\n') ++line_;
          field.text += text_[i_++];
        }
        if (!closed) {
          // After an unclosed quote the reader stops for good, since the rest of the text can no
          // longer be split reliably.
          problems_.Add(openedAt, count, "uvozovky nejsou uzavřeny");
          failed_ = true;
          return false;
        }
      }
      // Unquoted text, or text after the closing quote, belongs to the field.
      const std::size_t end = std::min(text_.find_first_of(",\n", i_), text_.size());
      field.text.append(text_.substr(i_, end - i_));
      i_ = end;
      if (i_ < text_.size() && text_[i_] == ',') {
        ++i_;
        continue;
      }
      // Consumes the LF and moves to the next line; at the end of the text without an LF, the
      // record ends too.
      if (i_ < text_.size()) ++i_, ++line_;  // the LF that ends the record
      break;
    }
    record.resize(count);
    return true;
  }

 private:
  std::string_view text_;
  Problems& problems_;
  std::size_t i_ = 0, line_ = 1;
  bool failed_ = false;
};

// An empty line reads as a single empty field.
bool IsBlank(const Record& record) { return record.size() == 1 && record[0].text.empty(); }

}  // namespace

// Objects are written in base.O() order, constructs in base.K() order, and each rating as a plain
// integer.
std::string GridToCsv(const KnowledgeBase& base) {
  std::string out;
  AppendField(out, kNameHeader);
  out += ',';
  AppendField(out, kOppositeHeader);
  for (int o = 0; o < base.ObjectCount(); ++o) {
    out += ',';
    AppendField(out, base.O().name(o));
  }
  out += "\r\n";
  for (int k = 0; k < base.ConstructCount(); ++k) {
    AppendField(out, base.K().name(k));
    out += ',';
    AppendField(out, base.K()[k].Opposite);
    for (int o = 0; o < base.ObjectCount(); ++o) {
      out += ',';
      out += std::to_string(base.ConstructValue(o, k));
    }
    out += "\r\n";
  }
  return out;
}

Status ExportGridCsv(const KnowledgeBase& base, const std::filesystem::path& csvFile, FileSystem& fs) {
  return WriteFilesAtomically({{csvFile, GridToCsv(base)}}, fs);
}

Result<KnowledgeBase> GridFromCsv(std::string_view bytes, const std::filesystem::path& csvFile,
                                  std::size_t maxReported) {
  Problems problems(csvFile, maxReported);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string text;
  text.reserve(bytes.size());
  // CRLF and a lone CR each become one LF, so RecordReader only has to handle LF.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text += bytes[i];
    }
  }
  RecordReader reader(text, problems);
  Record header;
  // Either the input is empty or the header had an unclosed quote; the second case has already
  // been reported.
  if (!reader.Next(header)) {
    if (problems.empty()) problems.Add(1, 0, "chybí záhlaví s názvy objektů");
    return problems.status();
  }
  if (header.size() < 2) {
    problems.Add(1, 0, "záhlaví musí mít aspoň dvě pole (konstrukt, opačný pól) a pak názvy objektů");
    return problems.status();
  }
  // Every construct row must have exactly as many fields as the header.
  const std::size_t width = header.size();
  // With `seen`, checkName refuses an empty name, checks the name with StorableName and finds
  // duplicates by folded key, remembering the line of the first one. Without `seen`, as for the
  // opposite, the empty check and the duplicate check are skipped.
  const auto checkName = [&](const Field& field, std::size_t column, std::string_view what,
                             std::unordered_map<std::string, std::size_t>* seen) {
    if (field.text.empty() && seen) {
      problems.Add(field.line, column, std::string(what) + " je prázdný");
      return;
    }
    if (auto status = StorableName(field.text, what); !status) {
      problems.Add(field.line, column, status.message());
      return;
    }
    if (!seen) return;
    const auto [it, added] = seen->emplace(MakeNameKeys(field.text).folded, field.line);
    if (!added)
      problems.Add(field.line, column,
                   std::string(what) + " „" + field.text + "“ se opakuje (řádek " + std::to_string(it->second) +
                       ", bez ohledu na velikost písmen)");
  };

  std::unordered_map<std::string, std::size_t> objectNames, constructNames;
  // Object names start at column 3 in messages, because the first two columns hold the construct
  // and its opposite.
  for (std::size_t c = 2; c < width; ++c) checkName(header[c], c + 1, "Název objektu", &objectNames);
  // The constructs' names and their ratings, one byte each, row by row.
  std::vector<std::pair<std::string, std::string>> constructs;
  std::vector<std::int8_t> ratings;
  std::vector<std::size_t> blankLines;  // refused unless only blank lines follow
  Record row;
  while (reader.Next(row)) {
    // Blank lines are held back: those at the end are ignored, and those before a row are each
    // reported as a line with one field.
    if (IsBlank(row)) {
      blankLines.push_back(row[0].line);
      continue;
    }
    for (const std::size_t line : blankLines)
      problems.Add(line, 0, "řádek má 1 polí, záhlaví " + std::to_string(width));
    blankLines.clear();
    // A row of the wrong width is reported and skipped whole, so none of its fields are checked.
    if (row.size() != width) {
      problems.Add(row[0].line, 0,
                   "řádek má " + std::to_string(row.size()) + " polí, záhlaví " + std::to_string(width));
      continue;
    }
    checkName(row[0], 1, "Název konstruktu", &constructNames);
    checkName(row[1], 2, "Opačná vlastnost", nullptr);
    for (std::size_t c = 2; c < width; ++c) {
      const auto value = ParseRating(row[c].text);
      if (!value)
        problems.Add(row[c].line, c + 1, "„" + Echo(row[c].text) + "“ není celé číslo");
      else if (*value < -100 || *value > 100)
        problems.Add(row[c].line, c + 1, "hodnocení " + std::to_string(*value) + " je mimo rozsah -100 až 100");
      // A bad value still takes a slot, so each construct keeps width-2 ratings. The stored 0 is
      // never used, because any problem returns before the base is built.
      ratings.push_back(static_cast<std::int8_t>(value && *value >= -100 && *value <= 100 ? *value : 0));
    }
    constructs.emplace_back(std::move(row[0].text), std::move(row[1].text));
  }
  // All of the file's problems are reported together in one message.
  if (!problems.empty()) return problems.status();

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
  // Ratings are laid out row by row in header column order: the value for construct k and object o
  // sits at k*(width-2)+o.
  return KnowledgeBase::FromGrid(std::move(objects), std::move(names), std::move(opposites), ratings);
}

Result<KnowledgeBase> ImportGridCsv(const std::filesystem::path& csvFile, std::size_t maxReported) {
  // The file is read line by line, with an LF appended to each line, before GridFromCsv parses it.
  // A NUL anywhere refuses the file, naming its line.
  auto reader = LineReader::Open(csvFile);
  if (!reader) return reader.status();
  std::string bytes;
  std::string_view line;
  while (reader->Next(line)) {
    bytes += line;
    bytes += '\n';
  }
  if (!reader->status()) return reader->status();
  if (reader->NulOffset()) {
    Problems problems(csvFile, maxReported);
    problems.Add(reader->NulLine(), 0, "soubor obsahuje znak NUL");
    return problems.status();
  }
  return GridFromCsv(bytes, csvFile, maxReported);
}

}  // namespace kelo
