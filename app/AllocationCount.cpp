#include "app/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace chainline_app {

#ifdef CHAINLINE_COUNT_ALLOCATIONS

namespace {
// The one counter the replaced operator new below adds to.
std::atomic<std::uint64_t> g_allocations{0};

void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

std::uint64_t AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
bool AllocationsCounted() {
  return true;
}

}  // namespace chainline_app

void* operator new(std::size_t size) {
  return chainline_app::Allocate(size);
}
void* operator new[](std::size_t size) {
  return chainline_app::Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

#else

std::uint64_t AllocationCount() {
  return 0;
}
bool AllocationsCounted() {
  return false;
}

}  // namespace chainline_app

#endif
