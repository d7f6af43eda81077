#include "platform/BoundedWait.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace veltrum::platform {
bool TryLock(int fd, LockKind kind) {
  return ::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

bool LockBy(int fd, LockKind kind, WaitClock::time_point deadline) {
  // A short first pause, then each a little longer up to 10 ms: a lock released at once
  // is had at once, a held one costs next to nothing to try.
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (TryLock(fd, kind)) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const auto now = WaitClock::now();
    if (now >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(std::min<WaitClock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

namespace detail {

void WaitUnbounded(std::condition_variable& condition, std::unique_lock<std::mutex>& lock) { condition.wait(lock); }

void WaitUnbounded(std::condition_variable_any& condition, AnyLock lock) { condition.wait(lock); }

}  // namespace detail

}  // namespace veltrum::platform
