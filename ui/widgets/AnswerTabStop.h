#pragma once

class QButtonGroup;
class QWidget;

namespace kelo::ui {

// Tab into the answers of `group`, which act as soon as they are checked,
// lands on the checked answer; with none checked it lands on `box`, which
// holds them, and no answer is given by a Space that follows. From the box
// the arrow keys move to the first or last answer, unchecked. Call it once
// the buttons are in the group.
void TabLandsOnTheCheckedAnswer(QButtonGroup* group, QWidget* box);

}  // namespace kelo::ui
