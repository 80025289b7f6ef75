#include "BaseFiles.h"

#include <algorithm>
#include <cstring>

#include "Cp1250.h"
#include "CzechCollation.h"
#include "TextFile.h"

namespace kelo {
namespace {

class ProblemList {
 public:
  explicit ProblemList(std::size_t maxReported) : maxReported_(maxReported) {}
  void Add(std::string message) {
    ++count_;
    if (messages_.size() < maxReported_) messages_.push_back(std::move(message));
  }
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  Status ToStatus() const {
    std::string text;
    for (const auto& message : messages_) {
      if (!text.empty()) text += '\n';
      text += message;
    }
    if (count_ > messages_.size())
      text += "\n… a další chyby (celkem " + std::to_string(count_) + ")";
    return Status::Error(text);
  }

 private:
  std::size_t maxReported_;
  std::vector<std::string> messages_;
  std::size_t count_ = 0;
};

Status AppendEncoded(std::string& out, std::string_view text, const std::filesystem::path& file,
                     std::size_t line) {
  auto encoded = EncodeCp1250(text);
  if (!encoded) return Status::Error(AtLine(file, line, encoded.message()));
  out += *encoded;
  return Status::Ok();
}

Result<std::string> GridBytes(const KnowledgeBase& base, const std::filesystem::path& gridFile) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(base.K().size()) * (base.O().size() * 4 + 64));
  for (int k = 0; k < base.K().size(); ++k) {
    const auto line = static_cast<std::size_t>(k) + 1;
    if (auto s = AppendEncoded(bytes, base.K().name(k), gridFile, line); !s) return s;
    bytes += '\t';
    if (auto s = AppendEncoded(bytes, base.K()[k].Opposite, gridFile, line); !s) return s;
    const RatingTexts& values = base.K()[k].Values;
    for (std::size_t o = 0; o < values.size(); ++o) {
      bytes += '\t';
      values.appendText(bytes, o);
    }
    bytes += "\r\n";
  }
  return bytes;
}

// The grid file a save would also write as a companion file: its name,
// without regard to letter case, ends like one of them.
bool IsItsOwnCompanion(const std::filesystem::path& gridFile) {
  const std::string name = CaseFold(gridFile.filename().string());
  for (std::string_view suffix : {".O", ".imp", ".kon"})
    if (CaseFold(CompanionFileName(gridFile, suffix).filename().string()) == name) return true;
  return false;
}

// Splits one grid line, reading its n values into `construct` (in file
// order). Problems go to `problems`, each naming the file and the line.
void ReadConstructLine(const std::filesystem::path& gridFile, std::size_t lineNumber, std::string_view line,
                       std::size_t n, std::string_view& name, TKonstrukt& construct, ProblemList& problems) {
  const auto countError = [&] {
    const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
    problems.Add(AtLine(gridFile, lineNumber,
                        tabs == 0 ? std::string("chybí opačná vlastnost konstruktu")
                                  : "očekáváno hodnocení " + std::to_string(n) + " objektů, řádek jich má " +
                                        std::to_string(tabs - 1)));
  };
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto nextTab = [&](const char* from) {
    const void* tab = std::memchr(from, '\t', static_cast<std::size_t>(end - from));
    return tab ? static_cast<const char*>(tab) : end;
  };
  const char* tab = nextTab(p);
  if (tab == end) return countError();
  name = std::string_view(p, static_cast<std::size_t>(tab - p));
  p = tab + 1;
  tab = nextTab(p);
  construct.Opposite = DecodeCp1250(std::string_view(p, static_cast<std::size_t>(tab - p)));
  if ((n == 0) != (tab == end)) return countError();
  construct.Values.reserve(n);
  for (std::size_t j = 0; j < n; ++j) {
    p = tab + 1;
    // The common field, a short canonical integer followed by a TAB or the
    // end, is parsed where it stands in one pass; anything else goes the
    // general way.
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (negative) ++q;
    const char* const digits = q;
    int value = 0;
    while (q != end && q - digits < 9 && static_cast<unsigned char>(*q - '0') <= 9) value = value * 10 + (*q++ - '0');
    const bool last = j + 1 == n;
    if (q != digits && (q == end || *q == '\t') && (q == end) == last &&
        (*digits != '0' || (q - digits == 1 && !negative))) {
      construct.Values.push_back(negative ? -value : value);
      tab = q;
      continue;
    }
    tab = nextTab(p);
    if ((tab == end) != last) return countError();
    const std::string_view text(p, static_cast<std::size_t>(tab - p));
    if (!construct.Values.push_back_text(text)) {
      construct.Values.push_back(0);
      problems.Add(AtLine(gridFile, lineNumber,
                          "hodnota " + std::to_string(j + 1) + ": '" + EchoForMessage(text) +
                              "' is not a valid integer value"));
    }
  }
}

}  // namespace

