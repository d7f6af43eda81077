#include "tests/scan/pass/FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> gFailSize{0};
const std::thread::id gTestThread = std::this_thread::get_id();

void* Allocate(std::size_t size) noexcept {
  if (gFailSize.load(std::memory_order_relaxed) == size && size != 0 &&
      std::this_thread::get_id() != gTestThread) {
    std::size_t expected = size;
    if (gFailSize.compare_exchange_strong(expected, 0)) return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void ArmAllocationFailure(std::size_t size) { gFailSize = size; }
std::size_t ArmedAllocationFailure() { return gFailSize.load(); }

// Every plain form of new and delete is replaced, so allocation and release always pair.
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
