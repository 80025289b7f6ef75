#include "foundation/MessageLanguage.h"

#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/MessageCatalogue.h"

// GNU gettext's count of catalogue changes: raising it drops the messages
// looked up in the language used before.
extern "C" int _nl_msg_cat_cntr;

namespace kelo {
namespace {

constexpr const char* kDomain = "kelo";

std::atomic<Language> chosen{Language::Czech};

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// English or Czech when the entry ("en_GB.UTF-8", "cs") names one of them.
std::optional<Language> Named(std::string_view entry) {
  const std::string_view language = entry.substr(0, entry.find_first_of("_.@"));
  if (language == "en") return Language::English;
  if (language == "cs") return Language::Czech;
  return std::nullopt;
}

bool IsPlainC(const char* locale) {
  return locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

// C, POSIX or C with a character set ("C.UTF-8").
bool IsCLocale(const char* locale) { return IsPlainC(locale) || std::strncmp(locale, "C.", 2) == 0; }

// glibc translates nothing while LC_MESSAGES is C (and then ignores LANGUAGE),
// and a system may hold no locale but C: a C.UTF-8 LC_MESSAGES and LANGUAGE
// set to the catalogue's language make the catalogue speak whatever is
// installed. Only messages change: numbers and collation keep their locale.
// Programs started from here inherit LANGUAGE and so speak the same.
void Bind(const char* code) {
  if (IsPlainC(std::setlocale(LC_MESSAGES, nullptr)) && IsPlainC(std::setlocale(LC_MESSAGES, "")))
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  // Under a C locale the system's own messages ("No such file or directory")
  // stay as C gives them: only KELO's catalogue was asked for. The path is no
  // folder, so it holds no catalogue.
  if (IsCLocale(std::setlocale(LC_MESSAGES, nullptr))) ::bindtextdomain("libc", "/dev/null");
  ::setenv("LANGUAGE", code, 1);
  const std::string folder = MessageCatalogueFolder(code).string();
  if (!folder.empty()) ::bindtextdomain(kDomain, folder.c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  ++_nl_msg_cat_cntr;
}

}  // namespace

void SetMessageLanguage(Language language) {
  Bind(language == Language::English ? "en" : "cs");
  chosen.store(language, std::memory_order_relaxed);
}

Language MessageLanguage() { return chosen.load(std::memory_order_relaxed); }

Language LanguageFrom(const char* languageList, const char* lcAll, const char* lcMessages, const char* lang) {
  if (Set(languageList)) {
    std::string_view list = languageList;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      if (const auto named = Named(list.substr(0, colon))) return *named;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  // The locale that rules messages: the first of these that is set.
  for (const char* locale : {lcAll, lcMessages, lang})
    if (Set(locale)) return Named(locale).value_or(Language::Czech);
  return Language::Czech;
}

Language LanguageFromEnvironment() {
  return LanguageFrom(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                      std::getenv("LANG"));
}

const char* Translated(const char* czech) {
  if (MessageLanguage() == Language::Czech) return czech;
  return ::dgettext(kDomain, czech);
}

const char* TranslatedCount(const char* one, const char* many, unsigned long count) {
  return ::dngettext(kDomain, one, many, count);
}

}  // namespace kelo
