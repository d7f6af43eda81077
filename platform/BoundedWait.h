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
// deadline, anywhere else; the window's event-loop waits live in
// platform/toolkit/EventWait.h.
#pragma once

#include <chrono>

#include "platform/FileLock.h"

namespace veltrum::platform {

using WaitClock = std::chrono::steady_clock;

// How long every wait on a lock file lasts at most.
inline constexpr std::chrono::milliseconds kLockWaitBound{5000};

// Takes the lock only when it is free now; false with errno EWOULDBLOCK when it is not.
bool TryLock(int fd, LockKind kind);

// Takes the lock by `deadline`, trying again in growing pauses (flock has no timeout);
// false with errno ETIMEDOUT when its holder kept it until then, or the error.
bool LockBy(int fd, LockKind kind, WaitClock::time_point deadline);

// Waits until `done()` holds, with no bound: only for a condition the threads of this
// process make true by their own work (a worker that finishes the step it took, a pool
// that hands out the next piece), never for one another process or a person holds.
template <typename Condition, typename Lock, typename Done>
void AwaitOwnThreads(Condition& condition, Lock& lock, Done done) {
  condition.wait(lock, done);
}

}  // namespace veltrum::platform
