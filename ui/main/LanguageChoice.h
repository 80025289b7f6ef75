#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "foundation/MessageLanguage.h"

namespace kelo::ui {

// Which language the windows speak: `kelo --lang` first, then the choice kept
// in the user's settings ("KELO/KELO.ini", written from the menu), then the
// system's preferred languages. Czech is the default.
namespace LanguageChoice {

// "en" or "cs" (any case); nothing for anything else.
std::optional<Language> Parse(const QString& code);
QString Code(Language language);

// English when an English entry comes before any Czech one in `uiLanguages`
// (as QLocale::system().uiLanguages() lists them), Czech otherwise.
Language FromSystem(const QStringList& uiLanguages);

// The kept choice; nothing when none is kept or the entry is unknown. A
// failed write is let go: the program goes on in the language it started in.
std::optional<Language> Kept();
void Keep(Language language);

// Takes "--lang X" or "--lang=X" out of `arguments` (the program's name
// first) and returns X, the last one when given twice; nothing without one.
std::optional<QString> TakeOption(QStringList& arguments);

Language Choose(const std::optional<Language>& commandLine, const std::optional<Language>& kept,
                const QStringList& uiLanguages);

}  // namespace LanguageChoice
}  // namespace kelo::ui
