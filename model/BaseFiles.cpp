#include "BaseFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <system_error>
#include <thread>

#include "Cp1250.h"
#include "CzechCollation.h"
#include "RatingRows.h"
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

// The rating field at `p` when it is a canonical integer of at most nine
// digits followed by a TAB: its value, and in `next` the start of the
// following field. Needs twelve readable bytes from `p`, so no character is
// checked against the end; anything else ("+5", "007", "-0", long or bad
// fields) is left to the general way.
inline bool ShortCanonicalField(const char* p, int32_t& value, const char*& next) {
  const bool negative = *p == '-';
  const char* q = p + (negative ? 1 : 0);
  const char* const digits = q;
  unsigned digit = static_cast<unsigned char>(*q) - '0';
  if (digit > 9) return false;
  int32_t magnitude = static_cast<int32_t>(digit);
  ++q;
  // Only "0" itself may begin with a zero.
  if (digit == 0) {
    if (negative) return false;
  } else {
    while ((digit = static_cast<unsigned char>(*q) - '0') <= 9 && q - digits < 9) {
      magnitude = magnitude * 10 + static_cast<int32_t>(digit);
      ++q;
    }
  }
  if (*q != '\t') return false;
  value = negative ? -magnitude : magnitude;
  next = q + 1;
  return true;
}

// Where the values of a grid line go when they are kept for saving: into a
// construct's RatingTexts, any text other than a short canonical integer kept
// as read. Short ones are gathered in `plain`, reused from line to line, and
// appended in runs.
class KeepingTexts {
 public:
  KeepingTexts(RatingTexts& values, std::vector<int32_t>& plain, std::size_t n) : values_(values) {
    values_.reserve(n);
    if (plain.size() < n) plain.resize(n);
    out_ = plain.data();
  }
  void Set(std::size_t j, int32_t value) { out_[j] = value; }
  // Value j has the text `text`; false (a 0 taking its place) when it is no
  // rating.
  bool Other(std::size_t j, std::string_view text) {
    values_.append_plain(std::span<const int32_t>(out_ + flushed_, j - flushed_));
    flushed_ = j + 1;
    if (values_.push_back_text(text)) return true;
    values_.push_back(0);
    return false;
  }
  void Finish(std::size_t n) { values_.append_plain(std::span<const int32_t>(out_ + flushed_, n - flushed_)); }

 private:
  RatingTexts& values_;
  int32_t* out_;
  std::size_t flushed_ = 0;  // values before this are in values_
};

// Where the values of a grid line go when they are only read: their values
// alone, straight into the next row.
class PlainRow {
 public:
  explicit PlainRow(RatingRows& rows) : rows_(rows) { rows_.BeginRow(); }
  void Set(std::size_t j, int32_t value) { rows_.Set(j, value); }
  bool Other(std::size_t j, std::string_view text) {
    const auto value = ParseRating(text);
    rows_.Set(j, value.value_or(0));
    return value.has_value();
  }
  void Finish(std::size_t) {}

 private:
  RatingRows& rows_;
};

// Splits one grid line into its name, its opposite and its n values, which go
// to `values` (in file order). Problems go to `problems`, each naming the
// file and the line.
template <typename Values>
void ReadConstructLine(const std::filesystem::path& gridFile, std::size_t lineNumber, std::string_view line,
                       std::size_t n, std::string_view& name, std::string& opposite, Values& values,
                       ProblemList& problems) {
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
  opposite = DecodeCp1250(std::string_view(p, static_cast<std::size_t>(tab - p)));
  if ((n == 0) != (tab == end)) return countError();
  // Fields far enough from the end of the line are read in one step each.
  constexpr std::ptrdiff_t kReadAhead = 12;
  std::size_t j = 0;
  int32_t read;
  for (const char* next; j + 1 < n && end - (tab + 1) >= kReadAhead; ++j, tab = next - 1) {
    if (!ShortCanonicalField(tab + 1, read, next)) break;
    values.Set(j, read);
  }
  for (; j < n; ++j) {
    p = tab + 1;
    if (j + 1 < n && end - p >= kReadAhead) {
      const char* next;
      if (ShortCanonicalField(p, read, next)) {
        values.Set(j, read);
        tab = next - 1;
        continue;
      }
    }
    // A short canonical integer near the end of the line, checked character
    // by character; anything else goes the general way.
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (negative) ++q;
    const char* const digits = q;
    int value = 0;
    while (q != end && q - digits < 9 && static_cast<unsigned char>(*q - '0') <= 9) value = value * 10 + (*q++ - '0');
    const bool last = j + 1 == n;
    if (q != digits && (q == end || *q == '\t') && (q == end) == last &&
        (*digits != '0' || (q - digits == 1 && !negative))) {
      values.Set(j, negative ? -value : value);
      tab = q;
      continue;
    }
    tab = nextTab(p);
    if ((tab == end) != last) return countError();
    const std::string_view text(p, static_cast<std::size_t>(tab - p));
    if (!values.Other(j, text))
      problems.Add(AtLine(gridFile, lineNumber,
                          "hodnota " + std::to_string(j + 1) + ": '" + EchoForMessage(text) +
                              "' is not a valid integer value"));
  }
  values.Finish(n);
}

