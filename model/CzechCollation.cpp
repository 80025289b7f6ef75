#include "CzechCollation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace kelo {
namespace {

struct OpenedCollator {
  std::unique_ptr<icu::Collator> collator;
  std::string problem;  // empty when the Czech collation was opened
};

// Without Czech collation data ICU would quietly sort by its root order
// ("ch" among the c's); that is refused by CheckCollation instead.
OpenedCollator OpenCollator(icu::Collator::ECollationStrength strength) {
  OpenedCollator opened;
  UErrorCode error = U_ZERO_ERROR;
  opened.collator.reset(icu::Collator::createInstance(icu::Locale("cs"), error));
  if (U_FAILURE(error) || !opened.collator) {
    opened.collator.reset();
    opened.problem = std::string("české řazení (ICU) nelze otevřít: ") + u_errorName(error);
    return opened;
  }
  if (error == U_USING_DEFAULT_WARNING) opened.problem = "ICU nemá data českého řazení";
  opened.collator->setStrength(strength);
  return opened;
}

const OpenedCollator& CaseBlind() {
  static const auto collator = OpenCollator(icu::Collator::SECONDARY);
  return collator;
}

const OpenedCollator& CaseAware() {
  static const auto collator = OpenCollator(icu::Collator::TERTIARY);
  return collator;
}

icu::UnicodeString FromUtf8(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string SortKeyOf(const OpenedCollator& opened, const icu::UnicodeString& text) {
  if (!opened.collator) {
    // Unreachable in a started program (CheckCollation refuses to start);
    // still a total order rather than a crash.
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
  }
  uint8_t stackBuffer[256];
  int32_t length = opened.collator->getSortKey(text, stackBuffer, sizeof stackBuffer);
  const uint8_t* key = stackBuffer;
  std::vector<uint8_t> buffer;
  if (length > static_cast<int32_t>(sizeof stackBuffer)) {
    buffer.resize(length);
    length = opened.collator->getSortKey(text, buffer.data(), length);
    key = buffer.data();
  }
  // The key ends in a NUL terminator that we do not keep.
  if (length > 0) --length;
  return std::string(reinterpret_cast<const char*>(key), length);
}

}  // namespace

std::string CaseFold(std::string_view utf8) {
  auto text = FromUtf8(utf8);
  text.foldCase(U_FOLD_CASE_DEFAULT);
  std::string folded;
  text.toUTF8String(folded);
  return folded;
}

NameKeys MakeNameKeys(std::string_view utf8Name) {
  auto text = FromUtf8(utf8Name);
  text.foldCase(U_FOLD_CASE_DEFAULT);
  NameKeys keys;
  keys.orderKey = SortKeyOf(CaseBlind(), text);
  text.toUTF8String(keys.folded);
  return keys;
}

int CompareNames(const NameKeys& a, std::string_view aName, const NameKeys& b, std::string_view bName) {
  if (const int caseBlind = a.orderKey.compare(b.orderKey); caseBlind != 0) return caseBlind;
  // Ties are rare; the case-aware comparison is made only for them.
  if (const auto& caseAware = CaseAware(); caseAware.collator) {
    UErrorCode error = U_ZERO_ERROR;
    const auto order = caseAware.collator->compareUTF8(
        icu::StringPiece(aName.data(), static_cast<int32_t>(aName.size())),
        icu::StringPiece(bName.data(), static_cast<int32_t>(bName.size())), error);
    if (U_SUCCESS(error) && order != UCOL_EQUAL) return order == UCOL_LESS ? -1 : 1;
  }
  return aName.compare(bName);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return CaseFold(a) == CaseFold(b); }

Status CheckCollation() {
  for (const OpenedCollator* opened : {&CaseBlind(), &CaseAware()})
    if (!opened->problem.empty()) return Status::Error(opened->problem);
  return Status::Ok();
}

}  // namespace kelo
