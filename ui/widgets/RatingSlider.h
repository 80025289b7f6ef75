#pragma once

#include <QRect>
#include <QSlider>

namespace kelo::ui {

// A horizontal slider from -100 to 100 for a rating or a wished value. Its
// groove is filled from the centre (neutral) toward the handle, so the fill
// shows how far the value leans to a pole; the style's own fill would run from
// the left end, which stands for the construct's own pole, and so would look
// empty for a full rating.
class RatingSlider final : public QSlider {
  Q_OBJECT

 public:
  explicit RatingSlider(QWidget* parent);
  RatingSlider(const RatingSlider&) = delete;
  RatingSlider& operator=(const RatingSlider&) = delete;

  // The filled part of the groove in the slider's coordinates: from the
  // centre to the handle's centre; empty at 0.
  QRect FillRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelo::ui
