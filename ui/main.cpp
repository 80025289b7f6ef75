/*
 * Starts the program: answers what the command line alone can answer, sets Czech as the locale for
 * Qt's own texts, refuses to run without the text support the files need, then creates every
 * window, shows the main one maximized and lets it open a file named on the command line.
 */
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "Application.h"
#include "CommandLine.h"
#include "Forms.h"
#include "Look.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "model/TextSupport.h"

int main(int argc, char* argv[]) {
  // A value here is the exit code, returned before any application object exists.
  if (const auto answered = kelo::ui::AnswerCommandLine(argc, argv)) return *answered;
  kelo::ui::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KELO"));
  QApplication::setWindowIcon(kelo::ui::WindowIcon());
  // The standard dialogs and buttons ("Ano", "Ne", "Storno") in Czech too.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  QTranslator qtTexts;
  // When loading fails, Qt's texts stay in English.
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  // Without the converter or the Czech order every file would be garbled.
  if (const auto support = kelo::CheckTextSupport(); !support) {
    QMessageBox::critical(nullptr, QStringLiteral("KELO"), QString::fromStdString(support.message()));
    return 1;
  }
  kelo::ui::QtUserDialogs dialogs;
  application.SetErrorDisplay(&dialogs);
  kelo::ui::Forms forms;
  auto hlavni = kelo::ui::CreateForms(forms, dialogs);
  hlavni->showMaximized();
  hlavni->OpenStartArgument(QApplication::arguments());
  QApplication::exec();
  return 0;
}
