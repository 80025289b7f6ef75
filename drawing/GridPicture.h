#pragma once

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

#include "analysis/PrincipalMap.h"
#include "analysis/SimilarityOrder.h"
#include "foundation/Status.h"
#include "model/KnowledgeBase.h"

class QPainter;

namespace kelo::ui {

// The drawing of the grid picture and the map, shared by the grid window and
// `kelo-cli picture`; Qt Gui only, so it runs without a display.

// A cell's shade: the opposite pole's colour at -100, white at 0, the own
// pole's colour at 100.
QColor CellColor(int rating);
QColor OwnPoleShade();
QColor OppositePoleShade();
// The contrast of two colours as the accessibility guidelines (WCAG) reckon
// it, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever stands out more on the cell's shade: one of the
// two always reaches 4.58 : 1 on any colour.
QColor DigitColor(const QColor& cell);

// A number with the given decimals in the language's form (QLocale's
// default) and a percent sign after a space: "47,0 %" in Czech, "47.0 %" in
// English.
QString PercentText(double value, int decimals);

// "↔ obráceně (póly prohozeny): n konstruktů" or empty when none is reversed;
// led by "přibližné pořadí: " and the reason when a tree is not exact.
QString ReversedNote(const GridArrangement& grid);

// The whole grid: trees (in similarity order) above the columns and left of
// the rows with the similarity at which branches join, the object names
// upward in red, each row's shown own pole left and opposite right in blue,
// the shaded cells with their ratings where a cell is wide enough.
QSize GridPictureSize(const KnowledgeBase& base, const GridArrangement& grid);
void PaintGridPicture(QPainter& painter, const KnowledgeBase& base, const GridArrangement& grid);

// A tree of the similarity order beside its leaves: `shown` lists the items
// in the order drawn, leaf p centred at start + (p + 0.5) · cell along the
// side; the tree grows `depth` away from `leafLine`, upward for columns,
// leftward for rows, with the similarity where branches join. Only what lies
// between `from` and `to` along the side is laid out.
struct TreeLayout {
  std::vector<QLineF> Lines;
  // Percentages where they touch neither a branch nor one another.
  std::vector<std::pair<QRectF, QString>> Labels;
  // The percentages left out for want of room, at their joins.
  std::vector<std::pair<QPointF, QString>> Hidden;
};
TreeLayout LayOutTree(const SimilarityTree& tree, const std::vector<int>& shown, bool columns, double leafLine,
                      double start, double cell, double depth, double from = -1e18, double to = 1e18);
void PaintTree(QPainter& painter, const SimilarityTree& tree, const std::vector<int>& shown, bool columns,
               double leafLine, double start, double cell, double depth, double from = -1e18, double to = 1e18);
void PaintTree(QPainter& painter, const TreeLayout& layout);
// The percentage left out at the join nearest `at`, within a few pixels, or
// empty: what the pointer shows there.
QString TreeLabelAt(const TreeLayout& layout, QPointF at);

// The map inside `area`: objects as named red points, each construct as a
// line through the centre with its own pole's name at one end and its
// opposite's at the other, and each axis with the share it explains. Labels
// never overlap: one that finds no free place beside its point is left out,
// and a long name is cut; the points shrink as their number grows.
inline constexpr QSize kMapPictureSize{1000, 800};
struct MapLabel {
  QRectF Box;
  QString Shown;
  QString Full;
  bool Object = true;
};
struct MapLayout {
  std::vector<QPointF> Points;
  double Radius = 3.5;
  std::vector<QLineF> Lines;
  std::vector<MapLabel> Labels;
  // The axes' captions, first and second.
  std::vector<MapLabel> Axes;
  bool NoAxes = false;
};
MapLayout LayOutMap(const QRectF& area, const KnowledgeBase& base, const PrincipalMap& map);
void PaintMap(QPainter& painter, const QRectF& area, const MapLayout& layout);
void PaintMap(QPainter& painter, const QRectF& area, const KnowledgeBase& base, const PrincipalMap& map);
// The whole name of the label or point under `at`, empty when none.
QString MapNameAt(const MapLayout& layout, const KnowledgeBase& base, const QPointF& at);

// Writes the grid picture (or, with `map`, the map) as PNG, SVG or PDF by the
// file's extension; the message names the file on failure.
Status SaveGridPicture(const KnowledgeBase& base, const GridArrangement& grid, bool map, const QString& file);

}  // namespace kelo::ui
