/*
 * Draws the rating grid as a picture, lays out and draws the principal map, and saves either one
 * as PNG, SVG or PDF. Measure computes one Geometry from the counts and name widths, and both
 * GridPictureSize and PaintGridPicture use it, so the reported size and the painting agree.
 * LayOutTree and LayOutMap work out lines and label boxes without painting. A caller can paint
 * such a layout with PaintTree or PaintMap and later hit-test the same layout with TreeLabelAt or
 * MapNameAt. Both layouts keep labels off lines, points and each other through RectIndex.
 * SaveGridPicture paints into memory and writes the bytes with WriteFilesAtomically.
 */
#include "GridPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo::ui {
namespace {

// In pixels: kTreeDepth is the room a similarity tree gets beside the grid, kLongestName caps a
// name's width before eliding, and kMargin pads the picture's edges.
constexpr double kTreeDepth = 120;
constexpr double kLongestName = 240;
constexpr double kMargin = 10;
// Large grids get narrower cells so the picture stays within what image
// formats and viewers take; below kTextCell the ratings are left out.
constexpr double kLargestCell = 22;
// kSmallestCell and kLargestCell bound the cell size, and kLongestSide drives its choice in
// Measure; cells narrower than kPixelCell are drawn as one scaled image with no grid lines.
constexpr double kSmallestCell = 2;
constexpr double kTextCell = 20;
constexpr double kLongestSide = 30000;
constexpr double kPixelCell = 6;

// Blends channel by channel in floating point: t 0 gives from, t 1 gives to, and 0.5 gives the
// midpoint.
QColor Mix(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

QFont PictureFont(double pixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Truncated to whole pixels and kept at least 1; for example, cell 2 times 0.7 gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(pixels)));
  font.setBold(bold);
  return font;
}

// left and right are the widths of the own and opposite pole columns, names is the height of the
// rotated object names, gridX and gridY are the grid's top left corner, and width and height cover
// the whole picture.
struct Geometry {
  double cell = kLargestCell;
  double treeDepth = 0;
  double left = 0, right = 0, names = 0;
  double gridX = 0, gridY = 0;
  double width = 0, height = 0;
};

Geometry Measure(const KnowledgeBase& base, const GridArrangement& grid) {
  Geometry g;
  const int n = static_cast<int>(grid.Objects.size()), m = static_cast<int>(grid.Constructs.size());
  const double most = std::max(n, m);
  // Example: 2000 objects give floor(24000 / 2000) = 12, a coloured cell with no digits; 5000 give
  // 4, below kPixelCell; 100 give 240, clamped to 22. An empty grid divides by 1.
  g.cell = std::clamp(std::floor(kLongestSide * 0.8 / std::max(most, 1.0)), kSmallestCell, kLargestCell);
  g.treeDepth = grid.BySimilarity ? kTreeDepth : 0;
  // This is the same bold font PaintGridPicture uses for names, so the measured widths match the
  // drawn ones.
  const QFontMetricsF poles(PictureFont(std::min(g.cell * 0.7, 13.0), true));
  for (int k = 0; k < m; ++k) {
    g.left = std::max(g.left, poles.horizontalAdvance(QString::fromStdString(base.K().name(k))));
    g.right = std::max(g.right, poles.horizontalAdvance(QString::fromStdString(base.K()[k].Opposite)));
  }
  for (int o = 0; o < n; ++o) g.names = std::max(g.names, poles.horizontalAdvance(QString::fromStdString(base.O().name(o))));
  // Each name column is capped at kLongestName, the same width names are elided to when drawn,
  // plus an 8-pixel gap.
  g.left = std::min(g.left, kLongestName) + 8;
  g.right = std::min(g.right, kLongestName) + 8;
  g.names = std::min(g.names, kLongestName) + 8;
  g.gridX = kMargin + g.treeDepth + g.left;
  g.gridY = kMargin + g.treeDepth + g.names;
  g.width = g.gridX + n * g.cell + g.right + kMargin;
  // The 30 extra pixels below the rows hold the caption line.
  g.height = g.gridY + m * g.cell + 30 + kMargin;
  return g;
}


