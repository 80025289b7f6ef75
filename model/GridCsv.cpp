#include "GridCsv.h"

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

class Problems {
 public:
  Problems(const std::filesystem::path& file, std::size_t max) : file_(file), max_(max) {}
  void Add(std::size_t line, std::size_t column, std::string_view what) {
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

// Splits the text (lines joined by LF) into records of fields; quoted fields
// may span lines and double their quotes.
std::vector<Record> ParseRecords(std::string_view text, Problems& problems) {
  std::vector<Record> records;
  std::size_t line = 1, i = 0;
  while (i < text.size()) {
    Record record;
    for (;;) {
      Field field;
      field.line = line;
      if (i < text.size() && text[i] == '"') {
        const std::size_t openedAt = line;
        ++i;
        bool closed = false;
        while (i < text.size()) {
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.text += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (text[i] == '\n') ++line;
          field.text += text[i++];
        }
        if (!closed) {
          problems.Add(openedAt, record.size() + 1, "uvozovky nejsou uzavřeny");
          return records;
        }
        // Text after the closing quote belongs to the same field.
        while (i < text.size() && text[i] != ',' && text[i] != '\n') field.text += text[i++];
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n') field.text += text[i++];
      }
      record.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < text.size()) ++i, ++line;  // the LF that ends the record
      break;
    }
    records.push_back(std::move(record));
  }
  // Empty lines at the end are no constructs.
  while (!records.empty() && records.back().size() == 1 && records.back()[0].text.empty()) records.pop_back();
  return records;
}

}  // namespace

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
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text += bytes[i];
    }
  }
  const std::vector<Record> records = ParseRecords(text, problems);
  if (!problems.empty()) return problems.status();
  if (records.empty()) {
    problems.Add(1, 0, "chybí záhlaví s názvy objektů");
    return problems.status();
  }

  const Record& header = records[0];
  if (header.size() < 2) {
    problems.Add(1, 0, "záhlaví musí mít aspoň dvě pole (konstrukt, opačný pól) a pak názvy objektů");
    return problems.status();
  }
  const std::size_t width = header.size();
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
  for (std::size_t c = 2; c < width; ++c) checkName(header[c], c + 1, "Název objektu", &objectNames);
  std::vector<std::vector<int>> ratings;
  ratings.reserve(records.size() - 1);
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& row = records[r];
    if (row.size() != width) {
      problems.Add(row[0].line, 0,
                   "řádek má " + std::to_string(row.size()) + " polí, záhlaví " + std::to_string(width));
      continue;
    }
    checkName(row[0], 1, "Název konstruktu", &constructNames);
    checkName(row[1], 2, "Opačná vlastnost", nullptr);
    std::vector<int> values(width - 2);
    for (std::size_t c = 2; c < width; ++c) {
      const auto value = ParseRating(row[c].text);
      if (!value)
        problems.Add(row[c].line, c + 1, "„" + Echo(row[c].text) + "“ není celé číslo");
      else if (*value < -100 || *value > 100)
        problems.Add(row[c].line, c + 1, "hodnocení " + std::to_string(*value) + " je mimo rozsah -100 až 100");
      else
        values[c - 2] = *value;
    }
    ratings.push_back(std::move(values));
  }
  if (!problems.empty()) return problems.status();

  KnowledgeBase base;
  for (std::size_t c = 2; c < width; ++c)
    if (auto added = base.AddNewObject(header[c].text); !added) return added.status();
  std::vector<int> objectAt(width - 2);
  for (std::size_t c = 2; c < width; ++c) objectAt[c - 2] = base.O().IndexOf(header[c].text);
  std::vector<int> constructAt(records.size() - 1);
  for (std::size_t r = 1; r < records.size(); ++r)
    if (auto added = base.AddNewConstruct(records[r][0].text, records[r][1].text); !added) return added.status();
  for (std::size_t r = 1; r < records.size(); ++r) {
    const int k = base.K().IndexOf(records[r][0].text);
    for (std::size_t c = 0; c + 2 < width; ++c)
      if (ratings[r - 1][c] != 0) base.SetValue(ratings[r - 1][c], objectAt[c], k);
  }
  return base;
}

Result<KnowledgeBase> ImportGridCsv(const std::filesystem::path& csvFile, std::size_t maxReported) {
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
