#include "UninitializedBytes.h"

#include <sys/mman.h>

#include <cstdint>

namespace kelo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block comes from the heap: rounding it up to whole huge pages
// would waste more than the faults it saves.
constexpr std::size_t kMappedFrom = kHugePage;

std::uintptr_t RoundUp(std::uintptr_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateBlock(std::size_t bytes) {
  if (bytes < kMappedFrom) return ::operator new(bytes);
  const std::size_t size = RoundUp(bytes);
  if (size < bytes || size + kHugePage < size) throw std::bad_alloc();
  // Mapped a huge page larger, then trimmed to a stretch that starts on a
  // huge page boundary: only whole aligned huge pages can back it.
  void* const mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start);
  if (aligned > start) ::munmap(mapped, aligned - start);
  // What is left of the extra huge page lies past the end.
  ::munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
  // Only advice: where huge pages are off the block is served a page at a time.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kMappedFrom) {
    ::operator delete(block);
    return;
  }
  ::munmap(block, RoundUp(bytes));
}

}  // namespace kelo
