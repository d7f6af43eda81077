// A lock for short holds that many threads take often (the folder walker's queue):
// a thread that finds it taken spins briefly, then sleeps on a futex.
//
// Why not std::mutex: its waiter sleeps at once. The walker holds its lock for a few
// microseconds at a time, and measured over a million-entry folder scan, its workers
// slept 0.4 to 0.65 s in total to take it again against 60 ms of holding, with
// thousands of context switches; a short spin finds the lock free in most cases.
//
// Lockable (lock, try_lock, unlock), so it works with std::unique_lock and
// std::condition_variable_any.
#pragma once

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace veltrum::scan::detail {

// Tells the processor the thread is spinning (cheaper for the sibling hyper-thread).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

class SpinThenParkLock {
 public:
  bool try_lock() {
    int expected = kFree;
    return state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed);
  }

  void lock() {
    if (try_lock()) return;
    for (int i = 0; i < kSpins; ++i) {
      CpuRelax();
      if (state_.load(std::memory_order_relaxed) == kFree && try_lock()) return;
    }
    // Parking: the state says a sleeper may wait, so that unlock wakes one.
    while (state_.exchange(kTakenWithSleepers, std::memory_order_acquire) != kFree)
      state_.wait(kTakenWithSleepers, std::memory_order_relaxed);
  }

  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kTakenWithSleepers) state_.notify_one();
  }

 private:
  enum : int { kFree, kTaken, kTakenWithSleepers };
  // A few microseconds: about as long as the holds the lock is made for.
  static constexpr int kSpins = 200;

  std::atomic<int> state_{kFree};
};

}  // namespace veltrum::scan::detail
