/*
 * Trims and checks the start dialog's object entries one at a time, adding each acceptable one
 * with AddStartObject and returning an outcome and message for each field. The checks run from
 * emptiness to storability to duplicates, and the first failing check decides the outcome.
 */
#include "elicitation/StartEntries.h"

#include "foundation/MessageLanguage.h"
#include "model/NameRule.h"

namespace kelo {

std::string TrimEntry(std::string_view entry) { return std::string(TrimmedName(entry)); }

StartEntryResult AcceptStartEntry(KnowledgeBase& base, std::string_view entry) {
  std::string name = TrimEntry(entry);
  if (name.empty()) return {StartEntryOutcome::kEmpty, Translated("Zadejte název objektu.")};
  if (auto s = StorableName(name, Translated("Název objektu")); !s) return {StartEntryOutcome::kUnstorable, s.message()};
  if (base.O().IndexOf(name) != -1) return {StartEntryOutcome::kDuplicate, Translated("Objekt tohoto jména už v bázi je.")};
  if (auto s = base.AddStartObject(std::move(name)); !s) return {StartEntryOutcome::kUnstorable, s.message()};
  return {StartEntryOutcome::kAdded, {}};
}

std::array<StartEntryResult, kStartEntryCount> AcceptStartEntries(
    KnowledgeBase& base, const std::array<std::string_view, kStartEntryCount>& entries) {
  std::array<StartEntryResult, kStartEntryCount> results{};
  // With Edit2 and Edit4 both holding "Kréta", Edit4 is added first and Edit2 gets kDuplicate.
  for (int field = kStartEntryCount - 1; field >= 0; --field) results[field] = AcceptStartEntry(base, entries[field]);
  return results;
}

}  // namespace kelo
