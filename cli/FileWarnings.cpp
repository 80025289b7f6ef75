/*
 * Holds the checks behind kelo-cli check that find what lets a base's text files load yet
 * misbehave. Every finding goes through CheckProblems::Add, which splits a message into lines,
 * counts each non-empty one and keeps only the first maxHeld for Print. CheckTextForm scans one
 * file's lines for encoding marks and NUL bytes. CheckObjectNames and CheckConstructNames collect
 * names with their line numbers and pass them to CheckEqualNames, which sorts case-folded copies
 * to find duplicates. RefusedWhole tells the caller from the loader's message when a file's names
 * should not be read at all.
 */
#include "cli/FileWarnings.h"

#include <algorithm>
#include <numeric>

#include "foundation/Cp1250.h"
#include "foundation/CzechCollation.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/TextFile.h"

namespace kelo {

void CheckProblems::Add(const std::string& message) {
  std::size_t start = 0;
  // "<=" also visits the text after the last newline; for "a\n…b", "a" is counted and "…b" is held
  // but not counted.
  while (start <= message.size()) {
    auto end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    const std::string_view line = std::string_view(message).substr(start, end - start);
    // Lines beginning with "…" are held beyond the limit and never counted.
    if (line.rfind("…", 0) == 0) {
      // A reader's own count of what it left out: kept, it is not a problem.
      held_.emplace_back(line);
    } else if (!line.empty()) {
      // Past the limit a problem is still counted, so Print can tell how many were left out.
      if (shown_ < maxHeld_) {
        held_.emplace_back(line);
        ++shown_;
      }
      ++count_;
    }
    start = end + 1;
  }
}

void CheckProblems::Print(std::ostream& err) const {
  for (const auto& problem : held_) err << problem << '\n';
  // With 1500 problems and the default limit, 1000 lines print, then "(1000 of 1500)".
  if (count_ > shown_) err << Filled(Translated("… a další problémy (vypsáno %1 z %2)"), shown_, count_) << '\n';
}

void CheckTextForm(const std::filesystem::path& file, CheckProblems& problems) {
  auto reader = LineReader::Open(file);
  if (!reader) return;  // reported by the reader that needs the file
  std::string_view line;
  std::size_t utf8Lines = 0, firstUtf8Line = 0;
  while (reader->Next(line)) {
    // The byte-order mark is stripped from the first line so it is not taken as UTF-8 text; it is
    // reported on its own below.
    if (reader->LineNumber() == 1 && reader->StartsWithUtf8Bom()) line.remove_prefix(3);
    // The post-increment is zero only on the first UTF-8 line, which becomes the line reported.
    if (LooksLikeUtf8(line) && utf8Lines++ == 0) firstUtf8Line = reader->LineNumber();
  }
  if (reader->StartsWithUtf8Bom())
    problems.Add(AtLine(file, 1, Translated("soubor začíná značkou UTF-8 (BOM); soubory KELO jsou ve Windows-1250")));
  if (utf8Lines > 0)
    problems.Add(AtLine(file, firstUtf8Line,
                        Filled(Translated("text v kódování UTF-8 místo Windows-1250 (řádků: %1); písmena s "
                                          "diakritikou se přečtou zkomolená"),
                               utf8Lines)));
  // Only the first NUL byte is reported, with its byte offset and line.
  if (const auto nul = reader->NulOffset())
    problems.Add(AtLine(file, reader->NulLine(),
                        Filled(Translated("znak NUL na bajtu %1 ukončí čtení, zbytek souboru se nepřečte"), *nul)));
}

namespace {

// Reports every name (raw Windows-1250 bytes with its line, from 1) equal to
// an earlier one without regard to letter case. Empty names are reported on
// their own and not held: a file of millions of blank lines holds nothing.
using NumberedNames = std::vector<std::pair<std::size_t, std::string>>;
void CheckEqualNames(const std::filesystem::path& file, const NumberedNames& raw, const char* sameName,
                     CheckProblems& problems) {
  std::vector<std::string> folded;
  folded.reserve(raw.size());
  // Names are decoded from Windows-1250 before folding, so that accented letters match regardless
  // of their case.
  for (const auto& [line, name] : raw) folded.push_back(CaseFold(DecodeCp1250(name)));
  std::vector<std::size_t> order(folded.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
  std::size_t first = order.empty() ? 0 : order[0];
  for (std::size_t i = 1; i < order.size(); ++i) {
    const auto second = order[i];
    if (folded[order[i - 1]] != folded[second]) first = second;
    // `first` equals `second` at the start of each run of equal names, which is not reported;
    // empty names are skipped.
    if (first == second || folded[second].empty()) continue;
    problems.Add(AtLine(file, raw[second].first,
                        Filled(Translated(sameName), EchoForMessage(raw[second].second), raw[first].first)));
  }
}

}  // namespace

bool RefusedWhole(const std::string& loadMessage, const std::filesystem::path& file) {
  // Only the first line of the load message is compared.
  const std::string_view first = std::string_view(loadMessage).substr(0, loadMessage.find('\n'));
  // Builds this file's too-large message with an empty detail and keeps its text from the ';'
  // onwards. A message that starts with "FILE: " and has that ending matches whatever size it
  // quotes.
  const std::string tooLarge = TooLargeMessage(file, "");
  const std::string_view ending = std::string_view(tooLarge).substr(tooLarge.find(';'));
  if (first.starts_with(file.string() + ": ") && first.ends_with(ending)) return true;
  // The loader's open failure, alone or followed by a reason in parentheses.
  const std::string cannotOpen = "Cannot open file " + file.string();
  return first == cannotOpen || first.starts_with(cannotOpen + " (");
}

void CheckObjectNames(const std::filesystem::path& objectFile, CheckProblems& problems) {
  auto reader = LineReader::Open(objectFile);
  if (!reader) return;
  NumberedNames raw;
  std::string_view line;
  while (reader->Next(line)) {
    // Empty names are reported here and left out of the duplicate check.
    if (line.empty())
      problems.Add(AtLine(objectFile, reader->LineNumber(), Translated("prázdný název objektu")));
    else
      raw.emplace_back(reader->LineNumber(), line);
  }
  CheckEqualNames(objectFile, raw,
                  Translatable("objekt „%1“ se bez ohledu na velikost písmen jmenuje stejně jako na řádku %2"),
                  problems);
}

void CheckConstructNames(const std::filesystem::path& gridFile, CheckProblems& problems) {
  auto reader = LineReader::Open(gridFile);
  if (!reader) return;
  NumberedNames raw;
  std::string_view line;
  while (reader->Next(line))
    if (const auto name = line.substr(0, line.find('\t')); !name.empty()) raw.emplace_back(reader->LineNumber(), name);
  CheckEqualNames(gridFile, raw,
                  Translatable("konstrukt „%1“ se bez ohledu na velikost písmen jmenuje stejně jako na řádku %2"),
                  problems);
}

}  // namespace kelo
