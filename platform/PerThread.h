// Values of each thread's own: a scratch buffer that keeps its capacity from call to
// call, a cache handed back when its thread ends. Not a thread_local object with a
// destructor: the C library registers such a destructor on a thread's first use with
// memory it cannot do without, and ends the whole process (SIGABRT, "failed to register
// TLS destructor: out of memory") when none is left, as under an address-space limit.
// Here the value is made with operator new, whose failure is the caller's ordinary
// std::bad_alloc, and is freed through a thread-exit key, whose setting either needs no
// memory or fails without harm. A thread_local of a type without a destructor (constinit,
// checked with std::is_trivially_destructible) needs nothing of this; scripts/check-rules.sh
// refuses any other thread_local outside this header.
#pragma once

#include <memory>
#include <new>

namespace veltrum::platform {

// A call, `finish(value)`, made when a thread that armed it ends (its value not null).
// One key per purpose, made once and kept for the process's life.
class ThreadExitKey {
 public:
  explicit ThreadExitKey(void (*finish)(void*)) noexcept;
  // Arms the call for the calling thread; false (and nothing armed) when it cannot be.
  bool Arm(void* value) noexcept;

 private:
  unsigned key_ = 0;
  bool made_ = false;
};

// The calling thread's own T, made on its first use and freed when it ends. Tag tells
// apart values of one type kept for different purposes. Raises std::bad_alloc when the
// value or its freeing at the thread's end cannot be had.
template <typename T, typename Tag>
T& ThisThreads() {
  static thread_local T* mine = nullptr;  // no destructor: nothing registered
  if (mine == nullptr) {
    static ThreadExitKey freeing([](void* value) { delete static_cast<T*>(value); });
    auto made = std::make_unique<T>();
    if (!freeing.Arm(made.get())) throw std::bad_alloc();
    mine = made.release();
  }
  return *mine;
}

}  // namespace veltrum::platform
