#include "CzechCollation.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <numeric>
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
    opened.problem = Filled(Translated("české řazení (ICU) nelze otevřít: %1"), u_errorName(error));
    return opened;
  }
  if (error == U_USING_DEFAULT_WARNING) opened.problem = Translated("ICU nemá data českého řazení");
  opened.collator->setStrength(strength);
  return opened;
}

const OpenedCollator& CaseBlind() {
  static const auto collator = OpenCollator(icu::Collator::SECONDARY);
  return collator;
}

// A copy of the one collator ICU opened, with letter case told apart: the
// Czech rules are loaded once per process.
const OpenedCollator& CaseAware() {
  static const auto collator = [] {
    const OpenedCollator& blind = CaseBlind();
    OpenedCollator opened;
    opened.problem = blind.problem;
    if (blind.collator) opened.collator.reset(blind.collator->clone());
    if (opened.collator) {
      opened.collator->setStrength(icu::Collator::TERTIARY);
    } else if (opened.problem.empty()) {
      opened.problem = Translated("české řazení (ICU) nelze otevřít");
    }
    return opened;
  }();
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
  // ASCII text folds to its lower case; most names are spared the round
  // trip through UTF-16.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string folded(utf8);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
  }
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

namespace {

// −1 or 1 as the collator orders the two texts; 0 when it finds them equal.
// Without the collation (never in a started program) texts are ordered by
// their bytes, as SortKeyOf orders them then.
int Collate(const OpenedCollator& opened, std::string_view a, std::string_view b) {
  if (!opened.collator) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  UErrorCode error = U_ZERO_ERROR;
  const auto order = opened.collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), error);
  if (U_FAILURE(error) || order == UCOL_EQUAL) return 0;
  return order == UCOL_LESS ? -1 : 1;
}

// Names equal without regard to case: by the Czech collation with letter
// case, then by their bytes.
int CompareTiedNames(std::string_view aName, std::string_view bName) {
  if (const int caseAware = Collate(CaseAware(), aName, bName); caseAware != 0) return caseAware;
  return aName.compare(bName);
}

}  // namespace

int CompareNames(const NameKeys& a, std::string_view aName, const NameKeys& b, std::string_view bName) {
  if (const int caseBlind = a.orderKey.compare(b.orderKey); caseBlind != 0) return caseBlind;
  // Ties are rare; the case-aware comparison is made only for them.
  return CompareTiedNames(aName, bName);
}

namespace {

// CompareNames of two names by their folded texts, without sort keys: the
// collator compares texts in the order their sort keys give.
int CompareFoldedNames(std::string_view aFolded, std::string_view aName, std::string_view bFolded,
                       std::string_view bName) {
  if (const int caseBlind = Collate(CaseBlind(), aFolded, bFolded); caseBlind != 0) return caseBlind;
  return CompareTiedNames(aName, bName);
}

bool InNameOrder(const std::vector<std::string>& names) {
  std::string previous, folded;
  for (std::size_t i = 0; i < names.size(); ++i) {
    folded = CaseFold(names[i]);
    if (i > 0 && CompareFoldedNames(previous, names[i - 1], folded, names[i]) > 0) return false;
    previous.swap(folded);
  }
  return true;
}

}  // namespace

std::vector<std::size_t> NameOrder(const std::vector<std::string>& names) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Files written by the program are in order already; checking that takes
  // a comparison per name instead of a sort key each.
  if (InNameOrder(names)) return order;
  std::vector<NameKeys> keys;
  keys.reserve(names.size());
  for (const auto& name : names) keys.push_back(MakeNameKeys(name));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return CompareNames(keys[a], names[a], keys[b], names[b]) < 0;
  });
  return order;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return CaseFold(a) == CaseFold(b); }

Status CheckCollation() {
  for (const OpenedCollator* opened : {&CaseBlind(), &CaseAware()})
    if (!opened->problem.empty()) return Status::Error(opened->problem);
  return Status::Ok();
}

}  // namespace kelo
