/*
 * Cuts UTF-8 text by characters or by bytes without splitting a multibyte character.
 */
#include "ShownName.h"

namespace kelo {

std::string FirstCharacters(std::string_view utf8, int count) {
  std::size_t end = 0;
  for (int taken = 0; end < utf8.size() && taken < count; ++taken) {
    // Each count steps past one lead byte, so FirstCharacters("čas", 2) gives "ča", three bytes.
    ++end;
    // Continuation bytes belong to the character just begun.
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(utf8.substr(0, end));
}

std::string EchoedText(std::string_view utf8) {
  constexpr std::size_t kLongest = 40;
  if (utf8.size() <= kLongest) return std::string(utf8);
  // Backs off from byte 40 to a lead byte, so the kept part may be shorter.
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return std::string(utf8.substr(0, cut)) + "…";
}

}  // namespace kelo
