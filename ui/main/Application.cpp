#include "Application.h"

#include <QWidget>

#include <cstdio>
#include <exception>
#include <new>

#include "UserDialogs.h"

namespace kelo::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    ShowEscapedError(tr("Nedostatek paměti pro tuto akci."));
  } catch (const std::exception& error) {
    ShowEscapedError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowEscapedError(tr("Neznámá chyba."));
  }
  return false;
}

void Application::ShowEscapedError(const QString& text) {
  // An error raised while the box of an earlier one is up is not stacked on
  // top of it.
  if (!dialogs_ || showing_) {
    std::fprintf(stderr, "KELO: %s\n", text.toLocal8Bit().constData());
    return;
  }
  showing_ = true;
  try {
    dialogs_->Error(activeWindow(), text);
  } catch (...) {
    std::fprintf(stderr, "KELO: %s\n", text.toLocal8Bit().constData());
  }
  showing_ = false;
}

}  // namespace kelo::ui
