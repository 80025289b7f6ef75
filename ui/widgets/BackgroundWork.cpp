/*
 * Runs the work on its own thread while the window thread polls for its end under the wait cursor;
 * if it is still running after the delay, a local event loop serves an application-modal progress
 * dialog. In that loop a 40 ms timer passes a cancel to the shared Progress, scales its counts to
 * the bar, and quits once the worker sets the finished flag.
 */
#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <thread>

#include "WaitCursor.h"

namespace kelo::ui {
namespace {

// Below this a progress dialog would only flash.
std::atomic<std::chrono::milliseconds::rep> quietWaitMs{250};
constexpr int kSteps = 1000;

}  // namespace

bool RunWithProgress(QWidget* parent, const QString& label, Progress& progress, const std::function<void()>& work) {
  std::atomic<bool> finished{false};
  // The thread holds `finished`, `work` and the caller's state by reference, so it must be joined
  // before this function returns.
  std::thread worker([&] {
    work();
    finished.store(true, std::memory_order_release);
  });
  const auto quietWait = std::chrono::milliseconds(quietWaitMs.load());
  {
    // The window's thread waits here without painting: the pointer says so.
    const WaitCursor waiting;
    const auto deadline = std::chrono::steady_clock::now() + quietWait;
    while (!finished.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  // With a zero delay the polling loop above ends at once, so the dialog opens even for work
  // already done; its first tick then quits.
  if (!finished.load(std::memory_order_acquire) || quietWait.count() == 0) {
    QProgressDialog dialog(label, QCoreApplication::translate("kelo::ui::RunWithProgress", "Storno"), 0, kSteps, parent);
    dialog.setWindowTitle(QStringLiteral("KELO"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    // Neither closing nor resetting at the maximum, so a bar that reaches 1000 stays up until the
    // flag says the worker is done.
    dialog.setAutoReset(false);
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(40);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
      if (dialog.wasCanceled()) progress.cancelled.store(true);
      if (finished.load(std::memory_order_acquire)) {
        loop.quit();
        return;
      }
      // Work that cannot tell how far it is shows a busy bar.
      const auto total = progress.total.load();
      if (total > 0) {
        if (dialog.maximum() == 0) dialog.setRange(0, kSteps);
        // Done is clamped to total, then scaled to 1000 steps: 100 done of 400 gives 250.
        dialog.setValue(static_cast<int>(std::min<std::int64_t>(progress.done.load(), total) * kSteps / total));
      } else if (dialog.maximum() != 0) {
        dialog.setRange(0, 0);
      }
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] { progress.cancelled.store(true); });
    timer.start();
    dialog.show();
    loop.exec();
  }
  worker.join();
  return !progress.Cancelled();
}

void SetProgressDelay(std::chrono::milliseconds delay) { quietWaitMs.store(delay.count()); }

}  // namespace kelo::ui
