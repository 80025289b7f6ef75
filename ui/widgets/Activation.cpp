#include "Activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <unordered_map>
#include <utility>

namespace kelo::ui {
namespace {

// One application-wide filter sees every window's activation, so it knows
// which window of ours was active last; leaving for another application
// does not change that, and so coming back is told apart from a switch.
class ActivationTracker final : public QObject {
 public:
  static ActivationTracker& Instance() {
    static auto* tracker = new ActivationTracker(qApp);
    return *tracker;
  }

  void Watch(QWidget* window, std::function<void()> handler) {
    handlers_[window] = std::move(handler);
    connect(window, &QObject::destroyed, this, [this, window] { handlers_.erase(window); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if ((type != QEvent::Show && type != QEvent::WindowActivate) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    // Showing runs the handler once; the activation that follows a showing
    // then finds the window already the last one.
    const bool fromAnotherWindow = type == QEvent::Show || lastActivated_ != window;
    lastActivated_ = window;
    if (!fromAnotherWindow) return false;
    if (const auto it = handlers_.find(window); it != handlers_.end()) {
      const auto handler = it->second;  // the handler may close or destroy the window
      handler();
    }
    return false;
  }

 private:
  explicit ActivationTracker(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

  std::unordered_map<QObject*, std::function<void()>> handlers_;
  QPointer<QWidget> lastActivated_;
};

}  // namespace

void OnActivation(QWidget* window, std::function<void()> handler) {
  ActivationTracker::Instance().Watch(window, std::move(handler));
}

}  // namespace kelo::ui
