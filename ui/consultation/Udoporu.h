#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "consultation/Consultations.h"
#include "consultation/ReportLayout.h"

class QAction;
class QLabel;
class QListView;
class QPushButton;

namespace kelo::ui {

struct Forms;
class RecommendationListModel;

// The recommendation window: every object scored against the current
// consultation of the consultation dialog, in three lists side by side. An
// object dragged between the outer lists opens the explanation. Shown without
// blocking; rebuilt when the user comes to it from another window where the
// base or the consultation changed.
class TDoporu final : public QDialog {
  Q_OBJECT

 public:
  TDoporu(Forms& forms, QWidget* parent);
  TDoporu(const TDoporu&) = delete;
  TDoporu& operator=(const TDoporu&) = delete;

  void ShowModeless();

  // Left edges of three lists of width `listWidth` spread with equal gaps
  // over `clientWidth` (integer division toward zero).
  static std::array<int, 3> ListLefts(int clientWidth, int listWidth);

  // Moves the item at `row` of list `sourceList` to the end of `targetList`
  // and explains it (lists numbered as RecommendationList).
  void Upust(int sourceList, int row, int targetList);
  // The report of the window as it stands.
  ReportContent Report() const;
  // Prints the report on the default printer or, where none is set up,
  // offers to save it as a PDF file.
  void TiskClick();

  QLabel* Label1 = nullptr;
  QListView* h1 = nullptr;
  QListView* h2 = nullptr;
  QLabel* Label2 = nullptr;
  QListView* h3 = nullptr;
  // Shown instead of a verdict when no construct is weighted above 20.
  QLabel* Upozorneni = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* Tisk = nullptr;
  // Move the current item of h1 to h3 (Ctrl+Right) and of h3 to h1
  // (Ctrl+Left), asking as a drop does; also in each list's context menu.
  QAction* PresunoutDoNedoporucenych = nullptr;
  QAction* PresunoutDoDoporucenych = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void FormActivate();
  void Layout();
  void AddMoveKeys();
  // The current consultation, aligned with the base's constructs; null when
  // the window has nothing it may score.
  const Consultation* CurrentConsultation();

  Forms& forms_;
  std::array<RecommendationListModel*, 3> lists_{};
  // What the lists were last built from: a dropped item stays where it was
  // dropped until one of these changes, however often the window is
  // activated in between.
  struct BuiltFrom {
    std::uint64_t base = 0;
    Consultation consultation;
    bool operator==(const BuiltFrom& other) const {
      return base == other.base && consultation.Name == other.consultation.Name &&
             consultation.Weights == other.consultation.Weights && consultation.Profile == other.consultation.Profile;
    }
  };
  std::optional<BuiltFrom> builtFrom_;
};

}  // namespace kelo::ui
