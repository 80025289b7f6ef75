#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

#include "LanguageChoice.h"
#include "Translations.h"

namespace kelo::ui {

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  // A core application only: asking for help must work without a display.
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("KELO"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KELO_VERSION));
  QStringList arguments = QCoreApplication::arguments();
  const auto asked = LanguageChoice::TakeOption(arguments);
  if (asked && !LanguageChoice::Parse(*asked)) {
    std::fprintf(stderr, "kelo: --lang takes en or cs, not \"%s\"\n", asked->toLocal8Bit().constData());
    return 2;
  }
  // The help in the language the windows would speak; Qt's own lines stay
  // as they always were in Czech.
  if (LanguageChoice::Choose(asked ? LanguageChoice::Parse(*asked) : std::nullopt, LanguageChoice::Kept(),
                             QLocale::system().uiLanguages()) == Language::English)
    InstallLanguage(Language::English, TranslationFolders());
  QCommandLineParser parser;
  parser.setApplicationDescription(QCoreApplication::translate(
      "kelo::ui::CommandLine", "Báze znalostí metodou repertoárové mřížky: získání znalostí od experta a konzultace."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addOption(QCommandLineOption(
      QStringLiteral("lang"),
      QCoreApplication::translate("kelo::ui::CommandLine", "jazyk oken: cs (čeština) nebo en (angličtina)"),
      QStringLiteral("cs|en")));
  parser.addPositionalArgument(QCoreApplication::translate("kelo::ui::CommandLine", "soubor.tab"),
                               QCoreApplication::translate("kelo::ui::CommandLine", "báze znalostí, která se otevře"),
                               QCoreApplication::translate("kelo::ui::CommandLine", "[soubor.tab]"));
  // Qt's own options (-platform, -style …) are not this parser's; they are
  // left to the application rather than refused here.
  if (!parser.parse(QCoreApplication::arguments())) return std::nullopt;
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::fputs(QStringLiteral("KELO %1\n").arg(QCoreApplication::applicationVersion()).toLocal8Bit().constData(),
               stdout);
    return 0;
  }
  return std::nullopt;
}

}  // namespace kelo::ui
