/*
 * Keeps the message language in a relaxed atomic, Czech until set; Translated returns its Czech
 * argument unchanged.
 */
#include "model/MessageLanguage.h"

#include <atomic>

namespace kelo {
namespace {
std::atomic<Language> chosen{Language::Czech};
}  // namespace

void SetMessageLanguage(Language language) { chosen.store(language, std::memory_order_relaxed); }

Language MessageLanguage() { return chosen.load(std::memory_order_relaxed); }

const char* Translated(const char* czech) { return czech; }

}  // namespace kelo
