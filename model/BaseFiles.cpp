#include "BaseFiles.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "BaseLock.h"
#include "GridLines.h"
#include "RatingRows.h"
#include "UnratedCells.h"
#include "foundation/Cp1250.h"
#include "foundation/CzechCollation.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/TextFile.h"
#include "foundation/WorkBeside.h"

namespace kelo {
namespace {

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
    const RatingGrid& ratings = base.Ratings();
    for (std::size_t o = 0; o < ratings.columns(); ++o) {
      bytes += '\t';
      ratings.appendText(bytes, static_cast<std::size_t>(k), o);
    }
    bytes += "\r\n";
  }
  return bytes;
}

// Finishes or undoes a save of the base that a kill stopped, and clears what
// killed saves left beside it; waits for a save running in another program.
Status RecoverBase(const std::filesystem::path& gridFile, FileSystem& fs) {
  if (!SaveWasInterrupted(gridFile, FilesOfBase(gridFile))) return Status::Ok();
  BaseLock lock(gridFile, BaseLock::Kind::kExclusive);
  return RecoverInterruptedSave(gridFile, FilesOfBase(gridFile), fs);
}

// The grid file's bytes and its object-name file's, ready for a save.
Status AddGridFiles(const KnowledgeBase& base, const std::filesystem::path& gridFile, std::vector<FileContent>& files) {
  if (gridFile.empty()) return Status::Error(CannotCreateMessage(
        gridFile, Translated("báze ještě nebyla uložena, uložte ji příkazem Soubor, Uložit")));
  if (IsItsOwnCompanion(gridFile))
    return Status::Error(CannotCreateMessage(
        gridFile,
        Translated("soubor báze nesmí mít příponu .O, .imp, .kon ani .nz: tak se jmenují soubory, které k němu patří")));
  auto grid = GridBytes(base, gridFile);
  if (!grid) return grid.status();
  const auto objectFile = CompanionFileName(gridFile, kObjectNamesSuffix);
  std::vector<std::string> names;
  names.reserve(base.O().size());
  for (int o = 0; o < base.O().size(); ++o) names.push_back(base.O().name(o));
  auto objects = EncodeTextLines(objectFile, names);
  if (!objects) return objects.status();
  const auto unratedFile = CompanionFileName(gridFile, kUnratedSuffix);
  auto unrated = UnratedCellsBytes(base, unratedFile);
  if (!unrated) return unrated.status();
  // Moved in one by one: a braced list would copy the whole grid once more.
  files.push_back({gridFile, std::move(*grid)});
  files.push_back(CompanionContent(objectFile, std::move(*objects)));
  // A base every cell of which is rated keeps no list of unrated ones.
  if (*unrated)
    files.push_back(CompanionContent(unratedFile, std::move(**unrated)));
  else
    files.push_back({unratedFile, {}, true});
  return Status::Ok();
}

Status WriteBase(const KnowledgeBase& base, const std::filesystem::path& gridFile, bool anew, FileSystem& fs) {
  std::vector<FileContent> companions;
  if (anew)
    for (std::string_view suffix : {kImplicationsSuffix, kConsultationsSuffix})
      companions.push_back({CompanionFileName(gridFile, suffix), {}, true});
  return SaveBaseFiles(gridFile, &base, std::move(companions), fs);
}

}  // namespace

Status SaveBaseFiles(const std::filesystem::path& gridFile, const KnowledgeBase* base, std::vector<FileContent> companions,
                     FileSystem& fs) {
  std::vector<FileContent> files;
  files.reserve(companions.size() + 2);
  if (base)
    if (auto status = AddGridFiles(*base, gridFile, files); !status) return status;
  for (auto& file : companions) files.push_back(std::move(file));
  if (files.empty()) return Status::Ok();
  BaseLock lock(gridFile, BaseLock::Kind::kExclusive);
  if (auto status = RecoverInterruptedSave(gridFile, FilesOfBase(gridFile), fs); !status) return status;
  return WriteFilesAtomically(files, fs, gridFile);
}

BaseReadLock::BaseReadLock(const std::filesystem::path& gridFile) : status_(Status::Ok()) {
  // A save killed between the recovery and the lock would leave its files
  // mixed, and the loads under this lock could not recover them: the
  // recovery waits for the exclusive lock this one would hold.
  for (int attempt = 0; attempt < 100; ++attempt) {
    status_ = RecoverBase(gridFile, RealFileSystem());
    if (!status_) return;
    lock_ = std::make_unique<BaseLock>(gridFile, BaseLock::Kind::kShared);
    if (!SaveWasInterrupted(gridFile, FilesOfBase(gridFile))) return;
    lock_.reset();
  }
}

