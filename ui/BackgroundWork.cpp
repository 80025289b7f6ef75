/*
 * Runs work on a separate thread while the caller's thread waits, and shows an application-modal
 * progress dialog only if the work outlasts a short quiet wait. Completion travels through an
 * atomic flag, and the shared Progress connects the two threads: the work's done and total drive
 * the bar, and the dialog raises its cancelled flag.
 */
#include "BackgroundWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace kelo::ui {
namespace {

// Below this a progress dialog would only flash.
constexpr auto kQuietWait = std::chrono::milliseconds(250);
// The bar's full scale: done 3 of total 8 shows 3 * 1000 / 8 = 375.
constexpr int kSteps = 1000;

}  // namespace

bool RunWithProgress(QWidget* parent, const QString& label, Progress& progress, const std::function<void()>& work) {
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    work();
    finished.store(true, std::memory_order_release);
  });
  const auto deadline = std::chrono::steady_clock::now() + kQuietWait;
  while (!finished.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));

  if (!finished.load(std::memory_order_acquire)) {
    QProgressDialog dialog(label, QStringLiteral("Storno"), 0, kSteps, parent);
    dialog.setWindowTitle(QStringLiteral("KELO"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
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
      const auto total = progress.total.load();
      if (total > 0) dialog.setValue(static_cast<int>(progress.done.load() * kSteps / total));
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] { progress.cancelled.store(true); });
    timer.start();
    dialog.show();
    // Cancelling only raises the flag; the loop keeps running until the work itself returns.
    loop.exec();
  }
  // Joined on every path, because the worker lambda refers to this function's locals.
  worker.join();
  return !progress.Cancelled();
}

}  // namespace kelo::ui
