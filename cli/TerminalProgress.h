#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "analysis/Progress.h"

namespace kelo {

// A one-line progress bar on standard error while a command works, drawn from
// `progress` by a thread of its own: done / total and the time left, once
// the work has taken a second. Only when standard error is a terminal;
// standard output is never touched. The bar is erased when this goes.
class TerminalProgress final {
 public:
  explicit TerminalProgress(Progress& progress, int fd = STDERR_FILENO);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

 private:
  void Run();
  void Draw(std::chrono::steady_clock::duration elapsed);
  void Write(const std::string& text) const;

  Progress& progress_;
  int fd_;
  std::chrono::steady_clock::duration after_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::size_t drawn_ = 0;  // the width of the line on the terminal
  std::thread thread_;
};

}  // namespace kelo
