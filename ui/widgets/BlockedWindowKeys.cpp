/*
 * Keeps a list of the windows that modal dialogs currently block, taken from application-wide
 * WindowBlocked and WindowUnblocked events. When the focus moves to one of them, it raises and
 * activates the active modal widget on the next turn of the event loop.
 */
#include "BlockedWindowKeys.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kelo::ui {
namespace {

class BlockedWindowKeys final : public QObject {
 public:
  explicit BlockedWindowKeys(QObject* owner) : QObject(owner) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &BlockedWindowKeys::FocusMoved);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowBlocked && event->type() != QEvent::WindowUnblocked) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window) return false;
    // Removing first keeps each window listed once, and entries whose window is gone are dropped;
    // only a block event adds the window back.
    blocked_.removeAll(window);
    blocked_.removeIf([](const QPointer<QWindow>& w) { return w.isNull(); });
    if (event->type() == QEvent::WindowBlocked) blocked_.append(window);
    return false;
  }

 private:
  void FocusMoved(QWindow* window) {
    if (!window || !blocked_.contains(window)) return;
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    // After the window manager has done with the click.
    QTimer::singleShot(0, this, [dialog] {
      // The dialog may have closed or been destroyed before this queued call runs.
      if (!dialog || !dialog->isVisible()) return;
      dialog->raise();
      dialog->activateWindow();
    });
  }

  QList<QPointer<QWindow>> blocked_;
};

}  // namespace

void HandBlockedWindowsKeysToTheirDialog(QObject* owner) { new BlockedWindowKeys(owner); }

}  // namespace kelo::ui