Status SaveBase(const KnowledgeBase& base, const std::filesystem::path& gridFile, FileSystem& fs) {
  return WriteBase(base, gridFile, false, fs);
}

Status SaveBaseAnew(const KnowledgeBase& base, const std::filesystem::path& gridFile, FileSystem& fs) {
  return WriteBase(base, gridFile, true, fs);
}

Result<ConstructLine> LoadConstructs(const std::filesystem::path& gridFile, std::size_t lineNumber,
                                     std::string_view line, std::size_t n) {
  auto fields = SplitAtTabs(line);
  if (fields.size() != n + 2) {
    const auto found = fields.size() < 2 ? 0 : fields.size() - 2;
    std::string message = fields.size() < 2
                              ? std::string(Translated("chybí opačná vlastnost konstruktu"))
                              : Filled(TranslatedCount("očekáváno hodnocení %1 objektu, řádek jich má %2",
                                                       "očekáváno hodnocení %1 objektů, řádek jich má %2", n),
                                       n, found);
    return Status::Error(AtLine(gridFile, lineNumber, message));
  }
  ConstructLine parsed{fields[0], fields[1], {}};
  parsed.values.assign(fields.begin() + 2, fields.end());
  return parsed;
}

namespace {

using grid_lines::GridPart;
using grid_lines::GridRow;
using grid_lines::PlainRow;

// Below this many objects their names are sorted on the reading thread, and
// below this size a grid file is read by one reader: a second thread would
// cost more than it saves.
constexpr std::size_t kObjectsSortedAside = 512;
constexpr std::uint64_t kGridBytesReadInTwo = std::uint64_t{2} << 20;

// How ReadGrid keeps what it reads: the objects in a sorted list, the
// ratings in the base's one grid, a row per construct, texts kept as read
// (for a knowledge base)...
struct KeptInGrid {
  SortedList<TObjekt>& objects;
  RatingGrid& grid;
  std::uint64_t fileBytes;

  using Kept = RatingGrid;
  Kept NewPart(std::size_t n) {
    RatingGrid part;
    // Every rating takes at least two bytes of the file (itself and a TAB),
    // so this is room for every row of the file: the second half's rows are
    // joined to the first's without moving them. Room reserved is only
    // address space until a row is written.
    // A small file, read whole by one reader, grows its rows instead: a
    // large reservation would cost a mapping more than it saves.
    const bool inTwo = fileBytes >= kGridBytesReadInTwo;
    part.StartFilling(n, n == 0 || !inTwo ? 0 : static_cast<std::size_t>(fileBytes / (2 * n)) + 1);
    part.LimitAside(kAsideBudget);
    return part;
  }
  GridRow Begin(Kept& part, TKonstrukt&, std::size_t) { return GridRow(part); }
  void Accept(Kept& part) { part.Commit(); }
  void Join(Kept& first, Kept&& later) { first.Append(std::move(later)); }
  void Keep(Kept&& kept) {
    grid = std::move(kept);
    grid.DropUncommitted();
  }

  std::vector<std::size_t> SortObjects(std::vector<std::string> names) {
    const std::size_t n = names.size();
    return objects.AssignUnsorted(std::move(names), std::vector<TObjekt>(n));
  }
  void ReorderColumns(std::vector<TKonstrukt>&, const std::vector<std::size_t>& order) { grid.ReorderColumns(order); }
  void ReorderRows(const std::vector<std::size_t>& order) {
    bool inOrder = true;
    for (std::size_t p = 0; p < order.size() && inOrder; ++p) inOrder = order[p] == p;
    if (!inOrder) grid.ReorderRows(order);
  }

  // Texts kept as read are rare (a hand-edited file): each half of the file
  // may keep a few million, so their vectors, growing, stay well within the
  // budget.
  static constexpr std::size_t kAsideBudget = kMemoryBudgetBytes / 8;
};

// ... or the objects' names alone and the ratings as values in rows (for
// scoring).
struct KeptInRows {
  std::vector<std::string>& objects;
  RatingRows& rows;

  using Kept = RatingRows;
  Kept NewPart(std::size_t n) {
    RatingRows part(n);
    part.LimitAside(KeptInGrid::kAsideBudget);
    return part;
  }
  PlainRow Begin(Kept& partRows, TKonstrukt&, std::size_t) { return PlainRow(partRows); }
  void Accept(Kept& partRows) { partRows.Commit(); }
  void Join(Kept& first, Kept&& later) { first.Append(std::move(later)); }
  void Keep(Kept&& kept) { rows = std::move(kept); }

