#include "GridPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/FileSystem.h"

namespace kelo::ui {
namespace {

constexpr double kTreeDepth = 120;
constexpr double kLongestName = 240;
constexpr double kMargin = 10;
// Large grids get narrower cells so the picture stays within what image
// formats and viewers take; below kTextCell the ratings are left out.
constexpr double kLargestCell = 22;
constexpr double kSmallestCell = 2;
constexpr double kTextCell = 20;
constexpr double kLongestSide = 30000;
constexpr double kPixelCell = 6;

QColor Mix(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

QFont PictureFont(double pixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, static_cast<int>(pixels)));
  font.setBold(bold);
  return font;
}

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
  g.cell = std::clamp(std::floor(kLongestSide * 0.8 / std::max(most, 1.0)), kSmallestCell, kLargestCell);
  g.treeDepth = grid.BySimilarity ? kTreeDepth : 0;
  const QFontMetricsF poles(PictureFont(std::min(g.cell * 0.7, 13.0), true));
  for (int k = 0; k < m; ++k) {
    g.left = std::max(g.left, poles.horizontalAdvance(QString::fromStdString(base.K().name(k))));
    g.right = std::max(g.right, poles.horizontalAdvance(QString::fromStdString(base.K()[k].Opposite)));
  }
  for (int o = 0; o < n; ++o) g.names = std::max(g.names, poles.horizontalAdvance(QString::fromStdString(base.O().name(o))));
  g.left = std::min(g.left, kLongestName) + 8;
  g.right = std::min(g.right, kLongestName) + 8;
  g.names = std::min(g.names, kLongestName) + 8;
  g.gridX = kMargin + g.treeDepth + g.left;
  g.gridY = kMargin + g.treeDepth + g.names;
  g.width = g.gridX + n * g.cell + g.right + kMargin;
  g.height = g.gridY + m * g.cell + 30 + kMargin;
  return g;
}

}  // namespace

void PaintTree(QPainter& painter, const SimilarityTree& tree, const std::vector<int>& shown, bool columns,
               double leafLine, double start, double cell, double depth) {
  const int n = static_cast<int>(shown.size());
  if (tree.Joins.empty() || n < 2) return;
  std::vector<int> place(n);
  for (int p = 0; p < n; ++p) place[shown[p]] = p;
  double lowest = 100;
  for (const TreeJoin& join : tree.Joins) lowest = std::min(lowest, join.Similarity);
  const double span = std::max(100 - lowest, 1e-9);
  const auto distance = [&](double similarity) { return (100 - similarity) / span * (depth - 16); };
  std::vector<double> along(n + tree.Joins.size()), from(n + tree.Joins.size(), 0);
  for (int i = 0; i < n; ++i) along[i] = start + (place[i] + 0.5) * cell;
  const auto point = [&](double a, double d) {
    return columns ? QPointF(a, leafLine - d) : QPointF(leafLine - d, a);
  };
  painter.setPen(QPen(QColor(60, 60, 60), 1));
  painter.setFont(PictureFont(9));
  const QFontMetricsF metrics(painter.font());
  for (std::size_t t = 0; t < tree.Joins.size(); ++t) {
    const TreeJoin& join = tree.Joins[t];
    const double d = distance(join.Similarity);
    const std::size_t node = n + t;
    along[node] = (along[join.Left] + along[join.Right]) / 2;
    from[node] = d;
    for (int child : {join.Left, join.Right}) painter.drawLine(point(along[child], from[child]), point(along[child], d));
    painter.drawLine(point(along[join.Left], d), point(along[join.Right], d));
    // The percentage where there is room for it.
    const QString label = QString::number(static_cast<int>(std::floor(join.Similarity))) + u'%';
    if (std::abs(along[join.Right] - along[join.Left]) >= metrics.horizontalAdvance(label) + 4) {
      const QPointF at = point(along[node], d);
      // Rows: right of the joining bar, where the branches leave room.
      const QRectF box = columns ? QRectF(at.x() - 30, at.y() - 13, 60, 12) : QRectF(at.x() + 2, at.y() - 6, 60, 12);
      painter.drawText(box, (columns ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, label);
    }
  }
}

QColor OwnPoleShade() { return QColor(33, 102, 172); }
QColor OppositePoleShade() { return QColor(230, 97, 1); }

QColor CellColor(int rating) {
  const double t = std::clamp(rating, -100, 100) / 100.0;
  return t >= 0 ? Mix(Qt::white, OwnPoleShade(), t) : Mix(Qt::white, OppositePoleShade(), -t);
}

QString ReversedNote(const GridArrangement& grid) {
  const auto count = std::count(grid.Reversed.begin(), grid.Reversed.end(), true);
  if (count == 0) return {};
  return QStringLiteral("↔ obráceně (póly prohozeny): %1 %2")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("konstrukt") : count < 5 ? QStringLiteral("konstrukty") : QStringLiteral("konstruktů"));
}

