#include "model/NameRule.h"

#include <string>

#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"
#include "foundation/ShownName.h"

namespace kelo {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

// The length of the blank `text` starts with, or 0.
std::size_t BlankAtFront(std::string_view text) {
  if (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) return 1;
  for (const std::string_view space : {kNoBreakSpace, kNarrowNoBreakSpace})
    if (text.substr(0, space.size()) == space) return space.size();
  return 0;
}

std::size_t BlankAtBack(std::string_view text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) return 1;
  for (const std::string_view space : {kNoBreakSpace, kNarrowNoBreakSpace})
    if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) return space.size();
  return 0;
}

}  // namespace

std::string_view TrimmedName(std::string_view name) {
  // UTF-8 lead and continuation bytes are all above 127, so taking whole
  // blanks from the ends never cuts a character.
  while (const std::size_t n = BlankAtFront(name)) name.remove_prefix(n);
  while (const std::size_t n = BlankAtBack(name)) name.remove_suffix(n);
  return name;
}

Status WellFormedName(std::string_view name, std::string_view what, bool mayBeEmpty) {
  if (name.empty()) return mayBeEmpty ? Status::Ok() : Status::Error(Filled(Translated("%1 je prázdný"), what));
  if (TrimmedName(name).size() != name.size())
    return Status::Error(Filled(Translated("%1 „%2“ má mezery na začátku nebo na konci"), what, EchoedText(name)));
  return Status::Ok();
}

}  // namespace kelo
