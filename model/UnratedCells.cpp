#include "UnratedCells.h"

#include <bit>
#include <functional>

#include "BaseFileNames.h"
#include "foundation/Cp1250.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {
namespace {

// A cell the grid file holds as a plain "0": only such a cell can be one
// nobody rated.
bool HoldsPlainZero(const KnowledgeBase& base, int o, int k) {
  return !base.IsRated(o, k) || base.Ratings().IsPlainZero(static_cast<std::size_t>(k), static_cast<std::size_t>(o));
}

// A name's text as the lists hold it: most names are plain ASCII, the same
// bytes in both encodings, and need no copy.
std::string_view AsListed(std::string_view bytes, std::string& decoded) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return decoded = DecodeCp1250(bytes);
  return bytes;
}

}  // namespace

Result<std::optional<std::string>> UnratedCellsBytes(const KnowledgeBase& base, const std::filesystem::path& file) {
  if (base.UnratedCount() == 0) return std::optional<std::string>();
  std::vector<std::string> lines;
  const RatingGrid& grid = base.Ratings();
  for (int k = 0; k < base.ConstructCount(); ++k) {
    if (!grid.RowHasUnrated(static_cast<std::size_t>(k))) continue;
    for (int o = 0; o < base.ObjectCount(); ++o)
      if (!base.IsRated(o, k)) lines.push_back(base.K().name(k) + '\t' + base.O().name(o));
  }
  auto bytes = EncodeTextLines(file, lines);
  if (!bytes) return bytes.status();
  return std::optional<std::string>(std::move(*bytes));
}

NameIndex::NameIndex(std::vector<std::string_view> names) : names_(std::move(names)) {
  mask_ = std::bit_ceil(names_.size() * 2 + 1) - 1;
  slots_.assign(mask_ + 1, 0);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    std::size_t slot = std::hash<std::string_view>{}(names_[i]) & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = i + 1;
  }
}

int NameIndex::Find(std::string_view name) const {
  for (std::size_t slot = std::hash<std::string_view>{}(name) & mask_; slots_[slot] != 0; slot = (slot + 1) & mask_)
    if (names_[slots_[slot] - 1] == name) return static_cast<int>(slots_[slot] - 1);
  return -1;
}

Status ReadUnratedLines(LineReader& reader, const std::filesystem::path& file, const NameIndex& constructs,
                        const NameIndex& objects, const std::function<void(const UnratedLine&)>& take) {
  std::string_view line;
  // Lines run construct by construct: its name is looked up once a run.
  std::string lastConstruct, decoded;
  int construct = -1;
  while (reader.Next(line)) {
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
      return Status::Error(AtLine(file, reader.LineNumber(),
                                  Translated("očekáván název konstruktu, tabulátor a název objektu")));
    const std::string_view constructBytes = line.substr(0, tab);
    if (construct < 0 || constructBytes != lastConstruct) {
      lastConstruct = constructBytes;
      construct = constructs.Find(AsListed(constructBytes, decoded));
      if (construct < 0) lastConstruct.clear();
    }
    take({reader.LineNumber(), construct, objects.Find(AsListed(line.substr(tab + 1), decoded))});
  }
  return reader.status();
}

Status ApplyUnratedCells(LineReader& reader, const std::filesystem::path& file, KnowledgeBase& base) {
  const NameIndex constructs(NamesOf(base.K())), objects(NamesOf(base.O()));
  std::vector<std::pair<int, int>> cells;
  auto status = ReadUnratedLines(reader, file, constructs, objects, [&](const UnratedLine& line) {
    if (line.construct >= 0 && line.object >= 0 && HoldsPlainZero(base, line.object, line.construct))
      cells.emplace_back(line.object, line.construct);
  });
  if (!status) return status;
  for (const auto& [o, k] : cells) base.SetUnrated(o, k);
  return Status::Ok();
}

Result<std::vector<std::string>> UnratedCellsProblems(LineReader& reader, const std::filesystem::path& file,
                                                      const KnowledgeBase& base) {
  const NameIndex constructs(NamesOf(base.K())), objects(NamesOf(base.O()));
  std::vector<std::string> problems;
  auto status = ReadUnratedLines(reader, file, constructs, objects, [&](const UnratedLine& line) {
    if (line.construct < 0)
      problems.push_back(AtLine(file, line.line, Translated("neznámý konstrukt")));
    else if (line.object < 0)
      problems.push_back(AtLine(file, line.line, Translated("neznámý objekt")));
    else if (!HoldsPlainZero(base, line.object, line.construct))
      problems.push_back(AtLine(file, line.line,
                                Filled(Translated("hodnocení je v souboru báze %1, nezadané má být 0"),
                                       base.ConstructValue(line.object, line.construct))));
  });
  if (!status) return status;
  return problems;
}

}  // namespace kelo
