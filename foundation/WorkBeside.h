#pragma once

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace kelo {

// A piece of work run on another thread beside the caller's own (half of a
// large file read, or of a long list scored). Declare it after everything
// the work refers to: leaving the scope waits for the work.
class WorkBeside {
 public:
  // Where no thread can be started the work is done at once.
  template <typename Work>
  void Start(Work work) {
    try {
      thread_ = std::jthread([this, work]() mutable {
        try {
          work();
        } catch (...) {
          failure_ = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      work();
    }
  }
  // Waits for the work; rethrows what it threw.
  void Finish() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  std::exception_ptr failure_;
  std::jthread thread_;
};

}  // namespace kelo
