#pragma once

namespace kelo {

// The language the core's messages are given in. Czech texts are the
// messages themselves; English comes from a message catalogue.
enum class Language { Czech, English };

// Czech until a program says otherwise; set once, before any message is made.
void SetMessageLanguage(Language language);
Language MessageLanguage();

// A message in the chosen language; the Czech text is its key.
const char* Translated(const char* czech);

}  // namespace kelo
