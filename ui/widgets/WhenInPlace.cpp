#include "WhenInPlace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kelo::ui {
namespace {

bool InPlace(const QWidget* window) {
  return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Watches the widget until it is shown, then its window until it is exposed.
class InPlaceWatch final : public QObject {
 public:
  InPlaceWatch(QWidget* window, std::function<void()> action)
      : QObject(window), window_(window), action_(std::move(action)) {
    window->installEventFilter(this);
    if (window->windowHandle()) window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle())
      window_->windowHandle()->installEventFilter(this);
    if (event->type() == QEvent::Expose && InPlace(window_) && !done_) {
      done_ = true;
      // After the exposure has been handled, with the window painted.
      QTimer::singleShot(0, window_, [action = std::move(action_)] { action(); });
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> action_;
  bool done_ = false;
};

}  // namespace

void WhenInPlace(QWidget* window, std::function<void()> action) {
  if (InPlace(window)) {
    action();
    return;
  }
  new InPlaceWatch(window, std::move(action));
}

}  // namespace kelo::ui
