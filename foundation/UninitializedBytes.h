#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kelo {

// Room for `bytes` bytes, suitably aligned for any fundamental type; throws
// std::bad_alloc. A block of 2 MiB or more is mapped on its own and asks
// for huge pages: touching it then costs a page fault per 2 MiB rather than
// one per 4 KiB, and on a virtual machine those faults were most of the time
// of opening a large base.
void* AllocateBlock(std::size_t bytes);
// Gives back a block from AllocateBlock, with the size it was asked for.
void FreeBlock(void* block, std::size_t bytes) noexcept;

// An allocator whose resize leaves new elements as they come: a buffer about
// to be filled (a read, a row of ratings) is touched once, by the filling,
// instead of first by zeroing.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeBlock(p, n * sizeof(T)); }

  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <typename T, typename U>
bool operator==(const UninitializedAllocator<T>&, const UninitializedAllocator<U>&) noexcept {
  return true;
}

template <typename T>
using UninitializedVector = std::vector<T, UninitializedAllocator<T>>;

}  // namespace kelo
