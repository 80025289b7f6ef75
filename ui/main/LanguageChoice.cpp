/*
 * Decides and stores the windows' language. Parse and Code convert between language codes and
 * Language values. FromSystem reads the system's preference list. Kept and Keep read and write the
 * user's choice in an INI settings file, and TakeOption strips the --lang argument. Choose then
 * prefers the command line, then the kept choice, then the system.
 */
#include "LanguageChoice.h"

#include <QSettings>

#include <algorithm>

namespace kelo::ui::LanguageChoice {
namespace {

const QString kKey = QStringLiteral("ui/language");

QSettings UserSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KELO"), QStringLiteral("KELO"));
}

}  // namespace

std::optional<Language> Parse(const QString& code) {
  if (code.compare(QStringLiteral("en"), Qt::CaseInsensitive) == 0) return Language::English;
  if (code.compare(QStringLiteral("cs"), Qt::CaseInsensitive) == 0) return Language::Czech;
  return std::nullopt;
}

QString Code(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("cs");
}

Language FromSystem(const QStringList& uiLanguages) {
  // Entries come as "en-GB", "cs_CZ" or plain "en".
  for (const QString& entry : uiLanguages) {
    // Keeps only the part before the first '-' or '_': "en-GB" and "cs_CZ" give "en" and "cs".
    // Entries in other languages are skipped.
    const QString primary = entry.section(u'-', 0, 0).section(u'_', 0, 0);
    if (primary.compare(QStringLiteral("cs"), Qt::CaseInsensitive) == 0) return Language::Czech;
    if (primary.compare(QStringLiteral("en"), Qt::CaseInsensitive) == 0) return Language::English;
  }
  // An empty list, or one with neither language, gives Czech.
  return Language::Czech;
}

// A missing or unknown stored value fails Parse and gives nothing.
std::optional<Language> Kept() { return Parse(UserSettings().value(kKey).toString()); }

void Keep(Language language) {
  QSettings settings = UserSettings();
  settings.setValue(kKey, Code(language));
  settings.sync();
}

std::optional<QString> TakeOption(QStringList& arguments) {
  std::optional<QString> value;
  const QString flag = QStringLiteral("--lang");
  // Starts at 1 to skip the program name; i advances only when nothing was removed.
  for (qsizetype i = 1; i < arguments.size();) {
    if (arguments[i] == flag) {
      // A final "--lang" with no value gives an empty string, which Parse later rejects.
      value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
      arguments.remove(i, std::min<qsizetype>(2, arguments.size() - i));
    } else if (arguments[i].startsWith(flag + u'=')) {
      value = arguments[i].mid(flag.size() + 1);
      arguments.remove(i);
    } else {
      ++i;
    }
  }
  return value;
}

Language Choose(const std::optional<Language>& commandLine, const std::optional<Language>& kept,
                const QStringList& uiLanguages) {
  if (commandLine) return *commandLine;
  if (kept) return *kept;
  return FromSystem(uiLanguages);
}

}  // namespace kelo::ui::LanguageChoice
