#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

#include "analysis/PrincipalMap.h"
#include "analysis/SimilarityOrder.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace kelo::ui {

struct Forms;
class GridTableModel;
class MapView;
class TreeStrip;

// The grid window: the whole grid as a shaded table (one row per construct,
// its shown own pole left and opposite right, one column per object) in list
// or similarity order, and the principal-component map on a second tab. A
// click on a cell rates that object on that construct.
class TMrizka final : public QDialog {
  Q_OBJECT

 public:
  TMrizka(Forms& forms, QWidget* parent);
  TMrizka(const TMrizka&) = delete;
  TMrizka& operator=(const TMrizka&) = delete;

  // Blocks the main window only.
  void ShowModal();

  const GridArrangement& Arrangement() const { return grid_; }

  QTabWidget* Zalozky = nullptr;
  // "abecedně" or "podle podobnosti".
  QComboBox* Poradi = nullptr;
  QTableView* Tabulka = nullptr;
  // The shown own poles and opposite poles, kept at the left and right edges
  // while the cells scroll.
  QTableView* LevePoly = nullptr;
  QTableView* PravePoly = nullptr;
  QLabel* Poznamka = nullptr;
  MapView* Mapa = nullptr;
  QPushButton* OK = nullptr;
  // Saves the view on the current tab as PNG, SVG or PDF.
  QPushButton* UlozitObrazek = nullptr;
  // Writes the grid for another tool: OpenRepGrid text, GridSuite XML, CSV
  // or an Excel workbook.
  QPushButton* Exportovat = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // On an activation: rebuilds only when the base changed since the last build.
  void FormActivate();
  // On a change of order and when the base changed: arranges the grid anew.
  void Rebuild();
  void CellClick(int row, int column);
  void UlozitObrazekClick();
  void ExportovatClick();
  // Recomputes the map if the base or the ratings changed since.
  void ShowMap();

  Forms& forms_;
  GridArrangement grid_;
  PrincipalMap map_;
  bool mapStale_ = true;
  // The base stamp the arrangement was built from.
  std::optional<std::uint64_t> builtStamp_;
  GridTableModel* model_ = nullptr;
  TreeStrip* objectTree_ = nullptr;
  TreeStrip* constructTree_ = nullptr;
  // Below the pole columns, as tall as the cells' horizontal scroll bar.
  QWidget* leftBelow_ = nullptr;
  QWidget* rightBelow_ = nullptr;
};

}  // namespace kelo::ui
