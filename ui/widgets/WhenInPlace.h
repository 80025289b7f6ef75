#pragma once

#include <functional>

class QWidget;

namespace kelo::ui {

// Runs `action` once `window` is shown and stands where the window manager
// put it, at once when it does already: a message box that `action` opens
// is then centred over the window, not over where it was before it was
// placed (at the screen's corner).
void WhenInPlace(QWidget* window, std::function<void()> action);

}  // namespace kelo::ui
