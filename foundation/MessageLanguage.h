#pragma once

namespace kelo {

// The language the core's messages are given in. Czech texts are the
// messages themselves; English comes from a message catalogue.
enum class Language { Czech, English };

// Czech until a program says otherwise; set once, before any message is made,
// and again after anything that sets the process's locale (QApplication
// does): it binds the "kelo" catalogue of the language (English texts, or
// Czech counts) and needs a non-C LC_MESSAGES, which this sets without
// touching numbers or collation. Until it is called, counts take the English
// rule's two forms.
void SetMessageLanguage(Language language);
Language MessageLanguage();

// English when the user's message languages name English before any Czech:
// the LANGUAGE list first, then the locale of LC_ALL, LC_MESSAGES or LANG
// (the first one set). Czech otherwise, also when nothing is set.
Language LanguageFromEnvironment();
// The same decision from given values; null or empty means unset.
Language LanguageFrom(const char* languageList, const char* lcAll, const char* lcMessages, const char* lang);

// A message in the chosen language; the Czech text is its key. A message the
// catalogue lacks comes back in Czech.
const char* Translated(const char* czech);

// A message about `count` things in the form the language gives that count
// (Czech "1 objekt", "2 objekty", "5 objektů"; English "1 object", "2 objects"),
// by the catalogue's Plural-Forms. `one` and `many` are the Czech texts for 1
// and for 5, the catalogue's key.
const char* TranslatedCount(const char* one, const char* many, unsigned long count);

// Marks a message kept in a table, translated where it is used, so that the
// catalogue check finds it; gives the Czech text back unchanged.
constexpr const char* Translatable(const char* czech) { return czech; }

}  // namespace kelo
