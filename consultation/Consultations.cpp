#include "consultation/Consultations.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "foundation/Cp1250.h"
#include "foundation/CzechCollation.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/TextFile.h"
#include "model/BaseFiles.h"
#include "model/KnowledgeBase.h"
#include "model/RatingTexts.h"

namespace kelo {
namespace {

constexpr int kLinesPerConsultation = 3;

// Fills `cells` with the first n fields of `line`; each must be an integer.
// `count` receives how many fields the line had up to n; an empty line has
// none.
Status ReadNumberLine(const std::filesystem::path& file, std::size_t lineNumber, std::string_view line, int n,
                      const char* notNumber, std::vector<std::string>& cells, int& count) {
  count = 0;
  if (line.empty()) return Status::Ok();
  const auto fields = SplitAtTabs(line);
  count = std::min(static_cast<int>(fields.size()), n);
  for (int c = 0; c < count; ++c) {
    if (!ParseRating(fields[c]))
      return Status::Error(AtLine(file, lineNumber,
                                  Filled(Translated(notNumber), c + 1, EchoForMessage(fields[c]))));
    cells[c] = std::string(fields[c]);
  }
  return Status::Ok();
}

// Reads the file's lines in groups of three. Empty lines are held back as a
// count until a later line shows they belong to a consultation, so trailing
// empty lines (left by editing by hand) are no consultation, and a file of
// millions of empty lines costs nothing.
Result<std::vector<Consultation>> ReadConsultations(Result<LineReader> reader, const std::filesystem::path& file, int n) {
  if (!reader) return reader.status();
  std::vector<Consultation> table;
  Consultation current;
  int valueCount = 0, weightCount = 0;
  std::size_t processed = 0;  // lines taken into groups, all lines before the pending ones
  std::size_t pendingEmpty = 0;
  const auto take = [&](std::string_view line) -> Status {
    const std::size_t lineNumber = ++processed;
    switch ((lineNumber - 1) % kLinesPerConsultation) {
      case 0: {
        std::string name = DecodeCp1250(line);
        // An empty name is a consultation like any other (an empty name box
        // makes one), and a name is read as it stands; only a TAB, which the
        // file could not hold again, is refused.
        if (name.find('\t') != std::string::npos)
          return Status::Error(AtLine(file, lineNumber, StorableName(name, Translated("Název konzultace")).message()));
        // Constructs the file has no field for count as unimportant and neutral.
        current = Consultation{std::move(name), std::vector<std::string>(n, "-1"), std::vector<std::string>(n, "0")};
        return Status::Ok();
      }
      case 1:
        return ReadNumberLine(file, lineNumber, line, n, Translatable("Váha konstruktu %1 „%2“ není celé číslo."),
                              current.Weights, weightCount);
      default:
        if (auto s = ReadNumberLine(file, lineNumber, line, n,
                                    Translatable("Přání konstruktu %1 „%2“ není celé číslo."), current.Profile,
                                    valueCount);
            !s)
          return s;
        // The line of wished values decides which constructs the consultation
        // had; a shorter weights line leaves the filler in its missing fields.
        std::fill(current.Weights.begin() + valueCount, current.Weights.end(), "-1");
        table.push_back(std::move(current));
        return Status::Ok();
    }
  };
  std::string_view line;
  while (reader->Next(line)) {
    if (line.empty()) {
      ++pendingEmpty;
      continue;
    }
    for (; pendingEmpty > 0; --pendingEmpty)
      if (auto s = take({}); !s) return s;
    if (auto s = take(line); !s) return s;
  }
  if (!reader->status()) return reader->status();
  if (processed + pendingEmpty < kLinesPerConsultation) return std::vector<Consultation>{};
  if (const auto rest = processed % kLinesPerConsultation; rest != 0) {
    // Empty weights and wishes lines of the last consultation.
    if (pendingEmpty < kLinesPerConsultation - rest) {
      const auto first = processed - rest + 1;
      return Status::Error(AtLine(file, first,
                                  Filled(rest == 1 ? Translated("konzultaci „%1“ chybí řádek vah a řádek přání.")
                                                   : Translated("konzultaci „%1“ chybí řádek přání."),
                                         current.Name)));
    }
    for (auto missing = kLinesPerConsultation - rest; missing > 0; --missing)
      if (auto s = take({}); !s) return s;
  }
  return table;
}

std::string JoinWithTabs(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += '\t';
    line += cells[i];
  }
  return line;
}

// A consultation read by file column, with its cells moved to the sorted
// positions of their constructs; a construct added since gets 0 and 0.
Consultation InListOrder(Consultation read, const ConstructFileOrder& order) {
  Consultation listed{std::move(read.Name), std::vector<std::string>(order.column.size(), "0"),
                      std::vector<std::string>(order.column.size(), "0")};
  for (std::size_t k = 0; k < order.column.size(); ++k) {
    const int c = order.column[k];
    if (c == ConstructFileOrder::kAdded) continue;
    listed.Weights[k] = std::move(read.Weights[static_cast<std::size_t>(c)]);
    listed.Profile[k] = std::move(read.Profile[static_cast<std::size_t>(c)]);
  }
  return listed;
}

std::vector<Consultation> InListOrder(std::vector<Consultation> table, const ConstructFileOrder& order) {
  if (!order.empty())
    for (auto& c : table) c = InListOrder(std::move(c), order);
  return table;
}

Consultation InFileOrder(const Consultation& listed, const ConstructFileOrder& order) {
  const auto columns = static_cast<std::size_t>(order.columns);
  Consultation written{listed.Name, std::vector<std::string>(columns, "0"), std::vector<std::string>(columns, "0")};
  for (std::size_t k = 0; k < order.column.size() && k < listed.Weights.size(); ++k) {
    const int c = order.column[k];
    if (c == ConstructFileOrder::kAdded) continue;
    written.Weights[static_cast<std::size_t>(c)] = listed.Weights[k];
    written.Profile[static_cast<std::size_t>(c)] = listed.Profile[k];
  }
  return written;
}

void MoveCell(std::vector<std::string>& cells, int from, int to) {
  std::string cell = std::move(cells[from]);
  cells.erase(cells.begin() + from);
  cells.insert(cells.begin() + to, std::move(cell));
}

}  // namespace

