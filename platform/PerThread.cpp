#include "platform/PerThread.h"

#include <pthread.h>

#include <new>
#include <type_traits>

#include "platform/DebugLog.h"
#include "platform/ErrorText.h"

namespace veltrum::platform {

static_assert(std::is_trivially_destructible_v<ThreadExitKey>, "kept for the process's life: no exit-time destructor");
static_assert(sizeof(pthread_key_t) <= sizeof(unsigned));

ThreadKeyUnavailable::ThreadKeyUnavailable(int error)
    : error_(error), what_("no value of a thread's own can be kept: no thread-exit key could be made (" +
                           ErrorText(error) + ")") {}

bool ThreadExitKey::Arm(void* value) noexcept {
  if (!made_.load(std::memory_order_acquire) && !Make()) return false;
  return ::pthread_setspecific(pthread_key_t(key_), value) == 0;
}

bool ThreadExitKey::Make() noexcept {
  const std::lock_guard hold(making_);
  if (made_.load(std::memory_order_relaxed)) return true;
  pthread_key_t key{};
  if (const int error = ::pthread_key_create(&key, finish_); error != 0) {
    // Said once for a run of failures: the callers ask again at every use. The words
    // need memory, which may be what is short.
    if (keyError_.exchange(error) == 0) {
      try {
        DebugLog("A value of a thread's own cannot be kept: no thread-exit key could be made (" + ErrorText(error) + ")");
      } catch (const std::bad_alloc&) {
      }
    }
    return false;
  }
  key_ = unsigned(key);
  keyError_ = 0;
  made_.store(true, std::memory_order_release);
  return true;
}

}  // namespace veltrum::platform
