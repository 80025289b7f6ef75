#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <string>

class QTabBar;

namespace kelo::ui {

// The search box beside a row of construct tabs: every construct as
// "n. name / opposite", found by its number or any part of its text, so a
// far tab is reached without stepping to it. Choosing an entry selects its
// tab; the box follows the tab selected otherwise (`FollowTab`). An entry
// longer than the box is shown cut in the middle, whole while the user
// edits it and in the tooltip.
class ConstructSearch final : public QComboBox {
 public:
  ConstructSearch(QTabBar* tabs, QWidget* parent);

  static QString Entry(int k, const std::string& name, const std::string& opposite);
  // The entries, one per tab in tab order.
  void SetEntries(const QStringList& entries);
  // Shows the entry of tab k.
  void FollowTab(int k);
  // Enter with the selected tab's entry standing in the box: nothing is to
  // be chosen, so the dialog's own Enter runs (its OK).
  std::function<void()> nothingToChoose;
  // Whether the box widens to show its longest entry whole, within a limit;
  // otherwise it keeps its width, and a long entry is cut in the middle.
  bool GrowToEntries = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The entry typed whole, the construct of that number, or the first entry
  // containing the text.
  void ChooseTyped();
  // The current entry in the box, cut in the middle where it does not fit,
  // whole in the tooltip.
  void ShowEntry();

  QTabBar* tabs_;
};

}  // namespace kelo::ui
