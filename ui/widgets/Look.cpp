/*
 * Helpers that set the program's fonts, palettes and labels, and draw its two images: the emblem
 * through QPainter rotations about its centre, and the window icon from a fixed pseudo-random
 * scatter of points.
 */
#include "Look.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace kelo::ui {

void SetBlankTitle(QWidget* window) { window->setWindowTitle(QStringLiteral(" ")); }

void ApplyBackground(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, BackgroundColor());
  window->setPalette(palette);
  // Without auto fill, the Window colour set in the palette would not be painted behind the
  // widget.
  window->setAutoFillBackground(true);
}

void ApplyBoldText(QWidget* widget, const QColor& color) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  // Text and ButtonText are set too, so edits, lists and buttons take the colour as well as
  // labels.
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

void PaintEmblem(QPainter& painter, double size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double half = size / 2.0;
  // Drawing happens about the square's centre; the save and restore around it leave the caller's
  // painter as it was.
  painter.translate(half, half);
  // The pen widens with size but never falls below one pixel: a size of 36 gives a width of 2.
  QPen pen(Qt::black, std::max(1.0, size / 18.0), Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  const double arm = half * 0.92;
  for (int i = 0; i < 6; ++i) {
    painter.save();
    painter.rotate(60.0 * i);
    painter.drawLine(QPointF(0, 0), QPointF(0, -arm));
    // Two pairs of branches on each arm, the outer pair shorter.
    for (auto [at, length] : {std::pair{0.45, 0.30}, std::pair{0.72, 0.20}}) {
      const QPointF root(0, -arm * at);
      // At 45 degrees each branch leans equally outward and upward: at size 100 the arm is 46, an
      // inner branch is 13.8 long, and its end lies about 9.76 off in x and y.
      const double dx = arm * length * std::sin(std::numbers::pi / 4);
      const double dy = arm * length * std::cos(std::numbers::pi / 4);
      painter.drawLine(root, root + QPointF(dx, -dy));
      painter.drawLine(root, root + QPointF(-dx, -dy));
    }
    painter.restore();
  }
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(0, 0), size / 14.0, size / 14.0);
  painter.restore();
}

QPixmap EmblemPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  PaintEmblem(painter, size);
  return pixmap;
}

QLabel* PoleLabel(QWidget* parent, const QColor& color, bool right) {
  auto* label = new QLabel(parent);
  ApplyBoldText(label, color);
  if (right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QLabel* CentredLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLabel* NothingFoundLabel(QWidget* parent) {
  auto* label = CentredLabel(QString(), parent);
  label->setObjectName(QStringLiteral("Nic"));
  label->setWordWrap(true);
  label->setMinimumHeight(80);
  ApplyBoldText(label, Qt::black);
  label->hide();
  return label;
}

QLabel* EmblemLabel(QWidget* parent, int size) {
  auto* label = new QLabel(parent);
  label->setPixmap(EmblemPixmap(size));
  label->setFixedSize(size, size);
  label->setScaledContents(true);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

QIcon WindowIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::black);
  QPainter painter(&pixmap);
  const QColor colours[] = {Qt::cyan, Qt::white, Qt::red};
  // A fixed scatter, so the icon is the same on every start.
  unsigned seed = 1250;
  for (int i = 0; i < 60; ++i) {
    // A linear congruential step, with unsigned overflow wrapping; bits from 8 up give x, bits
    // from 16 up give y, and bits from 24 up give the colour, each reduced modulo its range.
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % 32);
    const int y = static_cast<int>((seed >> 16) % 32);
    painter.setPen(colours[(seed >> 24) % 3]);
    painter.drawPoint(x, y);
  }
  return QIcon(pixmap);
}

}  // namespace kelo::ui
