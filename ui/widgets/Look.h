#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QPainter;
class QString;
class QWidget;

namespace kelo::ui {

// The program's colours: objects red, constructs and poles blue, and one
// background for every window.
inline QColor BackgroundColor() { return QColor(240, 189, 142); }
inline QColor ObjectColor() { return QColor(Qt::red); }
inline QColor ConstructColor() { return QColor(Qt::blue); }

void ApplyBackground(QWidget* window);
// A title bar with no text. An empty title would not do: the window manager
// is then given the program's name in its place.
void SetBlankTitle(QWidget* window);
// Bold text in the given colour, for labels, edits and lists.
void ApplyBoldText(QWidget* widget, const QColor& color);

// A bold label in the given colour, its text against the right edge when
// `right` (the first of two poles side by side).
QLabel* PoleLabel(QWidget* parent, const QColor& color, bool right);
// A label whose text stands centred.
QLabel* CentredLabel(const QString& text, QWidget* parent);
// The body of a window that found nothing: says so where the results would
// stand, as the title bar alone is easily missed. Hidden at first.
QLabel* NothingFoundLabel(QWidget* parent);

// The emblem: a black six-armed snowflake on a transparent ground.
QPixmap EmblemPixmap(int size);
// The emblem drawn from (0, 0) in a square of `size`, on any paint device.
void PaintEmblem(QPainter& painter, double size);
// A label showing the emblem stretched to size × size.
QLabel* EmblemLabel(QWidget* parent, int size);
// The windows' icon: small cyan, white and red points scattered on black.
QIcon WindowIcon();

}  // namespace kelo::ui