  std::vector<std::size_t> SortObjects(std::vector<std::string> names) {
    std::vector<std::size_t> order = NameOrder(names);
    objects.resize(names.size());
    for (std::size_t p = 0; p < order.size(); ++p) objects[p] = std::move(names[order[p]]);
    return order;
  }
  void ReorderColumns(std::vector<TKonstrukt>&, const std::vector<std::size_t>& order) { rows.ReorderColumns(order); }
  void ReorderRows(const std::vector<std::size_t>& order) { rows.ReorderRows(order); }
};

// A reader of the second half of a large grid file, from the first line that
// begins there; `first` then stops before that line. Nothing for a small
// file or one whose second half begins no line.
std::optional<LineReader> SecondHalfReader(LineReader& first) {
  if (first.FileSize() < kGridBytesReadInTwo) return std::nullopt;
  const auto start = first.LineStartAfter(first.FileSize() / 2);
  if (!start) return std::nullopt;
  auto second = first.Share();
  if (!second) return std::nullopt;
  second->StartAt(*start);
  first.StopAt(*start);
  return std::move(*second);
}

// What an object costs beyond its name: its list item, its keys and its
// vectors; each byte of a name is held about four times (decoded, folded,
// its order key, the list's copy).
constexpr std::size_t kBytesPerObject = 256;
constexpr std::size_t kCopiesOfAName = 4;

Result<std::vector<std::string>> ReadObjectNames(LineReader& reader, const std::filesystem::path& file) {
  // A large file is first only counted, so one that would not fit is refused
  // before its names take any room.
  constexpr std::uint64_t kCountedFirstFrom = std::uint64_t{1} << 20;
  if (reader.FileSize() >= kCountedFirstFrom) {
    auto counter = reader.Share();
    if (!counter) return counter.status();
    std::string_view line;
    std::size_t needed = 0, count = 0, longest = 0, longestLine = 0;
    while (counter->Next(line)) {
      needed += kBytesPerObject + kCopiesOfAName * 2 * line.size();
      ++count;
      if (line.size() > longest) {
        longest = line.size();
        longestLine = counter->LineNumber();
      }
    }
    if (needed > kMemoryBudgetBytes && count * kBytesPerObject <= kMemoryBudgetBytes / 2)
      return Status::Error(TooLargeMessage(
          file, Filled(Translated("příliš dlouhé názvy objektů (nejdelší je na řádku %1, %2 bajtů)"), longestLine,
                       longest)));
    if (needed > kMemoryBudgetBytes)
      return Status::Error(
          TooLargeMessage(file, Filled(Translated("příliš mnoho nebo příliš dlouhé názvy objektů (%1)"), count)));
  }
  std::vector<std::string> names;
  std::string_view line;
  std::size_t needed = 0;
  while (reader.Next(line)) {
    // Checked again: the file may have grown since it was counted.
    needed += kBytesPerObject + kCopiesOfAName * 2 * line.size();
    if (needed > kMemoryBudgetBytes)
      return Status::Error(TooLargeMessage(
          file, Filled(Translated("příliš mnoho nebo příliš dlouhé názvy objektů (%1 a další)"), names.size())));
    names.push_back(DecodeCp1250(line));
  }
  return names;
}

// What a construct costs beyond its ratings and its texts: its list item,
// keys and record.
constexpr std::size_t kBytesPerConstruct = 256;

// Refuses, before anything of it is kept, a grid file of `n` objects whose
// reading would need more than the memory budget: a byte per rating and each
// line's names and record. A file small enough for the worst case is not
// counted at all.
Status GridFits(const LineReader& reader, std::size_t n, const std::filesystem::path& file) {
  const std::uint64_t bytes = reader.FileSize();
  // A line takes at least its name's TAB and line end, and a TAB and a
  // digit per rating.
  const std::uint64_t mostLines = bytes / (2 * n + 2) + 1;
  const auto need = [&](std::uint64_t lines) {
    const std::uint64_t ratingBytes = std::min<std::uint64_t>(bytes, lines * 2 * n);
    return lines * (kBytesPerConstruct + n) + kCopiesOfAName * 2 * (bytes - ratingBytes);
  };
  if (need(mostLines) <= kMemoryBudgetBytes) return Status::Ok();
  // Only a line of n ratings is kept: one without their TABs is a problem
  // counted, not kept, and costs nothing.
  auto counter = reader.Share();
  if (!counter) return counter.status();
  std::string_view line;
  std::uint64_t lines = 0, nameBytes = 0, longest = 0;
  std::size_t longestLine = 0;
  while (counter->Next(line)) {
    std::size_t tabs = 0;
    for (const char* p = line.data(); tabs <= n; ++tabs, ++p) {
      p = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(line.data() + line.size() - p)));
      if (!p) break;
    }
    if (tabs <= n) continue;
    ++lines;
    nameBytes += line.size() - std::min<std::uint64_t>(line.size(), 2 * n);
    if (line.size() > longest) {
      longest = line.size();
      longestLine = counter->LineNumber();
    }
  }
  if (!counter->status()) return counter->status();
  const auto kept = [&](std::uint64_t count) { return count * (kBytesPerConstruct + n) + kCopiesOfAName * 2 * nameBytes; };
  if (kept(lines) <= kMemoryBudgetBytes) return Status::Ok();
  // Few lines, long texts: the message points at the longest line rather
  // than blaming a count of one.
  if (lines * (kBytesPerConstruct + n) <= kMemoryBudgetBytes / 2)
    return Status::Error(TooLargeMessage(
        file, Filled(Translated("příliš dlouhé texty v řádcích (nejdelší je řádek %1, %2 bajtů)"), longestLine, longest)));
  return Status::Error(TooLargeMessage(
      file, Filled(Translated("příliš mnoho konstruktů nebo hodnocení (%1 konstruktů × %2 objektů)"), lines, n)));
}