QSize GridPictureSize(const KnowledgeBase& base, const GridArrangement& grid) {
  const Geometry g = Measure(base, grid);
  return QSize(static_cast<int>(std::ceil(g.width)), static_cast<int>(std::ceil(g.height)));
}

void PaintGridPicture(QPainter& painter, const KnowledgeBase& base, const GridArrangement& grid) {
  const Geometry g = Measure(base, grid);
  const int n = static_cast<int>(grid.Objects.size()), m = static_cast<int>(grid.Constructs.size());
  painter.fillRect(QRectF(0, 0, g.width, g.height), Qt::white);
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
      const int v = grid.Shown(base, grid.Objects[c], k);
      const QRectF cell(g.gridX + c * g.cell, y, g.cell, g.cell);
      painter.fillRect(cell, CellColor(v));
      if (g.cell >= kTextCell) {
        painter.setPen(std::abs(v) > 60 ? QColor(Qt::white) : QColor(Qt::black));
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
      for (int c = 0; c < n; ++c) line[c] = CellColor(grid.Shown(base, grid.Objects[c], k)).rgb();
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(g.gridX, g.gridY, n * g.cell, m * g.cell), cells);
    painter.restore();
  }
  if (g.cell >= kPixelCell) {
    painter.setPen(QPen(QColor(200, 200, 200), 0));
    for (int c = 0; c <= n; ++c) painter.drawLine(QPointF(g.gridX + c * g.cell, g.gridY), QPointF(g.gridX + c * g.cell, g.gridY + m * g.cell));
    for (int r = 0; r <= m; ++r) painter.drawLine(QPointF(g.gridX, g.gridY + r * g.cell), QPointF(g.gridX + n * g.cell, g.gridY + r * g.cell));
  }

  if (grid.BySimilarity) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintTree(painter, grid.ObjectTree, grid.Objects, true, g.gridY - g.names, g.gridX, g.cell, g.treeDepth);
    PaintTree(painter, grid.ConstructTree, grid.Constructs, false, g.gridX - g.left, g.gridY, g.cell, g.treeDepth);
  }

  painter.setFont(PictureFont(12));
  painter.setPen(QColor(Qt::black));
  QString caption = grid.BySimilarity ? QStringLiteral("Pořadí: podle podobnosti") : QStringLiteral("Pořadí: abecedně");
  if (const QString note = ReversedNote(grid); !note.isEmpty()) caption += QStringLiteral(" · ") + note;
  painter.drawText(QRectF(kMargin, g.gridY + m * g.cell + 8, g.width - 2 * kMargin, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   caption);
}

