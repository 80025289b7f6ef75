#pragma once

#include <QDialog>

#include <vector>

#include "elicitation/CompletionAdvice.h"

class QHeaderView;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kelo::ui {

struct Forms;

// The completion advice: before a new object is named, the properties that
// few objects have, each with about how many have it. OK goes on to name the
// new object and rate it.
class TDopln final : public QDialog {
  Q_OBJECT

 public:
  TDopln(Forms& forms, QWidget* parent);
  TDopln(const TDopln&) = delete;
  TDopln& operator=(const TDopln&) = delete;

  // The advice, filled by the main window before showing the dialog and
  // emptied however the dialog closes, so every use starts afresh.
  std::vector<AdviceRow> Ci;

  // Shows the dialog, blocking the main window only.
  void ShowModal();

  QLabel* Label1 = nullptr;
  QHeaderView* Zahlavi = nullptr;
  QTableWidget* Si = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* Nechci = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormActivate();
  void OKBtnClick();

  Forms& forms_;
};

}  // namespace kelo::ui
