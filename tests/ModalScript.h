#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <memory>
#include <functional>

namespace kelo::ui {

// Drives the modal dialogs that a blocking call opens, also those a step opens
// inside another. A step runs once its dialog is the active modal window; it
// usually fills fields and presses a button, which ends that showing. When
// nothing has moved on for a few seconds, or a step failed, every modal dialog
// is closed and the run reports it, so a test never hangs on a dialog it did
// not expect.
class ModalScript {
 public:
  ModalScript& Then(QDialog* dialog, std::function<void()> step) {
    steps_.push_back({dialog, std::move(step)});
    return *this;
  }

  // Runs `blocking`; returns what went wrong, empty when every step ran on its
  // own dialog and no dialog had to be closed.
  QString Run(const std::function<void()>& blocking) {
    QString problem;
    bool abandoned = false;
    QElapsedTimer idle;
    idle.start();
    bool scheduled = false;
    QWidget* running = nullptr;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!abandoned && QTest::currentTestFailed()) {
        abandoned = true;
        problem += QStringLiteral("a step failed; ");
      }
      // A step waits while the step of its own dialog is still running (one
      // that waits for events would otherwise see the next step start).
      if (!abandoned && !scheduled && !steps_.empty() && modal == steps_.front().dialog && modal != running &&
          modal->isActiveWindow()) {
        // Run from the event loop rather than inside this tick: a step may
        // open another modal dialog, and a timer does not fire again while
        // its own tick is still running.
        scheduled = true;
        QTimer::singleShot(0, &timer, [&, dialog = steps_.front().dialog, act = std::move(steps_.front().act)] {
          scheduled = false;
          idle.restart();
          QWidget* const outer = running;
          running = dialog;
          act();
          running = outer;
        });
        steps_.pop_front();
        idle.restart();
        return;
      }
      if (!abandoned && idle.elapsed() > kPatienceMs) {
        abandoned = true;
        problem += QStringLiteral("stuck with %1 open; ").arg(modal ? modal->objectName() : QStringLiteral("no dialog"));
      }
      if (abandoned && modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          dialog->reject();
          // A dialog left only through its answers ignores Esc.
          if (dialog->isVisible()) dialog->done(QDialog::Rejected);
        } else
          modal->close();
      }
    });
    timer.start();
    blocking();
    timer.stop();
    if (!steps_.empty()) problem += QStringLiteral("%1 step(s) never ran").arg(steps_.size());
    steps_.clear();
    return problem;
  }

 private:
  static constexpr int kPatienceMs = 4000;
  struct Step {
    QDialog* dialog;
    std::function<void()> act;
  };
  std::deque<Step> steps_;
};

// Types text as key presses. QTest::keyClicks goes through Latin-1 and would
// turn č, ů or Ž into question marks.
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const auto key = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

inline void Retype(QLineEdit* edit, const QString& text) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Backspace);
  else
    Type(edit, text);
}

inline void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

inline void ClickTab(QTabBar* tabs, int tab) {
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
}

// What the view does when the user drops a dragged item on it.
inline void Drop(QListView* from, int row, QListView* to) {
  std::unique_ptr<QMimeData> mime(from->model()->mimeData({from->model()->index(row, 0)}));
  const QPoint at(to->viewport()->width() / 2, to->viewport()->height() - 4);
  QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to->viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to->viewport(), &drop);
}

// Whether a modal window blocks `window` now, as the window was last told.
class BlockWatch final : public QObject {
 public:
  explicit BlockWatch(QWidget* window) { window->installEventFilter(this); }
  bool blocked = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) blocked = true;
    if (event->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

}  // namespace kelo::ui