int Consultation::Weight(int k) const { return ParseRating(Weights[k]).value_or(kWeightNotImportant); }

int Consultation::WishedValue(int k) const { return ParseRating(Profile[k]).value_or(0); }

Result<std::vector<std::string>> ConsultationTable::LoadConsultations(const std::filesystem::path& file,
                                                                       int constructCount,
                                                                       const ConstructFileOrder& order) {
  std::vector<Consultation> table;
  std::error_code error;
  if (std::filesystem::exists(file, error) || error) {
    auto parsed = ReadConsultations(LineReader::Open(file), file, order.empty() ? constructCount : order.columns);
    if (!parsed) return parsed.status();
    table = std::move(*parsed);
  }
  return AssignConsultations(InListOrder(std::move(table), order), constructCount);
}

Result<std::vector<std::string>> ConsultationTable::LoadConsultationsFromBytes(std::string_view bytes,
                                                                                const std::filesystem::path& file,
                                                                                int constructCount,
                                                                                const ConstructFileOrder& order) {
  auto parsed =
      ReadConsultations(LineReader::FromBytes(bytes, file), file, order.empty() ? constructCount : order.columns);
  if (!parsed) return parsed.status();
  return AssignConsultations(InListOrder(std::move(*parsed), order), constructCount);
}

std::vector<std::string> ConsultationTable::AssignConsultations(std::vector<Consultation> table, int constructCount) {
  consultations_ = std::move(table);
  columns_ = constructCount;
  // Every consultation has a field per column, as the reading rules give it.
  for (auto& c : consultations_) {
    c.Weights.resize(static_cast<std::size_t>(constructCount), "-1");
    c.Profile.resize(static_cast<std::size_t>(constructCount), "0");
  }
  if (current_ >= static_cast<int>(consultations_.size())) current_ = -1;

  std::vector<std::pair<NameKeys, std::string>> keyed;
  keyed.reserve(consultations_.size());
  for (const auto& c : consultations_) keyed.emplace_back(MakeNameKeys(c.Name), c.Name);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return CompareNames(a.first, a.second, b.first, b.second) < 0;
  });
  std::vector<std::string> names;
  names.reserve(keyed.size());
  for (auto& [keys, name] : keyed) names.push_back(std::move(name));
  return names;
}

Status ConsultationTable::SaveConsultations(const std::filesystem::path& file, FileSystem& fs) const {
  return SaveConsultations(file, ConstructFileOrder{}, fs);
}

Status ConsultationTable::SaveConsultations(const std::filesystem::path& file, const ConstructFileOrder& order,
                                            FileSystem& fs) const {
  auto bytes = FileBytes(file, order);
  if (!bytes) return bytes.status();
  return WriteFilesAtomically({CompanionContent(file, std::move(*bytes))}, fs);
}

Result<std::string> ConsultationTable::FileBytes(const std::filesystem::path& file, const ConstructFileOrder& order) const {
  std::vector<std::string> lines;
  if (consultations_.empty()) lines.emplace_back();
  for (const auto& listed : consultations_) {
    const Consultation& c = order.empty() ? listed : InFileOrder(listed, order);
    // A TAB or line end in a name would shift every later line of the file;
    // an empty name reads back as it is.
    if (auto s = StorableName(c.Name, Translated("Název konzultace")); !s)
      return Status::Error(AtLine(file, lines.size() + 1, s.message()));
    lines.push_back(c.Name);
    lines.push_back(JoinWithTabs(c.Weights));
    // Three empty lines at the end of the file read as no consultation, so a
    // nameless one of a base without constructs keeps a field the reader
    // drops as surplus.
    lines.push_back(c.Name.empty() && c.Profile.empty() ? std::string("0") : JoinWithTabs(c.Profile));
  }
  return EncodeTextLines(file, lines);
}

