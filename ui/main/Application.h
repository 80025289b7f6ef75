#pragma once

#include <QApplication>

namespace kelo::ui {

class UserDialogs;

// The program's application object. An error that escapes an event handler
// ends only the action that handler was doing: it is caught here, at the
// event dispatch, and shown in the error display titled "KELO", and the
// program goes on.
class Application final : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Where escaped errors are shown; until it is set they are only written to
  // the standard error output. Not owned; must outlive the event loop.
  void SetErrorDisplay(UserDialogs* dialogs) { dialogs_ = dialogs; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void ShowEscapedError(const QString& text);

  UserDialogs* dialogs_ = nullptr;
  bool showing_ = false;
};

}  // namespace kelo::ui
