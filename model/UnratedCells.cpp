/*
 * Writes and reads the side list of cells nobody rated. UnratedCellsBytes walks the grid construct
 * by construct, and ReadUnratedLines relies on that order. The two readers build the same pair of
 * NameIndex tables and feed each line through ReadUnratedLines. ApplyUnratedCells marks the cells
 * that pass HoldsPlainZero, and UnratedCellsProblems turns every other line into one message.
 */
#include "UnratedCells.h"

#include <algorithm>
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
  // The grid is indexed construct first, so k comes before o. A cell already marked unrated also
  // passes, so a line listed twice marks nothing new and reports nothing.
  return !base.IsRated(o, k) || base.Ratings().IsPlainZero(static_cast<std::size_t>(k), static_cast<std::size_t>(o));
}

}  // namespace

Result<std::optional<std::string>> UnratedCellsBytes(const KnowledgeBase& base, const std::filesystem::path& file) {
  // An empty optional, not an empty text, tells the caller to keep no file.
  if (base.UnratedCount() == 0) return std::optional<std::string>();
  std::vector<std::string> lines;
  const RatingGrid& grid = base.Ratings();
  for (int k = 0; k < base.ConstructCount(); ++k) {
    // Rows without holes are skipped whole, so only rows that have holes cost a pass over the
    // objects.
    if (!grid.RowHasUnrated(static_cast<std::size_t>(k))) continue;
    for (int o = 0; o < base.ObjectCount(); ++o)
      if (!base.IsRated(o, k)) lines.push_back(base.K().name(k) + '\t' + base.O().name(o));
  }
  auto bytes = EncodeTextLines(file, lines);
  // An encoding failure is passed on as it is.
  if (!bytes) return bytes.status();
  return std::optional<std::string>(std::move(*bytes));
}

NameIndex::NameIndex(const std::vector<std::string_view>& names) {
  starts_.reserve(names.size() + 1);
  for (const std::string_view name : names) {
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    text_ += name;
  }
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  // The table is a power of two of at least 2n+1 slots, so it is at most half full and every probe
  // meets an empty slot. For 3 names, bit_ceil(7) gives 8 slots and mask 7. For no names there is
  // one empty slot with mask 0.
  mask_ = std::bit_ceil(names.size() * 2 + 1) - 1;
  slots_.assign(mask_ + 1, Slot{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t hash = std::hash<std::string_view>{}(names[i]);
    std::size_t slot = hash & mask_;
    while (slots_[slot].index != 0) slot = (slot + 1) & mask_;
    // The low bits picked the slot, so the slot keeps the bits above 32 to tell names apart.
    slots_[slot] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(i + 1)};
  }
}

int NameIndex::Find(std::string_view name) const {
  const std::size_t hash = std::hash<std::string_view>{}(name);
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t slot = hash & mask_; slots_[slot].index != 0; slot = (slot + 1) & mask_) {
    // A stored hash that differs skips the text comparison. An equal one still compares the text.
    if (slots_[slot].hash != high) continue;
    const std::size_t i = slots_[slot].index - 1;
    if (std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]) == name) return static_cast<int>(i);
  }
  return -1;
}

std::string_view AsListed(std::string_view bytes, std::string& decoded) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return decoded = DecodeCp1250(bytes);
  return bytes;
}

Status UnratedLineWithoutTab(const std::filesystem::path& file, std::size_t line) {
  return Status::Error(AtLine(file, line, Translated("očekáván název konstruktu, tabulátor a název objektu")));
}

int NameIndex::FindFrom(std::string_view name, int from) const {
  // Holes are a small share of a row, so the next one is rarely far on.
  constexpr std::size_t kTried = 64;
  // A negative `from` counts as 0. With from = 10, positions 10 to 73 are tried before hashing.
  const std::size_t count = starts_.size() - 1;
  const std::size_t first = static_cast<std::size_t>(std::max(from, 0));
  for (std::size_t i = first; i < count && i < first + kTried; ++i) {
    const std::size_t length = starts_[i + 1] - starts_[i];
    // Names in a list tend to share their beginnings: the end tells them
    // apart sooner.
    if (length == name.size() && length > 0 && text_[starts_[i] + length - 1] == name.back() &&
        std::string_view(text_).substr(starts_[i], length) == name)
      return static_cast<int>(i);
  }
  // The hashed lookup also finds names that are out of order or missing.
  return Find(name);
}

Status ApplyUnratedCells(LineReader& reader, const std::filesystem::path& file, KnowledgeBase& base) {
  const NameIndex constructs(NamesOf(base.K())), objects(NamesOf(base.O()));
  // Marked as read: on a failure the caller drops the base.
  return ReadUnratedLines(reader, file, constructs, objects, [&](const UnratedLine& line) {
    // Unknown names and rated cells are skipped here without a word.
    if (line.construct >= 0 && line.object >= 0 && HoldsPlainZero(base, line.object, line.construct))
      base.SetUnrated(line.object, line.construct);
  });
}

Result<std::vector<std::string>> UnratedCellsProblems(LineReader& reader, const std::filesystem::path& file,
                                                      const KnowledgeBase& base) {
  const NameIndex constructs(NamesOf(base.K())), objects(NamesOf(base.O()));
  std::vector<std::string> problems;
  auto status = ReadUnratedLines(reader, file, constructs, objects, [&](const UnratedLine& line) {
    // Each line gets only its first fault: an unknown construct hides an unknown object.
    if (line.construct < 0)
      problems.push_back(AtLine(file, line.line, Translated("neznámý konstrukt")));
    else if (line.object < 0)
      problems.push_back(AtLine(file, line.line, Translated("neznámý objekt")));
    else if (!HoldsPlainZero(base, line.object, line.construct))
      problems.push_back(AtLine(file, line.line,
                                Filled(Translated("hodnocení je v souboru báze %1, nezadané má být 0"),
                                       base.ConstructValue(line.object, line.construct))));
  });
  // A read failure replaces the whole problem list.
  if (!status) return status;
  return problems;
}

}  // namespace kelo
