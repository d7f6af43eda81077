// What the machine's limits leave this process now: threads it could still start (the
// user's process limit, RLIMIT_NPROC, counts every thread of the user's programs; the
// memory for their stacks and the kernel's thread table count too) and descriptors it
// could still open. Measured rather than computed from the limits, so every cause shows.
#pragma once

#include <cstddef>

namespace veltrum::platform {

// What keeps another thread from starting now. A thread's start fails with the same
// error (EAGAIN) whether the user's process limit is reached or no stack can be mapped
// for it, so the cause is told by mapping a stack's worth of memory.
enum class ThreadLimit {
  None,          // a thread could start
  Processes,     // the user's process limit (ulimit -u), or the system's count of threads
  AddressSpace,  // the process's limit of address space (ulimit -v) leaves no room for a stack
  Memory,        // the system has no memory for a stack, the address space unbounded
};

struct ThreadRoom {
  unsigned startable = 0;
  ThreadLimit limit = ThreadLimit::None;  // what stopped the starts, when fewer than wanted started
};

// How many threads, up to `wanted`, this process can run at once now: they are started
// one by one until one cannot be, wait until the last has started, and end together.
ThreadRoom ThreadsStartable(unsigned wanted);

// Why a thread that could not start just now did not, judged by what the process could
// map now (ThreadLimit); Processes when a stack's worth could be mapped.
ThreadLimit LimitOnThreadsNow();

// Descriptors this process may still open: the soft limit less those open now below it.
std::size_t FreeDescriptors();

}  // namespace veltrum::platform
