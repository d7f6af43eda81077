#include "platform/PerThread.h"

#include <pthread.h>

#include <type_traits>

#include "platform/DebugLog.h"
#include "platform/ErrorText.h"

namespace veltrum::platform {

static_assert(std::is_trivially_destructible_v<ThreadExitKey>, "kept for the process's life: no exit-time destructor");
static_assert(sizeof(pthread_key_t) <= sizeof(unsigned));

ThreadKeyUnavailable::ThreadKeyUnavailable(int error)
    : error_(error), what_("no value of a thread's own can be kept: no thread-exit key could be made (" +
                           ErrorText(error) + ")") {}

bool ThreadExitKey::Arm(void* value) {
  if (!made_.load(std::memory_order_acquire)) Make();
  return ::pthread_setspecific(pthread_key_t(key_), value) == 0;
}

void ThreadExitKey::Make() {
  const std::lock_guard hold(making_);
  if (made_.load(std::memory_order_relaxed)) return;
  pthread_key_t key{};
  if (const int error = ::pthread_key_create(&key, finish_); error != 0) {
    const ThreadKeyUnavailable unavailable(error);
    // Said once for a run of failures: the caller asks again at every use.
    if (!toldUnmade_.exchange(true)) DebugLog(unavailable.what());
    throw unavailable;
  }
  key_ = unsigned(key);
  toldUnmade_ = false;
  made_.store(true, std::memory_order_release);
}

}  // namespace veltrum::platform
