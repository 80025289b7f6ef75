/*
 * Starts the program. An answer to the command line ends it before any window exists; otherwise
 * the Qt application is set up, and the language is installed from the option in the arguments,
 * the kept choice and the system's languages. Text support is checked before anything is read.
 * Then the error display goes to the dialogs, the forms are created, and the main window is
 * maximized and opens the file given once it is placed.
 */
#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include "Application.h"
#include "CommandLine.h"
#include "Forms.h"
#include "LanguageChoice.h"
#include "Look.h"
#include "Translations.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "WhenInPlace.h"
#include "foundation/TextSupport.h"

int main(int argc, char* argv[]) {
  if (const auto answered = kelo::ui::AnswerCommandLine(argc, argv)) return *answered;
  kelo::ui::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KELO"));
  QApplication::setWindowIcon(kelo::ui::WindowIcon());
  QStringList arguments = QApplication::arguments();
  namespace choice = kelo::ui::LanguageChoice;
  const auto asked = choice::TakeOption(arguments);
  kelo::ui::InstallLanguage(choice::Choose(asked ? choice::Parse(*asked) : std::nullopt, choice::Kept(),
                                           QLocale::system().uiLanguages()),
                            kelo::ui::TranslationFolders());
  // Without the converter or the Czech order every file would be garbled.
  if (const auto support = kelo::CheckTextSupport(); !support) {
    QMessageBox::critical(nullptr, QStringLiteral("KELO"), QString::fromStdString(support.message()));
    return 1;
  }
  kelo::ui::QtUserDialogs dialogs;
  // The dialogs are declared before the forms and the window, so they are destroyed after them and
  // stay valid as the error display for as long as the event loop runs.
  application.SetErrorDisplay(&dialogs);
  kelo::ui::Forms forms;
  auto hlavni = kelo::ui::CreateForms(forms, dialogs);
  hlavni->showMaximized();
  // A message about the file given stands over the window, once it is placed.
  kelo::ui::WhenInPlace(hlavni.get(), [&] { hlavni->OpenStartArgument(arguments); });
  QApplication::exec();
  return 0;
}
