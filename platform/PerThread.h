// Values of each thread's own: a scratch buffer that keeps its capacity from call to
// call, a cache handed back when its thread ends. Not a thread_local object with a
// destructor: the C library registers such a destructor on a thread's first use with
// memory it cannot do without, and ends the whole process (SIGABRT, "failed to register
// TLS destructor: out of memory") when none is left, as under an address-space limit.
// Here the value is made with operator new, whose failure is the caller's ordinary
// std::bad_alloc, and is freed through a thread-exit key, whose setting either needs no
// memory or fails without harm. A thread_local of a type without a destructor (constinit,
// checked with std::is_trivially_destructible) needs nothing of this; scripts/check-rules.sh
// refuses any other thread_local outside this header, and scripts/check-build.sh any
// object outside platform/PerThread that registers a thread_local's destructor
// (__cxa_thread_atexit), however it was spelled.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace veltrum::platform {

// No value of a thread's own can be kept now: no thread-exit key could be made (the
// process's keys are all taken, or no memory was left for one). A std::bad_alloc, since
// it is a limit of the machine as running out of memory is, which its text names.
class ThreadKeyUnavailable : public std::bad_alloc {
 public:
  explicit ThreadKeyUnavailable(int error);
  const char* what() const noexcept override { return what_.c_str(); }
  int Error() const { return error_; }

 private:
  int error_;
  std::string what_;
};

// A call, `finish(value)`, made when a thread that armed it ends (its value not null).
// One key per purpose, kept for the process's life once made.
class ThreadExitKey {
 public:
  explicit constexpr ThreadExitKey(void (*finish)(void*)) noexcept : finish_(finish) {}
  // Arms the call for the calling thread; false (and nothing armed) when it cannot be.
  // The key is made on the first arming; where it cannot be, that is said in the debug
  // log (KeyError tells why) and the next arming tries to make it again.
  bool Arm(void* value) noexcept;
  // Why the key could not be made at the last try (EAGAIN: the process's keys are all
  // taken; ENOMEM), or 0.
  int KeyError() const noexcept { return keyError_.load(); }

 private:
  bool Make() noexcept;

  void (*finish_)(void*);
  std::mutex making_;
  std::atomic<bool> made_{false};
  std::atomic<int> keyError_{0};
  unsigned key_ = 0;
};

// The calling thread's own T, made on its first use and freed when it ends. Tag tells
// apart values of one type kept for different purposes. Raises std::bad_alloc when the
// value cannot be had, ThreadKeyUnavailable when its freeing at the thread's end cannot.
template <typename T, typename Tag>
T& ThisThreads() {
  static thread_local T* mine = nullptr;  // no destructor: nothing registered
  if (mine == nullptr) {
    // Freed at the thread's end; a use after that (another key's call at the thread's
    // end) makes it afresh, and the C library calls this once more.
    static ThreadExitKey freeing([](void* value) {
      delete static_cast<T*>(value);
      mine = nullptr;
    });
    auto made = std::make_unique<T>();
    if (!freeing.Arm(made.get())) {
      if (const int error = freeing.KeyError(); error != 0) throw ThreadKeyUnavailable(error);
      throw std::bad_alloc();
    }
    mine = made.release();
  }
  return *mine;
}

}  // namespace veltrum::platform