// Rectangles already taken, found by the squares of a coarse grid they
// cover, so a check costs the same with ten labels or ten thousand.
class RectIndex {
 public:
  explicit RectIndex(double bucket) : bucket_(bucket) {}
  // Stores the box once and files its index under every bucket it overlaps, so a large box is
  // found from any of them.
  void Add(const QRectF& box) {
    const int index = static_cast<int>(boxes_.size());
    boxes_.push_back(box);
    Visit(box, [&](std::int64_t key) {
      cells_[key].push_back(index);
      return false;
    });
  }
  // Returns true as soon as a stored box really intersects, not merely one that shares a bucket.
  bool Hits(const QRectF& box) const {
    return Visit(box, [&](std::int64_t key) {
      const auto found = cells_.find(key);
      if (found == cells_.end()) return false;
      for (int index : found->second)
        if (boxes_[index].intersects(box)) return true;
      return false;
    });
  }

 private:
  // Calls f with one integer key per bucket the box covers, column by column, and stops with true
  // once f returns true; Add's callback never does, so it visits them all.
  template <typename F>
  bool Visit(const QRectF& box, F&& f) const {
    const auto cellOf = [&](double v) { return static_cast<std::int64_t>(std::floor(v / bucket_)); };
    for (std::int64_t x = cellOf(box.left()); x <= cellOf(box.right()); ++x)
      for (std::int64_t y = cellOf(box.top()); y <= cellOf(box.bottom()); ++y)
        if (f(x * 4000003 + y)) return true;
    return false;
  }
  double bucket_;
  std::vector<QRectF> boxes_;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

}  // namespace

// A percentage keeps this many pixels from every line, so it never seems
// to touch a branch.
constexpr double kLabelClearance = 3;

