#pragma once

class QComboBox;

namespace kelo::ui {

// Makes a long drop-down list searchable: the user types any part of an
// item's text, the matching items are offered as they type, and Enter takes
// the item typed whole or else the first that contains the text. Leaving the
// box puts the chosen item's text back. The items stay the only choices.
void MakeSearchable(QComboBox* box);

}  // namespace kelo::ui
