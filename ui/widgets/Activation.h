#pragma once

#include <functional>

class QWidget;

namespace kelo::ui {

// Runs `handler` when `window` is shown and whenever the user comes to it from
// another window of this program, so it shows what changed there. Coming back
// from another application runs nothing: the user's place is kept.
void OnActivation(QWidget* window, std::function<void()> handler);

}  // namespace kelo::ui