// Reads the object-name file and the grid file: the constructs into their
// sorted list, the objects (sorted) and the ratings (by sorted object
// position) where `store` keeps them. On failure all are unspecified.
// `open` gives a reader of a file by its name: of the file itself, or of its
// bytes in memory.
template <typename Store, typename Open>
Status ReadGrid(const std::filesystem::path& gridFile, std::size_t maxReported, SortedList<TKonstrukt>& constructsOut,
                ConstructFileOrder& fileOrderOut, Store store, Open open) {
  const auto objectFile = CompanionFileName(gridFile, kObjectNamesSuffix);
  auto objectReader = open(objectFile);
  if (!objectReader) return objectReader.status();
  auto read = ReadObjectNames(*objectReader, objectFile);
  if (!objectReader->status()) return objectReader->status();
  if (!read) return read.status();
  std::vector<std::string> names = std::move(*read);
  auto reader = open(gridFile);
  if (!reader) return reader.status();
  const std::size_t n = names.size();
  if (auto status = GridFits(*reader, n, gridFile); !status) return status;
  if constexpr (requires { store.fileBytes; }) store.fileBytes = reader->FileSize();

  // Sorted once, whatever the order of the lines; the columns follow. The
  // names are sorted, and the second half of a large file is read, beside
  // the reading of the first.
  std::vector<std::size_t> order;
  GridPart<typename Store::Kept> first(store.NewPart(n), maxReported), second(store.NewPart(n), maxReported);
  std::optional<LineReader> secondReader = SecondHalfReader(*reader);
  WorkBeside sorter, secondReading;
  const auto sortObjects = [&] { order = store.SortObjects(std::move(names)); };
  if (n >= kObjectsSortedAside)
    sorter.Start(sortObjects);
  else
    sortObjects();
  if (secondReader) secondReading.Start([&] { grid_lines::ReadGridPart(*secondReader, n, store, second); });
  grid_lines::ReadGridPart(*reader, n, store, first);
  sorter.Finish();
  secondReading.Finish();
  if (secondReader) grid_lines::JoinGridParts(first, std::move(second), store);

  if (!first.readStatus) return first.readStatus;
  if (!first.problems.empty()) return first.problems.ToStatus(gridFile);
  if constexpr (requires { first.kept.Overflowed(); })
    if (first.kept.Overflowed())
      return Status::Error(TooLargeMessage(gridFile, Translated("příliš mnoho hodnocení zapsaných jinak než prostým číslem")));
  store.Keep(std::move(first.kept));
  bool inOrder = true;
  for (std::size_t p = 0; p < n && inOrder; ++p) inOrder = order[p] == p;
  if (!inOrder) store.ReorderColumns(first.constructs, order);
  const auto origins = constructsOut.AssignUnsorted(std::move(first.names), std::move(first.constructs));
  store.ReorderRows(origins);
  fileOrderOut = ConstructFileOrder::FromOrigins(origins);
  return Status::Ok();
}

// The reading threads' failures (memory the system would not give, above
// all) come back as the message: nothing a file holds may end the program.
template <typename Read>
Status Guarded(const std::filesystem::path& gridFile, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    return Status::Error(TooLargeMessage(gridFile, Translated("paměť nestačila")));
  } catch (const std::exception& e) {
    return Status::Error(gridFile.string() + ": " + e.what());
  }
}