// Lays out a tree along the shown leaves: leaf p of shown sits at the centre of cell p from start,
// and joins lie farther from leafLine as similarity falls. columns picks a tree above columns,
// growing upward, or left of rows, growing leftward. The result holds the lines, the placed labels
// and the labels that found no room.
TreeLayout LayOutTree(const SimilarityTree& tree, const std::vector<int>& shown, bool columns, double leafLine,
                      double start, double cell, double depth, double from, double to) {
  TreeLayout out;
  const int n = static_cast<int>(shown.size());
  // With no joins or fewer than two leaves, there is nothing to draw and the layout stays empty.
  if (tree.Joins.empty() || n < 2) return out;
  std::vector<int> place(n);
  // place[i] is the position of leaf i within shown; shown must hold each of 0..n-1, since place
  // has n slots.
  for (int p = 0; p < n; ++p) place[shown[p]] = p;
  double lowest = 100;
  for (const TreeJoin& join : tree.Joins) lowest = std::min(lowest, join.Similarity);
  // The 1e-9 floor keeps the division finite when every join is at 100.
  const double span = std::max(100 - lowest, 1e-9);
  // Maps 100 to the leaf line and the lowest similarity to depth - 16. Example: with lowest 40 and
  // depth 120, a join at 70 lies (30 / 60) * 104 = 52 pixels from the leaf line.
  const auto distance = [&](double similarity) { return (100 - similarity) / span * (depth - 16); };
  const std::size_t nodes = n + tree.Joins.size();
  std::vector<double> along(nodes), at(nodes, 0);
  for (int i = 0; i < n; ++i) along[i] = start + (place[i] + 0.5) * cell;
  // Turns a position along the leaves and a depth into a point: above the leaf line for columns,
  // left of it for rows.
  const auto point = [&](double a, double d) { return columns ? QPointF(a, leafLine - d) : QPointF(leafLine - d, a); };
  // Only the part between `from` and `to` is kept; the rest is off screen.
  const auto seen = [&](double a, double b) { return std::max(a, b) >= from && std::min(a, b) <= to; };
  RectIndex taken(32);
  std::vector<std::size_t> labelled;
  for (std::size_t t = 0; t < tree.Joins.size(); ++t) {
    const TreeJoin& join = tree.Joins[t];
    const std::size_t node = n + t;
    // Nodes 0..n-1 are leaves and n + t is join t; each join must name leaves or earlier joins,
    // whose along and at are already set.
    along[node] = (along[join.Left] + along[join.Right]) / 2;
    at[node] = distance(join.Similarity);
    const auto line = [&](QPointF p, QPointF q) {
      out.Lines.emplace_back(p, q);
      // Every line is padded by kLabelClearance before it enters the index, so labels keep that
      // distance from it.
      taken.Add(QRectF(p, q).normalized().adjusted(-kLabelClearance, -kLabelClearance, kLabelClearance, kLabelClearance));
    };
    for (int child : {join.Left, join.Right})
      if (seen(along[child], along[child])) line(point(along[child], at[child]), point(along[child], at[node]));
    // The crossbar is clipped to one cell beyond the visible span; a join wholly off screen gets
    // neither a crossbar nor a label.
    const double lo = std::max(std::min(along[join.Left], along[join.Right]), from - cell);
    const double hi = std::min(std::max(along[join.Left], along[join.Right]), to + cell);
    if (lo <= hi) {
      line(point(lo, at[node]), point(hi, at[node]));
      labelled.push_back(t);
    }
  }
  // The percentages, from the root down so the main splits are named first;
  // each where it touches neither a branch nor another percentage.
  const QFontMetricsF metrics(PictureFont(9));
  const double h = metrics.height();
  const double nearEdge = leafLine - depth, farEdge = leafLine;
  for (auto it = labelled.rbegin(); it != labelled.rend(); ++it) {
    const TreeJoin& join = tree.Joins[*it];
    const std::size_t node = n + *it;
    // The similarity is truncated, so 87.6 prints as 87 %.
    const QString label = QString::number(static_cast<int>(std::floor(join.Similarity))) + QStringLiteral(" %");
    const double w = metrics.horizontalAdvance(label) + 2;
    const double a = along[node], d = leafLine - at[node];
    std::vector<QRectF> tries;
    // Just past the join's own lines, clear of them.
    constexpr double g = kLabelClearance + 1;
    // Three tries. For columns: centred below the join, then above and right, then above and left.
    // For rows: right of it, then left and above, then left and below.
    if (columns)
      tries = {QRectF(a - w / 2, d + g, w, h), QRectF(a + g, d - h - g, w, h), QRectF(a - w - g, d - h - g, w, h)};
    else
      tries = {QRectF(d + g, a - h / 2, w, h), QRectF(d - w - g, a - h - g, w, h), QRectF(d - w - g, a + g, w, h)};
    bool placed = false;
    for (const QRectF& box : tries) {
      const double depthLow = columns ? box.top() : box.left(), depthHigh = columns ? box.bottom() : box.right();
      // A box must lie wholly within the tree's depth band, between leafLine - depth and the leaf
      // line, and touch nothing already taken.
      if (depthLow < nearEdge || depthHigh > farEdge || taken.Hits(box)) continue;
      taken.Add(box);
      out.Labels.emplace_back(box, label);
      placed = true;
      break;
    }
    // A label with no free box keeps its join point, so TreeLabelAt can show it on demand.
    if (!placed) out.Hidden.emplace_back(point(a, at[node]), label);
  }
  return out;
}

QString TreeLabelAt(const TreeLayout& layout, QPointF at) {
  constexpr double kReach = 5;
  // Compares squared distances within 5 pixels; at equal distance the later hidden label wins
  // because of <=, and an empty string means none is near.
  double nearest = kReach * kReach;
  QString found;
  for (const auto& [join, label] : layout.Hidden) {
    const QPointF d = join - at;
    if (const double squared = QPointF::dotProduct(d, d); squared <= nearest) {
      nearest = squared;
      found = label;
    }
  }
  return found;
}

void PaintTree(QPainter& painter, const SimilarityTree& tree, const std::vector<int>& shown, bool columns,
               double leafLine, double start, double cell, double depth, double from, double to) {
  // Lays out and paints in one go, for callers that need no hit-testing afterwards.
  PaintTree(painter, LayOutTree(tree, shown, columns, leafLine, start, cell, depth, from, to));
}

void PaintTree(QPainter& painter, const TreeLayout& layout) {
  painter.setPen(QPen(QColor(60, 60, 60), 1));
  for (const QLineF& line : layout.Lines) painter.drawLine(line);
  painter.setFont(PictureFont(9));
  // Draws only the placed labels; hidden ones are left to TreeLabelAt.
  for (const auto& [box, text] : layout.Labels) painter.drawText(box, Qt::AlignCenter, text);
}

