#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace kelo::ui {

// Drives the modal dialogs that a blocking call opens one inside another. A
// step runs on a timer tick once its dialog is the active modal window; it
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
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!abandoned && QTest::currentTestFailed()) {
        abandoned = true;
        problem += QStringLiteral("a step failed; ");
      }
      if (!abandoned && !steps_.empty() && modal == steps_.front().dialog && modal->isActiveWindow()) {
        const auto step = std::move(steps_.front());
        steps_.pop_front();
        step.act();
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
        }
        else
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

}  // namespace kelo::ui
