#include "RatingSlider.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kelo::ui {

RatingSlider::RatingSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(-100, 100);
  setSingleStep(5);
  setPageStep(50);
  setTickInterval(10);
  setTickPosition(QSlider::TicksBelow);
}

QRect RatingSlider::FillRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const int handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center().x();
  QStyleOptionSlider neutral = option;
  neutral.sliderPosition = neutral.sliderValue = 0;
  const int centre = style()->subControlRect(QStyle::CC_Slider, &neutral, QStyle::SC_SliderHandle, this).center().x();
  if (handle == centre) return {};
  const int left = std::min(handle, centre), right = std::max(handle, centre);
  return QRect(left, groove.top() + 1, right - left, std::max(1, groove.height() - 2));
}

void RatingSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  // The groove as the style draws it at the left end, where its own fill is
  // empty; the fill from the centre goes over it, the handle over both.
  QStyleOptionSlider groove = option;
  groove.subControls = QStyle::SC_SliderGroove;
  groove.sliderPosition = groove.sliderValue = minimum();
  style()->drawComplexControl(QStyle::CC_Slider, &groove, &painter, this);
  if (const QRect fill = FillRect(); !fill.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight));
    painter.drawRoundedRect(fill, 2, 2);
  }
  option.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
  // Not every style marks a focused slider; the arrow keys act on it, so
  // the user must see that it has the focus.
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

}  // namespace kelo::ui
