/*
 * Draws a progress bar on a terminal from a second thread. The constructor starts Run only when
 * the descriptor is a terminal. Run waits out the delay, then redraws every 200 ms from the shared
 * Progress counters until the destructor sets stop_ under the mutex, wakes it and joins it, and
 * afterwards blanks the line. drawn_ keeps the widest line drawn so far, so padding and erasing
 * cover it.
 */
#include "cli/TerminalProgress.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kelo {
namespace {

constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr int kBarWidth = 30;

// The wait before the bar shows; tests shorten it (KELO_PROGRESS_AFTER_MS).
std::chrono::steady_clock::duration Delay() {
  // A value that is not a number makes atoi return 0, so the bar shows at once.
  if (const char* given = std::getenv("KELO_PROGRESS_AFTER_MS")) return std::chrono::milliseconds(std::atoi(given));
  return std::chrono::seconds(1);
}

// 125 seconds gives "2:05".
std::string Clock(long long seconds) {
  const std::string s = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" : "") + s;
}

// Columns the text takes: UTF-8 lead bytes.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  // Continuation bytes (10xxxxxx) are not counted: "zbývá" has 6 bytes and 5 columns.
  for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

}  // namespace

TerminalProgress::TerminalProgress(Progress& progress, int fd) : progress_(progress), fd_(fd), after_(Delay()) {
  if (::isatty(fd_)) thread_ = std::thread([this] { Run(); });
}

TerminalProgress::~TerminalProgress() {
  // Without a thread, nothing was ever drawn.
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  // The thread is joined before erasing, so no Draw can overwrite the blank line.
  thread_.join();
  if (drawn_ > 0) Write("\r" + std::string(drawn_, ' ') + "\r");
}

void TerminalProgress::Run() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  // When stopped within the delay, nothing is drawn. The lock is held while drawing and released
  // while waiting.
  if (wake_.wait_for(lock, after_, [this] { return stop_; })) return;
  do Draw(std::chrono::steady_clock::now() - start);
  while (!wake_.wait_for(lock, kRedraw, [this] { return stop_; }));
}

void TerminalProgress::Draw(std::chrono::steady_clock::duration elapsed) {
  const std::int64_t total = progress_.total.load(), done = std::min(progress_.done.load(), total);
  if (total <= 0) return;
  // With total 200 and done 50, 30*50/200 gives 7 '#' followed by 23 '.'.
  const int filled = static_cast<int>(kBarWidth * done / total);
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + std::to_string(done) +
                     " / " + std::to_string(total);
  if (done > 0) {
    // The time left is elapsed × remaining / done: 10 s with 50 of 200 done leaves 30 s, shown as
    // "0:30".
    const double seconds = std::chrono::duration<double>(elapsed).count() * static_cast<double>(total - done) /
                           static_cast<double>(done);
    line += "  " + Filled(Translated("zbývá %1"), Clock(static_cast<long long>(seconds + 0.5)));
  }
  const std::size_t columns = Columns(line);
  // A shorter line covers what is left of the longer one before it.
  Write("\r" + line + std::string(drawn_ > columns ? drawn_ - columns : 0, ' '));
  // Keeping the maximum makes the destructor's blanking cover every line drawn.
  drawn_ = std::max(drawn_, columns);
}

void TerminalProgress::Write(const std::string& text) const {
  // The bar is an aid: a terminal that cannot take it is left alone.
  [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
}

}  // namespace kelo
