#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

#include "analysis/PrincipalMap.h"
#include "analysis/SimilarityOrder.h"
#include "model/KnowledgeBase.h"
#include "model/Status.h"

class QPainter;

namespace kelo::ui {

// The drawing of the grid picture and the map, shared by the grid window and
// `kelo-cli picture`; Qt Gui only, so it runs without a display.

// A cell's shade: the opposite pole's colour at -100, white at 0, the own
// pole's colour at 100.
QColor CellColor(int rating);
QColor OwnPoleShade();
QColor OppositePoleShade();

// "↔ obráceně (póly prohozeny): n konstruktů" or empty when none is reversed.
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
// leftward for rows, with the similarity where branches join.
void PaintTree(QPainter& painter, const SimilarityTree& tree, const std::vector<int>& shown, bool columns,
               double leafLine, double start, double cell, double depth);

// The map inside `area`: objects as named red points, each construct as a
// line through the centre with its own pole's name at one end and its
// opposite's at the other, and each axis with the share it explains.
inline constexpr QSize kMapPictureSize{1000, 800};
void PaintMap(QPainter& painter, const QRectF& area, const KnowledgeBase& base, const PrincipalMap& map);

// Writes the grid picture (or, with `map`, the map) as PNG, SVG or PDF by the
// file's extension; the message names the file on failure.
Status SaveGridPicture(const KnowledgeBase& base, const GridArrangement& grid, bool map, const QString& file);

}  // namespace kelo::ui
