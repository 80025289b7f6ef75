#pragma once

#include <QString>

#include <chrono>
#include <functional>

#include "analysis/Progress.h"

class QWidget;

namespace kelo::ui {

// Runs `work` on a worker thread so the windows stay responsive. Work that
// ends within a moment shows the wait cursor; longer work shows a progress dialog
// (filled from `progress`) whose "Storno" asks the work to stop. `work` must
// not touch any widget. Returns false when the user cancelled.
bool RunWithProgress(QWidget* parent, const QString& label, Progress& progress, const std::function<void()>& work);

// How long work runs under the wait cursor before its progress dialog shows
// (250 ms); zero shows it for every step, however short (for tests).
void SetProgressDelay(std::chrono::milliseconds delay);

}  // namespace kelo::ui