int ConsultationTable::FindOrAddConsultation(std::string_view name) {
  const std::string key = CaseFold(name);
  const auto found = std::find_if(consultations_.begin(), consultations_.end(),
                                  [&](const Consultation& c) { return CaseFold(c.Name) == key; });
  if (found != consultations_.end()) {
    current_ = static_cast<int>(found - consultations_.begin());
  } else {
    consultations_.push_back(Consultation{std::string(name), std::vector<std::string>(columns_, "0"),
                                          std::vector<std::string>(columns_, "0")});
    current_ = static_cast<int>(consultations_.size()) - 1;
  }
  return current_;
}

Status ConsultationTable::CheckConsultationName(std::string_view name) {
  // An empty name line would read back as no consultation at all.
  if (name.empty()) return Status::Error(Translated("Název konzultace nesmí být prázdný."));
  return StorableName(name, Translated("Název konzultace"));
}

void ConsultationTable::SetWeight(int k, int choice) {
  consultations_[current_].Weights[k] = std::to_string(kWeightVeryImportant - 50 * choice);
}

void ConsultationTable::SetWishedValue(int k, int v) { consultations_[current_].Profile[k] = std::to_string(v); }

void ConsultationTable::InsertColumn(int k) {
  for (auto& c : consultations_) {
    c.Weights.insert(c.Weights.begin() + k, "0");
    c.Profile.insert(c.Profile.begin() + k, "0");
  }
  ++columns_;
}

void ConsultationTable::RemoveColumn(int k) {
  for (auto& c : consultations_) {
    c.Weights.erase(c.Weights.begin() + k);
    c.Profile.erase(c.Profile.begin() + k);
  }
  --columns_;
}

void ConsultationTable::MoveColumn(int from, int to) {
  for (auto& c : consultations_) {
    MoveCell(c.Weights, from, to);
    MoveCell(c.Profile, from, to);
  }
}

std::filesystem::path ConsultationsFileName(const std::filesystem::path& currentFile) {
  return CompanionFileName(currentFile, kConsultationsSuffix);
}

namespace {

Status PositionError(const char* what) {
  return Status::Error(Filled(Translated("Vnitřní chyba programu: %1 mimo rozsah konstruktů."), Translated(what)));
}

bool ConsultationsFileMissing(const std::filesystem::path& file) {
  std::error_code error;
  return !std::filesystem::exists(file, error) && !error;
}

}  // namespace

Status InsertConstructIntoConsultations(const std::filesystem::path& file, int k, int constructCount,
                                        FileSystem& fs) {
  if (k < 0 || k >= constructCount) return PositionError(Translatable("pozice nového konstruktu"));
  // The file predates the construct, so it is read one column short; any
  // stray field it held there is dropped like every field beyond the last.
  ConsultationTable table;
  if (auto names = table.LoadConsultations(file, constructCount - 1); !names) return names.status();
  table.InsertColumn(k);
  return table.SaveConsultations(file, fs);
}

Status RewriteConsultationsInListOrder(const std::filesystem::path& file, const ConstructFileOrder& order,
                                       int constructCount, FileSystem& fs) {
  if (order.empty() || ConsultationsFileMissing(file)) return Status::Ok();
  if (static_cast<int>(order.column.size()) != constructCount) return PositionError(Translatable("pořadí konstruktů"));
  ConsultationTable table;
  if (auto names = table.LoadConsultations(file, constructCount, order); !names) return names.status();
  return table.SaveConsultations(file, fs);
}

Status MoveConstructInConsultations(const std::filesystem::path& file, int from, int to, int constructCount,
                                    FileSystem& fs) {
  if (from < 0 || to < 0 || from >= constructCount || to >= constructCount) return PositionError(Translatable("pozice konstruktu"));
  if (from == to || ConsultationsFileMissing(file)) return Status::Ok();
  ConsultationTable table;
  if (auto names = table.LoadConsultations(file, constructCount); !names) return names.status();
  table.MoveColumn(from, to);
  return table.SaveConsultations(file, fs);
}

Status RemoveConstructFromConsultations(const std::filesystem::path& file, int k, int constructCount,
                                        FileSystem& fs) {
  if (k < 0 || k >= constructCount) return PositionError(Translatable("pozice odebraného konstruktu"));
  if (ConsultationsFileMissing(file)) return Status::Ok();
  ConsultationTable table;
  if (auto names = table.LoadConsultations(file, constructCount); !names) return names.status();
  table.RemoveColumn(k);
  return table.SaveConsultations(file, fs);
}

}  // namespace kelo
