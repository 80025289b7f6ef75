#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include "analysis/BaseComparison.h"
#include "editing/BaseDocument.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace kelo::ui {

struct Forms;
class ConstructMatchModel;
class SharedObjectModel;
class SideBySideModel;

// The open base beside another grid file, opened read-only: the constructs of
// both in one table (match, similarity, direction, kind; coloured by kind,
// sortable), the shared objects most changed first, and for the chosen row
// the two constructs' ratings (or the object's) side by side as the grid
// window draws its rows. Ctrl+C copies the selected cells as TSV; "Uložit…"
// writes the current tab's table as CSV.
class TPorovnani final : public QDialog {
  Q_OBJECT

 public:
  TPorovnani(Forms& forms, QWidget* parent);
  TPorovnani(const TPorovnani&) = delete;
  TPorovnani& operator=(const TPorovnani&) = delete;
  ~TPorovnani() override;

  // Asks for the other grid file, compares and blocks the main window.
  void ShowModal();
  // Opens `gridFile` under its read lock and compares the open base with it,
  // off the window's thread with progress. False, having told the user why,
  // when it does not open or the two share fewer than two objects; false
  // too when the user cancelled.
  bool Compare(const QString& gridFile);

  QLabel* Soubory = nullptr;  // the two files
  QLabel* Souhrn = nullptr;   // the counts
  QTabWidget* Zalozky = nullptr;
  QTableView* Konstrukty = nullptr;
  QTableView* Objekty = nullptr;
  // The chosen row's two constructs, or the object in either base.
  QTableView* Radky = nullptr;
  // Adds the chosen construct of the other base (one the open base has no
  // counterpart for) to the open base, with the other's ratings of the
  // shared objects and the rest unrated, as one step.
  QPushButton* Prevzit = nullptr;
  QPushButton* Ulozit = nullptr;
  QPushButton* OK = nullptr;

 private:
  void KonstruktyRowChange();
  // The side (0 open, 1 other) and construct of the constructs' current row.
  std::optional<std::pair<int, int>> ChosenConstruct() const;
  bool CanTakeOver() const;
  void PrevzitClick();
  void ObjektyRowChange();
  void UlozitClick();
  QTableView* CurrentTable() const;

  Forms& forms_;
  // The other base, kept while the tables show its names.
  std::unique_ptr<BaseDocument> other_;
  BaseComparison comparison_;
  ConstructMatchModel* constructs_ = nullptr;
  SharedObjectModel* objects_ = nullptr;
  SideBySideModel* rows_ = nullptr;
};

}  // namespace kelo::ui
