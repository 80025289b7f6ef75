/*
 * Measures text with Qt font metrics on the target device and paints a laid-out report with the
 * same fonts. PaintReport builds a DeviceTextMeasure from the painter's current font and hands it,
 * with the device's pixel size, to LayoutReport. It then draws each placement in turn, starting
 * new pages as the placements' page numbers rise.
 */
#include "ReportPainter.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace kelo::ui {

DeviceTextMeasure::DeviceTextMeasure(QPaintDevice* device, QFont font) : device_(device), font_(std::move(font)) {}

// A copy of the base font with only the point size changed, so measuring and drawing use the same
// typeface.
QFont DeviceTextMeasure::FontOf(int pointSize) const {
  QFont font(font_);
  font.setPointSize(pointSize);
  return font;
}

int DeviceTextMeasure::Width(std::string_view utf8, int pointSize) const {
  return QFontMetrics(FontOf(pointSize), device_)
      .horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

int DeviceTextMeasure::Height(int pointSize) const { return QFontMetrics(FontOf(pointSize), device_).height(); }

void PaintReport(QPainter& painter, QPagedPaintDevice& device, const ReportContent& content) {
  const DeviceTextMeasure measure(&device, painter.font());
  const auto layout = LayoutReport(content, device.width(), device.height(), measure);
  painter.setPen(Qt::black);
  int page = 0;
  for (const TextPlacement& placement : layout) {
    // Advances one page per step until the placement's page is reached, so a jump from page 0 to
    // page 2 leaves page 1 blank.
    while (page < placement.page) {
      device.newPage();
      ++page;
    }
    const QFont font = measure.FontOf(placement.pointSize);
    painter.setFont(font);
    // Placements give a text's top left corner; Qt draws on the baseline.
    painter.drawText(placement.x, placement.y + QFontMetrics(font, &device).ascent(),
                     QString::fromStdString(placement.text));
  }
}

}  // namespace kelo::ui
