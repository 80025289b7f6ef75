#pragma once

class QMenuBar;

namespace kelo::ui {

// F10, and Alt pressed and let go alone, put the keys on `bar` with its
// first item highlighted, as on every desktop: the arrows move along it,
// Enter or Space chooses, Escape gives the keys back to where they were.
void ReachByAltAndF10(QMenuBar* bar);

}  // namespace kelo::ui
