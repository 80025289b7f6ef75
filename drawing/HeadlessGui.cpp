#include "HeadlessGui.h"

#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "foundation/MessageLanguage.h"

namespace kelo::ui {
namespace {

void OnlyFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The windows' texts for the pictures' captions: kelo-draw lies in lib/kelo/,
// installed and in the build tree alike, and the catalogues in
// share/kelo/translations/ when installed, ui/translations/ in the build tree.
void InstallTexts(QCoreApplication& application) {
  const QDir helpers(QCoreApplication::applicationDirPath());
  auto* translator = new QTranslator(&application);
  for (const char* folder : {"../../share/kelo/translations", "../../ui/translations"})
    if (translator->load(QLocale(), QStringLiteral("kelo"), QStringLiteral("_"),
                         helpers.filePath(QLatin1String(folder))) &&
        QCoreApplication::installTranslator(translator))
      return;
  delete translator;
}

}  // namespace

std::unique_ptr<QGuiApplication> StartHeadlessGui() {
  if (QCoreApplication::instance()) return nullptr;
  qInstallMessageHandler(OnlyFailures);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "kelo-cli";
  static char* argv[] = {name, nullptr};
  auto application = std::make_unique<QGuiApplication>(argc, argv);
  // Qt's start set the process's locale from the environment, which may turn
  // the messages back to C and so to Czech; numbers and texts follow the
  // messages.
  const Language language = MessageLanguage();
  SetMessageLanguage(language);
  QLocale::setDefault(language == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                     : QLocale(QLocale::Czech, QLocale::CzechRepublic));
  InstallTexts(*application);
  return application;
}

}  // namespace kelo::ui
