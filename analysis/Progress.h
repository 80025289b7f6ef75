#pragma once

#include <atomic>
#include <cstdint>

namespace kelo {

// Shared between an all-pairs computation and whoever watches it from another
// thread: the work reports how far it is, the watcher may ask it to stop.
struct Progress {
  std::atomic<std::int64_t> done{0};
  std::atomic<std::int64_t> total{0};
  std::atomic<bool> cancelled{false};

  bool Cancelled() const { return cancelled.load(std::memory_order_relaxed); }
  void Add(std::int64_t units) { done.fetch_add(units, std::memory_order_relaxed); }
};

}  // namespace kelo