QColor OwnPoleShade() { return QColor(33, 102, 172); }
QColor OppositePoleShade() { return QColor(230, 97, 1); }

// Relative luminance from linearised sRGB channels, then (lighter + 0.05) / (darker + 0.05): white
// against black gives 1.05 / 0.05 = 21, and equal colours give 1.
double ContrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DigitColor(const QColor& cell) {
  // Picks whichever of white and black stands out more; a tie goes to black.
  return ContrastRatio(cell, Qt::white) > ContrastRatio(cell, Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
}

// Uses the default locale, so the decimal separator follows it.
QString PercentText(double value, int decimals) {
  return QLocale().toString(value, 'f', decimals) + QStringLiteral(" %");
}

QColor CellColor(int rating) {
  // Example: 50 gives halfway from white to the own-pole blue, -100 the full opposite-pole orange,
  // and 0 white; values beyond ±100 are clamped.
  const double t = std::clamp(rating, -100, 100) / 100.0;
  return t >= 0 ? Mix(Qt::white, OwnPoleShade(), t) : Mix(Qt::white, OppositePoleShade(), -t);
}

QString ReversedNote(const GridArrangement& grid) {
  QString note;
  // A tree that is not exact says so wherever it is shown.
  if (grid.ObjectTree.Grouped || grid.ConstructTree.Grouped)
    note = QCoreApplication::translate("kelo::ui::GridPicture", "přibližné pořadí: ") +
           QString::fromStdString(ApproximationReason(grid, static_cast<int>(grid.Objects.size()),
                                                      static_cast<int>(grid.Constructs.size())));
  // Counts every construct flagged as reversed; %n then picks the plural form for that count.
  const int count = static_cast<int>(std::count(grid.Reversed.begin(), grid.Reversed.end(), true));
  if (count == 0) return note;
  return (note.isEmpty() ? note : note + QStringLiteral(" · ")) +
         QCoreApplication::translate("kelo::ui::GridPicture", "↔ obráceně (póly prohozeny): %n konstruktů", nullptr,
                                     count);
}

QSize GridPictureSize(const KnowledgeBase& base, const GridArrangement& grid) {
  const Geometry g = Measure(base, grid);
  // Rounded up, so the fractional geometry fits in whole pixels.
  return QSize(static_cast<int>(std::ceil(g.width)), static_cast<int>(std::ceil(g.height)));
}

void PaintGridPicture(QPainter& painter, const KnowledgeBase& base, const GridArrangement& grid) {
  const Geometry g = Measure(base, grid);
  const int n = static_cast<int>(grid.Objects.size()), m = static_cast<int>(grid.Constructs.size());
  painter.fillRect(QRectF(0, 0, g.width, g.height), Qt::white);
  // Cells and grid lines stay sharp without antialiasing; it is turned on only for the trees.
  painter.setRenderHint(QPainter::Antialiasing, false);

  const QFont nameFont = PictureFont(std::min(g.cell * 0.7, 13.0), true);
  const QFontMetricsF nameMetrics(nameFont);
  const auto elided = [&](const std::string& text) {
    return nameMetrics.elidedText(QString::fromStdString(text), Qt::ElideRight, kLongestName);
  };

  // Object names upward above their columns.
  painter.setFont(nameFont);
  painter.setPen(QColor(Qt::red));
  for (int c = 0; c < n; ++c) {
    painter.save();
    // Moves the origin just above each column's centre and turns by -90 degrees, so names read
    // upward and the box's width runs up into the names area.
    painter.translate(g.gridX + (c + 0.5) * g.cell, g.gridY - 4);
    painter.rotate(-90);
    painter.drawText(QRectF(0, -g.cell / 2, g.names, g.cell), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(base.O().name(grid.Objects[c])));
    painter.restore();
  }

  // Rows: poles and cells.
  const QFont cellFont = PictureFont(std::min(g.cell * 0.45, 10.0));
  for (int r = 0; r < m; ++r) {
    const int k = grid.Constructs[r];
    const double y = g.gridY + r * g.cell;
    // Reversed is indexed by construct, not by row; a reversed construct swaps its poles and marks
    // the left one with an arrow.
    const std::string& own = grid.Reversed[k] ? base.K()[k].Opposite : base.K().name(k);
    const std::string& opposite = grid.Reversed[k] ? base.K().name(k) : base.K()[k].Opposite;
    painter.setFont(nameFont);
    painter.setPen(QColor(Qt::blue));
    const QString ownText = (grid.Reversed[k] ? QStringLiteral("↔ ") : QString()) + elided(own);
    painter.drawText(QRectF(g.gridX - g.left, y, g.left - 6, g.cell), Qt::AlignRight | Qt::AlignVCenter, ownText);
    painter.drawText(QRectF(g.gridX + n * g.cell + 6, y, g.right - 6, g.cell), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(opposite));
    if (g.cell < kPixelCell) continue;  // drawn below as one image
    painter.setFont(cellFont);
    for (int c = 0; c < n; ++c) {
      // A cell nobody rated stays blank, as in the window.
      if (!base.IsRated(grid.Objects[c], k)) continue;
      const int v = grid.Shown(base, grid.Objects[c], k);
      const QRectF cell(g.gridX + c * g.cell, y, g.cell, g.cell);
      painter.fillRect(cell, CellColor(v));
      // Digits appear only in cells at least kTextCell wide, in whichever colour contrasts more
      // with that cell.
      if (g.cell >= kTextCell) {
        painter.setPen(DigitColor(CellColor(v)));
        painter.drawText(cell, Qt::AlignCenter, QString::number(v));
      }
    }
  }
  if (g.cell < kPixelCell && n > 0 && m > 0) {
    // Tiny cells: one pixel per cell, scaled up as one image, instead of
    // millions of rectangles.
    QImage cells(n, m, QImage::Format_RGB32);
    for (int r = 0; r < m; ++r) {
      auto* line = reinterpret_cast<QRgb*>(cells.scanLine(r));
      const int k = grid.Constructs[r];
      for (int c = 0; c < n; ++c)
        line[c] = base.IsRated(grid.Objects[c], k) ? CellColor(grid.Shown(base, grid.Objects[c], k)).rgb() : qRgb(255, 255, 255);
    }
    painter.save();
    // Smoothing is off, so each pixel scales to a solid block instead of blurring into its
    // neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(g.gridX, g.gridY, n * g.cell, m * g.cell), cells);
    painter.restore();
  }
  if (g.cell >= kPixelCell) {
    // Pen width 0 draws one-device-pixel lines at any scale; tiny cells get no lines, which would
    // cover their colours.
    painter.setPen(QPen(QColor(200, 200, 200), 0));
    for (int c = 0; c <= n; ++c) painter.drawLine(QPointF(g.gridX + c * g.cell, g.gridY), QPointF(g.gridX + c * g.cell, g.gridY + m * g.cell));
    for (int r = 0; r <= m; ++r) painter.drawLine(QPointF(g.gridX, g.gridY + r * g.cell), QPointF(g.gridX + n * g.cell, g.gridY + r * g.cell));
  }

  if (grid.BySimilarity) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The object tree grows upward from the top of the names area and the construct tree leftward
    // from the left of the own-pole column, each g.treeDepth deep.
    PaintTree(painter, grid.ObjectTree, grid.Objects, true, g.gridY - g.names, g.gridX, g.cell, g.treeDepth);
    PaintTree(painter, grid.ConstructTree, grid.Constructs, false, g.gridX - g.left, g.gridY, g.cell, g.treeDepth);
  }

  painter.setFont(PictureFont(12));
  painter.setPen(QColor(Qt::black));
  QString caption = grid.BySimilarity ? QCoreApplication::translate("kelo::ui::GridPicture", "Pořadí: podle podobnosti")
                                       : QCoreApplication::translate("kelo::ui::GridPicture", "Pořadí: abecedně");
  if (const QString note = ReversedNote(grid); !note.isEmpty()) caption += QStringLiteral(" · ") + note;
  // Drawn in the 30-pixel strip that Measure reserves below the rows.
  painter.drawText(QRectF(kMargin, g.gridY + m * g.cell + 8, g.width - 2 * kMargin, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   caption);
}

MapLayout LayOutMap(const QRectF& area, const KnowledgeBase& base, const PrincipalMap& map) {
  MapLayout out;
  const QPointF centre = area.center();
  // Leaves 60 pixels free at the frame for pole and axis labels.
  const double half = std::min(area.width(), area.height()) / 2 - 60;
  RectIndex taken(48);
  const QRectF inside = area.adjusted(2, 2, -2, -2);
  // A label counts as free only inside the area inset by 2 pixels and clear of every box taken so
  // far.
  const auto free = [&](const QRectF& box) { return inside.contains(box) && !taken.Hits(box); };

  const QFontMetricsF axisMetrics(PictureFont(12));
  const auto axis = [&](const QString& text, const QRectF& box) {
    // Axis texts are never elided and are taken first, so no later label covers them.
    out.Axes.push_back({box, text, text, false});
    taken.Add(box);
  };
  const auto share = [&](int a) { return PercentText(map.Explained[a] * 100, 1); };
  const QString first = QCoreApplication::translate("kelo::ui::GridPicture", "1. osa: ") + share(0), second = QCoreApplication::translate("kelo::ui::GridPicture", "2. osa: ") + share(1);
  const double firstWidth = axisMetrics.horizontalAdvance(first) + 4;
  // The first axis's share sits at the right end, just below the horizontal axis; the second's
  // sits at the top, just right of the vertical axis; the note goes in the top left corner.
  axis(first, QRectF(area.right() - 20 - firstWidth, centre.y() + 4, firstWidth, axisMetrics.height()));
  axis(second, QRectF(centre.x() + 6, area.top() + 20, axisMetrics.horizontalAdvance(second) + 4, axisMetrics.height()));
  if (map.Filled > 0) {
    // The map had to guess these cells: the reader is told how many.
    const QString note = QCoreApplication::translate("kelo::ui::GridPicture", "Nezadaná hodnocení doplněná průměrem konstruktu: %1")
                             .arg(map.Filled);
    axis(note, QRectF(area.left() + 6, area.top() + 2, axisMetrics.horizontalAdvance(note) + 4, axisMetrics.height()));
  }
  // With no axes, the layout keeps only the axis texts and the note, and PaintMap says the map has
  // none.
  if (map.Axes == 0) {
    out.NoAxes = true;
    return out;
  }

  // Constructs: lines scaled so the longest loading reaches the frame; their
  // poles named before any object, each on the outer side of its end.
  const QFontMetricsF poleMetrics(PictureFont(11, true));
  // Tries the boxes `tries` gives for the label's size, in order; a label
  // finding no free one is left out.
  const auto place = [&](const QString& full, const QFontMetricsF& metrics, bool object, const auto& tries,
                         const RectIndex* alsoAvoid) {
    // Long labels are elided at 160 pixels; Full keeps the whole text for MapNameAt.
    const QString shown = metrics.elidedText(full, Qt::ElideRight, 160);
    const double w = metrics.horizontalAdvance(shown) + 2, h = metrics.height();
    // The first free box wins; a label without one is dropped silently.
    for (const QRectF& box : tries(w, h)) {
      if (!free(box) || (alsoAvoid && alsoAvoid->Hits(box))) continue;
      taken.Add(box);
      out.Labels.push_back({box, shown, full, object});
      return;
    }
  };
  // Objects: points smaller as they grow many. Names, of the poles first,
  // stand where they cover no other name and no point.
  const int n = static_cast<int>(map.Objects.size());
  // Example: 100 or fewer objects give 3.5, 400 give 3.5 * 0.5 = 1.75, and from 851 on the floor
  // of 1.2 holds.
  out.Radius = std::clamp(3.5 * std::sqrt(100.0 / std::max(n, 1)), 1.2, 3.5);
  double reach = 0;
  for (const auto& o : map.Objects) reach = std::max({reach, std::abs(o[0]), std::abs(o[1])});
  // The farthest object lands at 90% of half; if all objects sit at the origin, scale is 0 and
  // they all sit at the centre.
  const double scale = reach > 0 ? half * 0.9 / reach : 0;
  out.Points.reserve(n);
  // Y is negated because screen y grows downward while the map's second axis grows upward.
  for (int o = 0; o < n; ++o) out.Points.push_back(centre + QPointF(map.Objects[o][0] * scale, -map.Objects[o][1] * scale));
  // Points get their own index, passed to place as alsoAvoid, so names keep clear of them.
  RectIndex points(24);
  for (const QPointF& at : out.Points)
    points.Add(QRectF(at.x() - out.Radius, at.y() - out.Radius, 2 * out.Radius, 2 * out.Radius));
  double longest = 0;
  for (const auto& c : map.Constructs) longest = std::max(longest, std::hypot(c[0], c[1]));
  for (std::size_t k = 0; k < map.Constructs.size(); ++k) {
    const auto& c = map.Constructs[k];
    // Without any loading, or for a loading under a millionth of the longest, there is neither a
    // line nor pole names.
    if (longest <= 0 || std::hypot(c[0], c[1]) < longest * 1e-6) continue;
    // The longest loading reaches exactly half; each line runs through the centre, from the
    // opposite pole's end to the own pole's end.
    const QPointF end(c[0] / longest * half, -c[1] / longest * half);
    out.Lines.emplace_back(centre - end, centre + end);
    const auto pole = [&](const QPointF& at, const std::string& text) {
      // Which side the label goes on follows from which side of the centre the end lies.
      const bool right = at.x() >= centre.x();
      // Beside the end, on the outer side; else just above or below it.
      place(QString::fromStdString(text), poleMetrics, false, [&](double w, double h) {
        const double x = right ? at.x() + 3 : at.x() - 3 - w;
        return std::vector<QRectF>{QRectF(x, at.y() - h / 2, w, h), QRectF(x, at.y() - h - 1, w, h),
                                   QRectF(x, at.y() + 1, w, h)};
      }, &points);
    };
    // The own pole comes first, and since each placement blocks later ones, it wins a contested
    // spot.
    pole(centre + end, base.K().name(static_cast<int>(k)));
    pole(centre - end, base.K()[static_cast<int>(k)].Opposite);
  }

  const QFontMetricsF nameMetrics(PictureFont(11));
  const double r = out.Radius + 2;
  // Object names follow all pole names, so poles take precedence; map.Objects is read here in the
  // same order as base's objects.
  for (int o = 0; o < n; ++o) {
    const QPointF at = out.Points[o];
    place(QString::fromStdString(base.O().name(o)), nameMetrics, true, [&](double w, double h) {
      // Six tries: right of the point, high then low; left of it, high then low; centred above;
      // centred below.
      return std::vector<QRectF>{QRectF(at.x() + r, at.y() - h + 2, w, h), QRectF(at.x() + r, at.y() - 2, w, h),
                                 QRectF(at.x() - r - w, at.y() - h + 2, w, h), QRectF(at.x() - r - w, at.y() - 2, w, h),
                                 QRectF(at.x() - w / 2, at.y() - r - h, w, h), QRectF(at.x() - w / 2, at.y() + r, w, h)};
    }, &points);
  }
  return out;
}

void PaintMap(QPainter& painter, const QRectF& area, const MapLayout& layout) {
  painter.save();
  painter.fillRect(area, Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre = area.center();
  painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
  // Dashed axes through the centre, stopping 20 pixels short of each side.
  painter.drawLine(QPointF(area.left() + 20, centre.y()), QPointF(area.right() - 20, centre.y()));
  painter.drawLine(QPointF(centre.x(), area.top() + 20), QPointF(centre.x(), area.bottom() - 20));
  painter.setFont(PictureFont(12));
  painter.setPen(QColor(Qt::black));
  for (const MapLabel& axis : layout.Axes) painter.drawText(axis.Box, Qt::AlignCenter, axis.Shown);
  if (layout.NoAxes) {
    painter.drawText(area, Qt::AlignCenter, QCoreApplication::translate("kelo::ui::GridPicture", "Hodnocení se neliší: mapa nemá osy."));
    painter.restore();
    return;
  }
  // Many construct lines fainter, so the points show through them.
  painter.setPen(QPen(QColor(120, 140, 220, layout.Lines.size() > 50 ? 70 : 255), 1));
  for (const QLineF& line : layout.Lines) painter.drawLine(line);
  // Thousands of points drawn see-through, so their density shows.
  QColor point(Qt::red);
  // More than 500 points are drawn at alpha 110.
  if (layout.Points.size() > 500) point.setAlpha(110);
  painter.setPen(Qt::NoPen);
  painter.setBrush(point);
  for (const QPointF& at : layout.Points) painter.drawEllipse(at, layout.Radius, layout.Radius);
  const QFont poleFont = PictureFont(11, true), nameFont = PictureFont(11);
  for (const MapLabel& label : layout.Labels) {
    painter.setFont(label.Object ? nameFont : poleFont);
    painter.setPen(label.Object ? QColor(Qt::red) : QColor(Qt::blue));
    painter.drawText(label.Box, Qt::AlignLeft | Qt::AlignVCenter, label.Shown);
  }
  painter.restore();
}

void PaintMap(QPainter& painter, const QRectF& area, const KnowledgeBase& base, const PrincipalMap& map) {
  PaintMap(painter, area, LayOutMap(area, base, map));
}

QString MapNameAt(const MapLayout& layout, const KnowledgeBase& base, const QPointF& at) {
  // Labels are tried first, in placement order; a hit returns the full, unelided text.
  for (const MapLabel& label : layout.Labels)
    if (label.Box.contains(at)) return label.Full;
  // The nearest point within reach of the pointer.
  const double reach = std::max(layout.Radius + 2, 4.0);
  int nearest = -1;
  double best = reach * reach;
  for (std::size_t o = 0; o < layout.Points.size(); ++o) {
    const QPointF d = layout.Points[o] - at;
    const double squared = QPointF::dotProduct(d, d);
    if (squared <= best) {
      best = squared;
      nearest = static_cast<int>(o);
    }
  }
  // The point's index doubles as the object index in base; an index outside the object count gives
  // an empty string.
  return nearest >= 0 && nearest < base.ObjectCount() ? QString::fromStdString(base.O().name(nearest)) : QString();
}

Status SaveGridPicture(const KnowledgeBase& base, const GridArrangement& grid, bool map, const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  // The map has a fixed size, and the principal map is computed only when it is drawn.
  const QSize size = map ? kMapPictureSize : GridPictureSize(base, grid);
  PrincipalMap principal;
  if (map) principal = ComputePrincipalMap(base);
  const auto paint = [&](QPainter& painter) {
    if (map)
      PaintMap(painter, QRectF(QPointF(0, 0), size), base, principal);
    else
      PaintGridPicture(painter, base, grid);
  };
  // Drawn into memory first, then written through the one file seam, so a
  // failed write leaves no half picture behind.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Returns false when the painter cannot begin on the device or fails to end, which leads to the
  // drawing error below.
  const auto drawn = [&](QPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    paint(painter);
    return painter.end();
  };
  bool ok = false;
  if (suffix == u"png") {
    QImage image(size, QImage::Format_RGB32);
    // A null image here is reported as a picture too large.
    if (image.isNull()) return Status::Error(Filled(Translated("Obrázek %1 by byl příliš velký."), file.toStdString()));
    image.fill(Qt::white);
    // Light compression: the default level spends seconds on a large grid
    // for a file a fifth smaller.
    ok = drawn(image) && image.save(&buffer, "PNG", 80);
  } else if (suffix == u"svg") {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // The view box equals the size, so one drawing unit is one SVG unit.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("KELO"));
    ok = drawn(svg);
  } else if (suffix == u"pdf") {
    QPdfWriter pdf(&buffer);
    // At 72 dots per inch one picture pixel is one point, matching the page size in points, and
    // zero margins let the drawing fill the page.
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    ok = drawn(pdf);
  } else {
    // Any other suffix is refused before anything is drawn.
    return Status::Error(Filled(Translated("Obrázek se ukládá jako .png, .svg nebo .pdf: %1"), file.toStdString()));
  }
  if (!ok) return Status::Error(Filled(Translated("Obrázek %1 se nepodařilo nakreslit."), file.toStdString()));
  // The buffer is closed before its bytes are handed to the file write.
  buffer.close();
  return WriteFilesAtomically({{std::filesystem::path(file.toStdString()), bytes.toStdString()}});
}

}  // namespace kelo::ui
