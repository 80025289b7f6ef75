#include "model/NameRule.h"

#include <cstdio>
#include <string>

#include "foundation/Cp1250.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/ShownName.h"
#include "foundation/TextFile.h"

namespace kelo {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The length of the blank `text` starts with, or 0.
std::size_t BlankAtFront(std::string_view text) {
  if (!text.empty() && IsBlankByte(text.front())) return 1;
  for (const std::string_view space : {kNoBreakSpace, kNarrowNoBreakSpace})
    if (text.substr(0, space.size()) == space) return space.size();
  return 0;
}

std::size_t BlankAtBack(std::string_view text) {
  if (!text.empty() && IsBlankByte(text.back())) return 1;
  for (const std::string_view space : {kNoBreakSpace, kNarrowNoBreakSpace})
    if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) return space.size();
  return 0;
}

std::string CodePoint(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string_view TrimmedName(std::string_view name) {
  // UTF-8 lead and continuation bytes are all above 127, so taking whole
  // blanks from the ends never cuts a character.
  while (const std::size_t n = BlankAtFront(name)) name.remove_prefix(n);
  while (const std::size_t n = BlankAtBack(name)) name.remove_suffix(n);
  return name;
}

std::string QuotedName(std::string_view name) {
  std::string shown = EchoedText(name);
  std::string out;
  out.reserve(shown.size());
  for (const char c : shown) {
    if (IsControl(c)) out += "\xEF\xBF\xBD";
    else out += c;
  }
  return out;
}

Status StorableName(std::string_view name, std::string_view what) {
  for (const char c : name)
    if (IsControl(c))
      return Status::Error(Filled(Translated("%1 „%2“ obsahuje řídicí znak %3"), what, QuotedName(name),
                                  CodePoint(static_cast<unsigned char>(c))));
  auto encoded = EncodeCp1250(name);
  if (!encoded) return Status::Error(Filled(Translated("%1 „%2“: %3"), what, QuotedName(name), encoded.message()));
  // Bytes such as those of "Ä›" read as UTF-8 text once in a file: `check`
  // would report the base, and a reader of UTF-8 would see another name.
  if (LooksLikeUtf8(*encoded))
    return Status::Error(Filled(Translated("%1 „%2“ by se v souboru ve Windows-1250 četl jako text v UTF-8"), what,
                                QuotedName(name)));
  return Status::Ok();
}

Status WellFormedName(std::string_view name, std::string_view what, bool mayBeEmpty) {
  if (name.empty()) return mayBeEmpty ? Status::Ok() : Status::Error(Filled(Translated("%1 je prázdný"), what));
  if (auto storable = StorableName(name, what); !storable) return storable;
  if (TrimmedName(name).size() != name.size())
    return Status::Error(Filled(Translated("%1 „%2“ má mezery na začátku nebo na konci"), what, QuotedName(name)));
  return Status::Ok();
}

}  // namespace kelo
