#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ConstructSearch.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabBar;

namespace kelo::ui {


struct Forms;

// The rating dialog: rates the object at Tag on every construct, one tab per
// construct. Every move of the slider is stored at once; there is no cancel.
// The construct's own pole is at the slider's left end, so the stored rating
// is the negated slider position.
class TZadejTab final : public QDialog {
  Q_OBJECT

 public:
  TZadejTab(Forms& forms, QWidget* parent);
  TZadejTab(const TZadejTab&) = delete;
  TZadejTab& operator=(const TZadejTab&) = delete;

  // The object being rated; set by the caller with Panel3's caption.
  int Tag = 0;

  // Shows the dialog modally, or, when the base has no construct or Tag names
  // no object, tells the user instead of showing an empty dialog. Shown
  // again while already up, it is brought up to date for the new Tag.
  void ShowModal();
  // The same without blocking the other windows.
  void ShowModeless();
  // ShowModal as one step of a round that rates every cell in turn: OK
  // rates the cell shown, and false (Esc, Storno, the close box) stops the
  // round, leaving the cells not yet rated unrated.
  bool RateInRound();

  // The name of the object rated last.
  const std::string& RatedObject() const { return object_; }
  // Whether ShowModal is still blocking, also on its way out after a close.
  bool Blocking() const { return blocking_; }

  QLabel* Panel3 = nullptr;
  QTabBar* Sesit = nullptr;
  // Beside the tabs: every construct, searchable by number or any part of
  // its text.
  ConstructSearch* Hledej = nullptr;
  QSlider* Mira = nullptr;
  QLabel* ZP = nullptr;
  QLabel* T = nullptr;
  QLabel* KP = nullptr;
  QPushButton* OKBtn = nullptr;
  // Makes the cell shown unrated, as the Delete key does.
  QPushButton* NezadanoBtn = nullptr;
  // Shown only in a round, which it stops.
  QPushButton* StornoBtn = nullptr;

 signals:
  // ShowModal has returned.
  void ModalEnded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether Tag still names the object the dialog was shown for.
  bool CanRate();
  // Takes the object at Tag as the one being rated, by its name.
  void TakeObject();
  // After a change of the base: finds the object again by its name and shows
  // it where it now stands, or closes when it is gone.
  void FollowObject();
  void FollowRename(const std::string& from, const std::string& to);
  // Tells the user why there is nothing to rate; true when so.
  bool RefuseIfNotRatable();
  // Rebuilds on an activation when the base, Tag or the wanted construct
  // changed since the last build.
  // The wait cursor from here until the window shows.
  void WaitWhileShowing();
  void FormActivate();
  void Rebuild();
  // Makes the tabs and the drop-down follow the construct list; leaves them
  // as they are when no construct was added, removed or renamed.
  void FollowConstructs();
  void SesitChange();
  // Moves to the next construct (by 1) or the previous one (by -1).
  void StepConstruct(int by);
  void MiraChange();
  void ShowRatingText();
  // Rates object Tag on construct k, or makes it unrated, as one step.
  void ChangeShown(int k, std::optional<int> rating);
  void UnrateShown();
  void OKBtnClick();

  Forms& forms_;
  // The object being rated: its position may change under a dialog left
  // open, its name only by a rename, which the dialog follows.
  std::string object_;
  // The poles the tabs and the drop-down show, by position.
  std::vector<std::pair<std::string, std::string>> shownPoles_;
  // Base stamp, object and wanted construct the dialog was last built from.
  std::optional<std::tuple<std::uint64_t, int, int>> builtFrom_;
  bool blocking_ = false;
  bool inRound_ = false;
};

}  // namespace kelo::ui
