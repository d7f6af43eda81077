#include "platform/PerThread.h"

#include <pthread.h>

#include <type_traits>

namespace veltrum::platform {

static_assert(std::is_trivially_destructible_v<ThreadExitKey>, "kept for the process's life: no exit-time destructor");
static_assert(sizeof(pthread_key_t) <= sizeof(unsigned));

ThreadExitKey::ThreadExitKey(void (*finish)(void*)) noexcept {
  pthread_key_t key{};
  made_ = ::pthread_key_create(&key, finish) == 0;
  key_ = unsigned(key);
}

bool ThreadExitKey::Arm(void* value) noexcept {
  return made_ && ::pthread_setspecific(pthread_key_t(key_), value) == 0;
}

}  // namespace veltrum::platform
