#pragma once

#include <QGuiApplication>

namespace kelo::ui {

// Shows the wait cursor over every window of the program for as long as it
// lives, for work that keeps the window's thread busy; nests.
class WaitCursor final {
 public:
  // Told to the window system at once: the work that follows keeps the event
  // loop from passing it on, and the cursor would change only when it is over.
  WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::sync();
  }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace kelo::ui
