#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace kelo::ui {

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  // A core application only: asking for help must work without a display.
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("KELO"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KELO_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Báze znalostí metodou repertoárové mřížky: získání znalostí od experta a konzultace."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("soubor.tab"), QStringLiteral("báze znalostí, která se otevře"),
                               QStringLiteral("[soubor.tab]"));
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
