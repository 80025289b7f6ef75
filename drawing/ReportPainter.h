#pragma once

#include <QFont>

#include "consultation/ReportLayout.h"

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

namespace kelo::ui {

// Measures texts in the device's pixels, in the painter's default typeface.
class DeviceTextMeasure final : public TextMeasure {
 public:
  DeviceTextMeasure(QPaintDevice* device, QFont font);
  int Width(std::string_view utf8, int pointSize) const override;
  int Height(int pointSize) const override;
  QFont FontOf(int pointSize) const;

 private:
  QPaintDevice* device_;
  QFont font_;
};

// Lays the report out for the device's printable area and draws it, page by
// page, on a painter already begun on `device`.
void PaintReport(QPainter& painter, QPagedPaintDevice& device, const ReportContent& content);

}  // namespace kelo::ui
