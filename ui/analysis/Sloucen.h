#pragma once

#include <QDialog>

#include "editing/Merge.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kelo::ui {

struct Forms;

// The merge dialog, shown beside the other windows: asks whether two similar
// constructs say the same thing ("Ano"), then which name the merged construct
// takes (one of the pair's or a typed one), and merges on "OK". "Ne", Escape
// and closing change nothing.
class TSloucen final : public QDialog {
  Q_OBJECT

 public:
  TSloucen(Forms& forms, QWidget* parent);
  TSloucen(const TSloucen&) = delete;
  TSloucen& operator=(const TSloucen&) = delete;

  // Starts a new opening for `pair`, copied: later changes to the base are
  // noticed at "OK" instead of merging the wrong constructs.
  void Open(const MergePair& pair);
  const MergePair& Pair() const { return pair_; }

  QWidget* Panel1 = nullptr;
  QLabel* k1 = nullptr;
  QLabel* k2 = nullptr;
  QLabel* k3 = nullptr;
  QLabel* k4 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* Moznosti = nullptr;
  QPushButton* Ano = nullptr;
  QPushButton* Ne = nullptr;

 private:
  void FormActivate();
  void AnoClick();
  void NeClick();

  Forms& forms_;
  MergePair pair_;
  // The base the pair was found in (THlavni::BaseNumber).
  int baseNumber_ = -1;
};

}  // namespace kelo::ui
