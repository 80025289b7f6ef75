#pragma once

#include <QDialog>

#include <memory>

#include "analysis/GridStatistics.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace kelo::ui {

struct Forms;
class ConstructSpreadModel;
class CorrelationModel;
class ObjectDistanceModel;

// The grid's statistics: each construct's mean, deviation and share of the
// variation (sortable), the constructs' correlations shaded like the grid
// (in list or similarity order) and one object's distances to every other,
// nearest first. Ctrl+C copies the selected cells as TSV; "Uložit…" writes
// the current tab's table as CSV.
class TStatistika final : public QDialog {
  Q_OBJECT

 public:
  TStatistika(Forms& forms, QWidget* parent);
  TStatistika(const TStatistika&) = delete;
  TStatistika& operator=(const TStatistika&) = delete;
  ~TStatistika() override;

  // Computes the statistics of the open base (off the window's thread, with
  // progress); false when the user cancelled. Then blocks the main window.
  void ShowModal();
  bool Recompute();

  QTabWidget* Zalozky = nullptr;
  QTableView* Konstrukty = nullptr;
  QComboBox* Poradi = nullptr;  // "abecedně" or "podle podobnosti"
  QTableView* Korelace = nullptr;
  QComboBox* Objekt = nullptr;
  QTableView* Vzdalenosti = nullptr;
  QLabel* Souhrn = nullptr;  // intensity and the first axis's share
  QPushButton* Ulozit = nullptr;
  QPushButton* OK = nullptr;

 private:
  void PoradiChange();
  void ObjektChange();
  void UlozitClick();
  // The table on the current tab.
  QTableView* CurrentTable() const;

  Forms& forms_;
  std::unique_ptr<GridStatistics> statistics_;
  ConstructSpreadModel* spreads_ = nullptr;
  CorrelationModel* correlations_ = nullptr;
  ObjectDistanceModel* distances_ = nullptr;
};

class UserDialogs;

// A table whose selected cells Ctrl+C copies as TSV (while it has the focus).
QTableView* NewCopyingTable(QWidget* parent, const QString& name);
// Asks for a file and writes `table` there as CSV (UTF-8 with a byte-order
// mark); a failed write is shown as an error.
void SaveTableThroughDialog(const QTableView* table, UserDialogs& dialogs, QWidget* parent);

// The selected cells of `view` as TSV, rows in order, as shown.
QString SelectionAsTsv(const QTableView* view);
// The whole table with its header row as CSV (semicolons, for numbers with
// a decimal comma).
QString TableAsCsv(const QTableView* view);

}  // namespace kelo::ui