Result<LineReader> OpenFile(const std::filesystem::path& file) { return LineReader::Open(file); }

}  // namespace

struct BaseFileReading {
  // Reads the base whole into `into`, which is left as it was on failure.
  // `openUnrated` gives a reader of the unrated cells' file, or nothing when
  // there is none.
  template <typename Open, typename OpenUnrated>
  static Status Read(const std::filesystem::path& gridFile, KnowledgeBase& into, std::size_t maxReported, Open open,
                     OpenUnrated openUnrated) {
    KnowledgeBase base;
    if (auto status = Guarded(gridFile, [&] {
          return ReadGrid(gridFile, maxReported, base.k_, base.fileOrder_, KeptInGrid{base.o_, *base.grid_, 0}, open);
        });
        !status)
      return status;
    base.Rebind();
    const auto unratedFile = CompanionFileName(gridFile, kUnratedSuffix);
    if (auto unrated = openUnrated(unratedFile)) {
      if (!*unrated) return unrated->status();
      if (auto status = ApplyUnratedCells(**unrated, unratedFile, base); !status) return status;
    }
    into = std::move(base);
    return Status::Ok();
  }
};

namespace {

std::optional<Result<LineReader>> OpenUnratedFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::nullopt;
  return LineReader::Open(file);
}

// The scoring grid's rows keep the unrated cells the file lists.
Status ApplyUnratedCells(const std::filesystem::path& gridFile, ConstructGrid& grid) {
  const auto file = CompanionFileName(gridFile, kUnratedSuffix);
  auto reader = OpenUnratedFile(file);
  if (!reader) return Status::Ok();
  if (!*reader) return reader->status();
  std::vector<std::string_view> objects(grid.objects.begin(), grid.objects.end());
  const NameIndex constructIndex(NamesOf(grid.constructs)), objectIndex(std::move(objects));
  return ReadUnratedLines(**reader, file, constructIndex, objectIndex, [&](const UnratedLine& line) {
    if (line.construct >= 0 && line.object >= 0)
      grid.ratings.SetUnrated(static_cast<std::size_t>(line.construct), static_cast<std::size_t>(line.object));
  });
}

}  // namespace

Status LoadConstructGrid(const std::filesystem::path& gridFile, ConstructGrid& into, std::size_t maxReported) {
  if (auto status = RecoverBase(gridFile, RealFileSystem()); !status) return status;
  BaseLock lock(gridFile, BaseLock::Kind::kShared);
  ConstructGrid grid;
  if (auto status = Guarded(gridFile, [&] {
        return ReadGrid(gridFile, maxReported, grid.constructs, grid.fileOrder, KeptInRows{grid.objects, grid.ratings},
                        OpenFile);
      });
      !status)
    return status;
  if (auto status = ApplyUnratedCells(gridFile, grid); !status) return status;
  into = std::move(grid);
  return Status::Ok();
}

Status LoadBase(const std::filesystem::path& gridFile, KnowledgeBase& into, std::size_t maxReported) {
  if (auto status = RecoverBase(gridFile, RealFileSystem()); !status) return status;
  BaseLock lock(gridFile, BaseLock::Kind::kShared);
  return BaseFileReading::Read(gridFile, into, maxReported, OpenFile, OpenUnratedFile);
}

Status LoadBaseFromBytes(const BaseBytes& files, KnowledgeBase& into, std::size_t maxReported) {
  const auto open = [&](const std::filesystem::path& file) -> Result<LineReader> {
    if (file == files.gridFile) return LineReader::FromBytes(files.grid, file);
    if (files.objectNames) return LineReader::FromBytes(*files.objectNames, file);
    return CannotOpenFile(file, std::strerror(ENOENT));
  };
  const auto openUnrated = [&](const std::filesystem::path& file) -> std::optional<Result<LineReader>> {
    if (!files.unrated) return std::nullopt;
    return LineReader::FromBytes(*files.unrated, file);
  };
  return BaseFileReading::Read(files.gridFile, into, maxReported, open, openUnrated);
}

Result<BaseBytes> BaseToBytes(const KnowledgeBase& base, const std::filesystem::path& gridFile) {
  std::vector<FileContent> files;
  if (auto status = AddGridFiles(base, gridFile, files); !status) return status;
  BaseBytes bytes{gridFile, std::move(files[0].bytes), std::move(files[1].bytes), std::nullopt};
  if (!files[2].remove) bytes.unrated = std::move(files[2].bytes);
  return bytes;
}

}  // namespace kelo
