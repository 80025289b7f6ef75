// The guide's RTF reader. Properties: reading is deterministic, a document
// read is UTF-8 text without line breaks inside a paragraph, and a failure
// names its line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "RtfReader.h"

namespace {

// Steps from lead byte to lead byte: each lead byte says how many continuation bytes follow, and
// each of those must have 10 as its top two bits.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // 0xC2–0xDF takes one more byte, 0xE0–0xEF two and 0xF0–0xF4 three; any other byte (stray
    // continuation, 0xC0, 0xC1, 0xF5 up) gets 9 as a refusal mark; e.g. C3 A9 gives 1.
    const std::size_t extra = c < 0x80 ? 0 : c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : 9;
    // A sequence must end before the string does, so a character cut off at the end fails.
    if (extra == 9 || i + extra >= s.size()) return false;
    for (std::size_t j = 1; j <= extra; ++j)
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto first = ReadRtf(input);
  // A second reading of the same bytes shows any state carried from one call to the next.
  auto second = ReadRtf(input);
  if (first.ok() != second.ok()) fuzz::PropertyBroken("two readings disagree");
  if (!first) {
    if (first.message() != second.message()) fuzz::PropertyBroken("two readings disagree on the reason");
    // rfind at position 0 tests only for the prefix, so the message must begin with the line word.
    if (first.message().rfind("řádek ", 0) != 0) fuzz::PropertyBroken("a failure without its line", first.message());
    return 0;
  }
  if (first->paragraphs.size() != second->paragraphs.size()) fuzz::PropertyBroken("two readings disagree");
  for (std::size_t p = 0; p < first->paragraphs.size(); ++p) {
    const auto& paragraph = first->paragraphs[p];
    if (paragraph.runs != second->paragraphs[p].runs) fuzz::PropertyBroken("two readings disagree");
    for (const auto& run : paragraph.runs) {
      if (!IsUtf8(run.text)) fuzz::PropertyBroken("a run that is not UTF-8", run.text);
      if (run.text.find('\n') != std::string::npos) fuzz::PropertyBroken("a line break inside a paragraph", run.text);
    }
  }
  return 0;
}
