#pragma once

#include <QGuiApplication>

namespace kelo::ui {

// Shows the wait cursor over every window of the program for as long as it
// lives, for work that keeps the window's thread busy; nests.
class WaitCursor final {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace kelo::ui