void PaintMap(QPainter& painter, const QRectF& area, const KnowledgeBase& base, const PrincipalMap& map) {
  painter.save();
  painter.fillRect(area, Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre = area.center();
  const double half = std::min(area.width(), area.height()) / 2 - 60;

  // Axes with their shares.
  painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
  painter.drawLine(QPointF(area.left() + 20, centre.y()), QPointF(area.right() - 20, centre.y()));
  painter.drawLine(QPointF(centre.x(), area.top() + 20), QPointF(centre.x(), area.bottom() - 20));
  painter.setFont(PictureFont(12));
  painter.setPen(QColor(Qt::black));
  const auto share = [&](int axis) { return QString::number(map.Explained[axis] * 100, 'f', 1) + u'%'; };
  painter.drawText(QRectF(area.right() - 220, centre.y() + 4, 200, 18), Qt::AlignRight,
                   QStringLiteral("1. osa: ") + share(0));
  painter.drawText(QRectF(centre.x() + 6, area.top() + 20, 200, 18), Qt::AlignLeft,
                   QStringLiteral("2. osa: ") + share(1));
  if (map.Axes == 0) {
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("Hodnocení se neliší: mapa nemá osy."));
    painter.restore();
    return;
  }

  // Constructs: lines scaled so the longest loading reaches the frame.
  double longest = 0;
  for (const auto& c : map.Constructs) longest = std::max(longest, std::hypot(c[0], c[1]));
  painter.setFont(PictureFont(11, true));
  for (std::size_t k = 0; k < map.Constructs.size(); ++k) {
    const auto& c = map.Constructs[k];
    if (longest <= 0 || std::hypot(c[0], c[1]) < longest * 1e-6) continue;
    const QPointF end(c[0] / longest * half, -c[1] / longest * half);
    painter.setPen(QPen(QColor(120, 140, 220), 1));
    painter.drawLine(centre - end, centre + end);
    painter.setPen(QColor(Qt::blue));
    const auto label = [&](const QPointF& at, const std::string& text) {
      const QString shown = QString::fromStdString(text);
      const double w = QFontMetricsF(painter.font()).horizontalAdvance(shown);
      const double x = at.x() >= centre.x() ? at.x() + 3 : at.x() - w - 3;
      painter.drawText(QPointF(x, at.y() + 4), shown);
    };
    label(centre + end, base.K().name(static_cast<int>(k)));
    label(centre - end, base.K()[static_cast<int>(k)].Opposite);
  }

  // Objects: red points with their names.
  double reach = 0;
  for (const auto& o : map.Objects) reach = std::max({reach, std::abs(o[0]), std::abs(o[1])});
  const double scale = reach > 0 ? half * 0.9 / reach : 0;
  painter.setFont(PictureFont(11));
  for (std::size_t o = 0; o < map.Objects.size(); ++o) {
    const QPointF at = centre + QPointF(map.Objects[o][0] * scale, -map.Objects[o][1] * scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::red));
    painter.drawEllipse(at, 3.5, 3.5);
    painter.setPen(QColor(Qt::red));
    painter.drawText(at + QPointF(5, -4), QString::fromStdString(base.O().name(static_cast<int>(o))));
  }
  painter.restore();
}

Status SaveGridPicture(const KnowledgeBase& base, const GridArrangement& grid, bool map, const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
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
  const auto drawn = [&](QPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    paint(painter);
    return painter.end();
  };
  bool ok = false;
  if (suffix == u"png") {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return Status::Error("Obrázek " + file.toStdString() + " by byl příliš velký.");
    image.fill(Qt::white);
    // Light compression: the default level spends seconds on a large grid
    // for a file a fifth smaller.
    ok = drawn(image) && image.save(&buffer, "PNG", 80);
  } else if (suffix == u"svg") {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("KELO"));
    ok = drawn(svg);
  } else if (suffix == u"pdf") {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    ok = drawn(pdf);
  } else {
    return Status::Error("Obrázek se ukládá jako .png, .svg nebo .pdf: " + file.toStdString());
  }
  if (!ok) return Status::Error("Obrázek " + file.toStdString() + " se nepodařilo nakreslit.");
  buffer.close();
  return WriteFilesAtomically({{std::filesystem::path(file.toStdString()), bytes.toStdString()}});
}

}  // namespace kelo::ui
