#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QHeaderView;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace kelo::ui {

struct Forms;

// The explanation of a disputed placement: the object's ratings beside the
// consultation's wishes, the ratio of matching to opposite ones, and the
// question whether the user knows a construct that would set it right; "ano"
// adds that construct and has every object rated on it.
class TVysvetli final : public QDialog {
  Q_OBJECT

 public:
  TVysvetli(Forms& forms, QWidget* parent);
  TVysvetli(const TVysvetli&) = delete;
  TVysvetli& operator=(const TVysvetli&) = delete;

  // The object explained: its position in the sorted object list.
  int Tag = 0;

  QLabel* Udiv = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Vysl = nullptr;
  QTableView* Tabul = nullptr;
  QHeaderView* Zahlavi = nullptr;
  QLabel* Panel1 = nullptr;
  QLabel* Panel3 = nullptr;
  QLabel* Panel4 = nullptr;
  QGroupBox* AnoNe = nullptr;
  QButtonGroup* AnoNeItems = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  // Left only through an answer or a click in the table: Escape answers
  // nothing.
  void reject() override {}

 private:
  void FormActivate();
  void AnoNeClick(int item);
  void TabulClick();
  // Sizes the columns to their texts and the table to `rows` rows.
  void FitTable(int rows);

  Forms& forms_;
  QStandardItemModel* table_ = nullptr;
};

}  // namespace kelo::ui