// How ReadGrid keeps the ratings of the lines it accepts: in each construct's
// RatingTexts, texts as read, or as plain values in rows.
struct KeptInConstructs {
  SortedList<TObjekt>& objects;
  std::vector<int32_t> plain;
  void Start(std::size_t) {}
  std::vector<std::size_t> SortObjects(std::vector<std::string> names) {
    const std::size_t n = names.size();
    return objects.AssignUnsorted(std::move(names), std::vector<TObjekt>(n));
  }
  KeepingTexts Begin(TKonstrukt& construct, std::size_t n) { return KeepingTexts(construct.Values, plain, n); }
  void Accept() {}
  void ReorderColumns(std::vector<TKonstrukt>& constructs, const std::vector<std::size_t>& order) {
    for (auto& construct : constructs) construct.Values.reorder(order);
  }
  void ReorderRows(const std::vector<std::size_t>&) {}
};

struct KeptInRows {
  std::vector<std::string>& objects;
  RatingRows& rows;
  void Start(std::size_t n) { rows = RatingRows(n); }
  std::vector<std::size_t> SortObjects(std::vector<std::string> names) {
    std::vector<std::size_t> order = NameOrder(names);
    objects.resize(names.size());
    for (std::size_t p = 0; p < order.size(); ++p) objects[p] = std::move(names[order[p]]);
    return order;
  }
  PlainRow Begin(TKonstrukt&, std::size_t) { return PlainRow(rows); }
  void Accept() { rows.Commit(); }
  void ReorderColumns(std::vector<TKonstrukt>&, const std::vector<std::size_t>& order) {
    rows.ReorderColumns(order);
  }
  void ReorderRows(const std::vector<std::size_t>& order) { rows.ReorderRows(order); }
};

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

namespace {

// Below this many objects their names are sorted on the reading thread: a
// second thread would cost more than it saves.
constexpr std::size_t kObjectsSortedAside = 512;

// Reads the object-name file and the grid file: the constructs into their
// sorted list, the objects (sorted) and the ratings (by sorted object
// position) where `store` keeps them. On failure all are unspecified.
template <typename Store>
Status ReadGrid(const std::filesystem::path& gridFile, std::size_t maxReported, SortedList<TKonstrukt>& constructsOut,
                Store store) {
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
  store.Start(n);
  // Sorted once, whatever the order of the lines; the columns follow. The
  // collation keys of many names take as long as reading the grid, so they
  // are made beside it.
  std::vector<std::size_t> order;
  const auto sortObjects = [&] { order = store.SortObjects(std::move(names)); };
  // Declared before the thread, which joins on leaving, so it outlives it.
  std::exception_ptr sortFailure;  // thrown on the sorting thread, rethrown here
  std::jthread sorter;
  if (n >= kObjectsSortedAside) {
    try {
      sorter = std::jthread([&] {
        try {
          sortObjects();
        } catch (...) {
          sortFailure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
    }
  }
  if (!sorter.joinable()) sortObjects();

  ProblemList problems(maxReported);
  std::vector<std::string> constructNames;
  std::vector<TKonstrukt> constructs;
  std::string_view line;
  while (reader->Next(line)) {
    std::string_view name;
    TKonstrukt construct;
    auto values = store.Begin(construct, n);
    const std::size_t before = problems.count();
    ReadConstructLine(gridFile, reader->LineNumber(), line, n, name, construct.Opposite, values, problems);
    // After the first problem only further problems are gathered.
    if (problems.count() != before || !problems.empty()) continue;
    store.Accept();
    constructNames.push_back(DecodeCp1250(name));
    constructs.push_back(std::move(construct));
  }
  if (sorter.joinable()) sorter.join();
  if (sortFailure) std::rethrow_exception(sortFailure);
  if (!reader->status()) return reader->status();
  if (!problems.empty()) return problems.ToStatus();
  bool inOrder = true;
  for (std::size_t p = 0; p < n && inOrder; ++p) inOrder = order[p] == p;
  if (!inOrder) store.ReorderColumns(constructs, order);
  store.ReorderRows(constructsOut.AssignUnsorted(std::move(constructNames), std::move(constructs)));
  return Status::Ok();
}

}  // namespace

Status LoadConstructGrid(const std::filesystem::path& gridFile, ConstructGrid& into, std::size_t maxReported) {
  ConstructGrid grid;
  if (auto status = ReadGrid(gridFile, maxReported, grid.constructs, KeptInRows{grid.objects, grid.ratings});
      !status)
    return status;
  into = std::move(grid);
  return Status::Ok();
}

Status LoadBase(const std::filesystem::path& gridFile, KnowledgeBase& into, std::size_t maxReported) {
  KnowledgeBase base;
  if (auto status = ReadGrid(gridFile, maxReported, base.k_, KeptInConstructs{base.o_, {}}); !status) return status;

  // The object copy is the transpose, built a block of objects at a time so
  // the vectors being filled stay in the cache.
  const std::size_t n = static_cast<std::size_t>(base.o_.size());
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
