#pragma once

#include <QDialog>

#include "ConstructSearch.h"
#include "consultation/Consultations.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabBar;

namespace kelo::ui {

struct Forms;

// The consultation dialog: names or picks a consultation and sets, construct
// by construct, the wished value (the construct's own pole at the slider's
// left end) and the weight; OK saves the consultations file and opens the
// recommendation.
class TKonzul final : public QDialog {
  Q_OBJECT

 public:
  TKonzul(Forms& forms, QWidget* parent);
  TKonzul(const TKonzul&) = delete;
  TKonzul& operator=(const TKonzul&) = delete;

  // Shows the dialog modally over the saved consultations of the open base.
  // A base without constructs, or a consultations file that cannot be read,
  // is told to the user instead, and the file is left as it is.
  void ShowModal();

  // The current consultation: its index in Ulozene, -1 before the first pick.
  // It stays valid after the dialog closes.
  int Tag = -1;
  // The saved consultations of the open base, loaded at each showing.
  ConsultationTable Ulozene;
  // The current consultation's name as the user typed or picked it.
  QString ConsultationName() const;
  // Empties the name box, its text and its list.
  void ClearNames();

  QFrame* Panel1 = nullptr;
  QComboBox* Testy = nullptr;
  QFrame* Panel3 = nullptr;
  QTabBar* Hodn = nullptr;
  // Beside the tabs: every construct, searchable by number or any part of
  // its text.
  ConstructSearch* Hledej = nullptr;
  QSlider* Posun = nullptr;
  QLabel* KP = nullptr;
  QLabel* ZP = nullptr;
  QLabel* T = nullptr;
  QGroupBox* vaha = nullptr;
  QButtonGroup* vahaItems = nullptr;
  QFrame* Panel2 = nullptr;
  QPushButton* OKBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FormActivate();
  void Volba();
  void HodnChange();
  void PosunChange();
  void vahaClick(int item);
  void OKBtnClick();
  void SetHints(bool shown);
  // As small as the shown panels allow, centred on the main window.
  void FitAndCentre();

  Forms& forms_;
  // Centred once more on the first activation of an opening, when the
  // window manager has framed the dialog and its frame's size is known.
  bool centreWhenFramed_ = false;
};

}  // namespace kelo::ui