std::filesystem::path CompanionFileName(const std::filesystem::path& currentFile,
                                        std::string_view suffix) {
  std::string base = currentFile.filename().string();
  if (const auto dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  return currentFile.parent_path() / (base + std::string(suffix));
}

Status SaveBase(const KnowledgeBase& base, const std::filesystem::path& gridFile, FileSystem& fs) {
  if (gridFile.empty()) return Status::Error(CannotCreateMessage(gridFile, "báze ještě nebyla uložena, uložte ji příkazem Soubor, Uložit"));
  if (IsItsOwnCompanion(gridFile))
    return Status::Error(CannotCreateMessage(
        gridFile, "soubor báze nesmí mít příponu .O, .imp ani .kon: tak se jmenují soubory, které k němu patří"));
  auto grid = GridBytes(base, gridFile);
  if (!grid) return grid.status();
  const auto objectFile = CompanionFileName(gridFile, ".O");
  std::vector<std::string> names;
  names.reserve(base.O().size());
  for (int o = 0; o < base.O().size(); ++o) names.push_back(base.O().name(o));
  auto objects = EncodeTextLines(objectFile, names);
  if (!objects) return objects.status();
  // Moved in one by one: a braced list would copy the whole grid once more.
  std::vector<FileContent> files;
  files.reserve(2);
  files.push_back({gridFile, std::move(*grid)});
  files.push_back({objectFile, std::move(*objects)});
  return WriteFilesAtomically(files, fs);
}

Result<ConstructLine> LoadConstructs(const std::filesystem::path& gridFile, std::size_t lineNumber,
                                     std::string_view line, std::size_t n) {
  auto fields = SplitAtTabs(line);
  if (fields.size() != n + 2) {
    const auto found = fields.size() < 2 ? 0 : fields.size() - 2;
    std::string message = fields.size() < 2
                              ? "chybí opačná vlastnost konstruktu"
                              : "očekáváno hodnocení " + std::to_string(n) + " objektů, řádek jich má " +
                                    std::to_string(found);
    return Status::Error(AtLine(gridFile, lineNumber, message));
  }
  ConstructLine parsed{fields[0], fields[1], {}};
  parsed.values.assign(fields.begin() + 2, fields.end());
  return parsed;
}

Status LoadBase(const std::filesystem::path& gridFile, KnowledgeBase& into, std::size_t maxReported) {
  const auto objectFile = CompanionFileName(gridFile, ".O");
  std::vector<std::string> names;
  {
    auto reader = LineReader::Open(objectFile);
    if (!reader) return reader.status();
    std::string_view line;
    while (reader->Next(line)) names.push_back(DecodeCp1250(line));
    if (!reader->status()) return reader->status();
  }
  auto reader = LineReader::Open(gridFile);
  if (!reader) return reader.status();

  const std::size_t n = names.size();
  KnowledgeBase base;
  // Sorted once, whatever the order of the lines; the columns follow.
  const auto order = base.o_.AssignUnsorted(std::move(names), std::vector<TObjekt>(n));
  bool inOrder = true;
  for (std::size_t p = 0; p < n && inOrder; ++p) inOrder = order[p] == p;

  ProblemList problems(maxReported);
  std::vector<std::string> constructNames;
  std::vector<TKonstrukt> constructs;
  std::string_view line;
  while (reader->Next(line)) {
    std::string_view name;
    TKonstrukt construct;
    const std::size_t before = problems.count();
    ReadConstructLine(gridFile, reader->LineNumber(), line, n, name, construct, problems);
    // After the first problem only further problems are gathered.
    if (problems.count() != before || !problems.empty()) continue;
    if (!inOrder) construct.Values.reorder(order);
    constructNames.push_back(DecodeCp1250(name));
    constructs.push_back(std::move(construct));
  }
  if (!reader->status()) return reader->status();
  if (!problems.empty()) return problems.ToStatus();
  base.k_.AssignUnsorted(std::move(constructNames), std::move(constructs));

  // The object copy is the transpose, built a block of objects at a time so
  // the vectors being filled stay in the cache.
  const int constructCount = base.k_.size();
  constexpr std::size_t kBlock = 64;
  for (std::size_t first = 0; first < n; first += kBlock) {
    const std::size_t last = std::min(n, first + kBlock);
    for (std::size_t o = first; o < last; ++o) base.o_[static_cast<int>(o)].Values.reserve(constructCount);
    for (int k = 0; k < constructCount; ++k) {
      const RatingTexts& values = base.k_[k].Values;
      for (std::size_t o = first; o < last; ++o) base.o_[static_cast<int>(o)].Values.push_back(values.value(o));
    }
  }
  into = std::move(base);
  return Status::Ok();
}

}  // namespace kelo
