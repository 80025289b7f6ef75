#pragma once

#include <functional>

class QButtonGroup;
class QListView;
class QTabBar;

namespace kelo::ui {

// Runs `choose` with the row when the user clicks an item of `view`, moves
// its current item by a key (arrows, Home, typing) or presses Enter or Space
// on it. Enter is taken by the list, so it shows the row's question instead
// of pressing the dialog's default button. Call it after the model is set.
void OnListChoice(QListView* view, std::function<void(int)> choose);

// The arrow keys that move the focus within an exclusive group also check
// and click the button they reach, whichever button was checked before.
void CheckOnArrows(QButtonGroup* group);

// Tab passes the scroll buttons of `tabs` by: they stay reachable by mouse,
// and the keyboard has its own way along the tabs.
void KeepScrollButtonsOutOfTabOrder(QTabBar* tabs);

}  // namespace kelo::ui
