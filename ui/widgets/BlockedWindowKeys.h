#pragma once

class QObject;

namespace kelo::ui {

// A click on a window that a modal dialog blocks makes the window manager
// give it the keys, which it cannot take: they would go nowhere until the
// dialog was clicked. From the call on, while `owner` lives, the keys go
// back to the dialog that blocks the window.
void HandBlockedWindowsKeysToTheirDialog(QObject* owner);

}  // namespace kelo::ui
