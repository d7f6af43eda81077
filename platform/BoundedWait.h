// The one home of waits. A wait on what another process may hold (a lock file another
// run of the user holds, stopped with Ctrl+Z or in a debugger, or hung on a dead mount)
// ends at a deadline: the caller then says so and goes on. Every wait on a lock file
// shares one bound, so the user meets the same few seconds and the same words wherever
// the program waits.
//
// A lock file's lock is taken only here, now or by a deadline. A condition is waited for
// with a deadline (wait_for, wait_until) wherever it is, and without one only here, where
// the threads of this process make it true by their own work (AwaitOwnThreads).
// scripts/check-rules.sh refuses a lock taken, or a condition waited for with no
// deadline, anywhere else in the sources, and scripts/check-build.sh in the objects
// (flock, lockf, fcntl; std::condition_variable::wait, pthread_cond_wait, sem_wait,
// QSemaphore::acquire), however they are spelled, but for the objects
// docs/library-symbols.txt names on a `home` line; the window's event-loop waits live in
// platform/toolkit/EventWait.h.
//
// A lock is converted as flock converts it, by letting go of the lock held first: a try
// for the other kind on a descriptor that holds one (shared to exclusive, or exclusive
// to shared) that fails, or ends at its deadline, leaves the descriptor with no lock at
// all, and another process may take it meanwhile. A caller that holds a lock and must
// keep it tries the other kind on a descriptor of its own, or does not try; those that
// convert (a mutex's first user joining its users, the window's instance lock) count on
// the lock being gone after a failure.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/FileLock.h"

namespace veltrum::platform {

using WaitClock = std::chrono::steady_clock;

// How long every wait on a lock file lasts at most.
inline constexpr std::chrono::milliseconds kLockWaitBound{5000};

// Takes the lock only when it is free now; false with errno EWOULDBLOCK when it is not,
// or with the error of a try that could not be made (ENOLCK where the file system keeps
// no locks). A lock `fd` held of the other kind is let go first (above).
bool TryLock(int fd, LockKind kind);

// Takes the lock by `deadline`, trying again in growing pauses (flock has no timeout);
// false with errno ETIMEDOUT when its holder kept it until then, or the error.
bool LockBy(int fd, LockKind kind, WaitClock::time_point deadline);

namespace detail {

// A lock of any kind, as std::condition_variable_any takes it.
class AnyLock {
 public:
  template <typename Lock>
  AnyLock(Lock& lock)  // NOLINT(google-explicit-constructor): stands for the lock it is made of
      : lock_(&lock),
        take_([](void* held) { static_cast<Lock*>(held)->lock(); }),
        release_([](void* held) { static_cast<Lock*>(held)->unlock(); }) {}
  void lock() { take_(lock_); }
  void unlock() { release_(lock_); }

 private:
  void* lock_;
  void (*take_)(void*);
  void (*release_)(void*);
};

// One wait with no bound, until the condition is notified (or wakes by itself).
void WaitUnbounded(std::condition_variable& condition, std::unique_lock<std::mutex>& lock);
void WaitUnbounded(std::condition_variable_any& condition, AnyLock lock);

}  // namespace detail

// Waits until `done()` holds, with no bound: only for a condition the threads of this
// process make true by their own work (a worker that finishes the step it took, a pool
// that hands out the next piece), never for one another process or a person holds.
template <typename Condition, typename Lock, typename Done>
void AwaitOwnThreads(Condition& condition, Lock& lock, Done done) {
  while (!done()) detail::WaitUnbounded(condition, lock);
}

}  // namespace veltrum::platform
