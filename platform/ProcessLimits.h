// What the machine's limits leave this process now: threads it could still start (the
// user's process limit, RLIMIT_NPROC, counts every thread of the user's programs; the
// memory for their stacks and the kernel's thread table count too), descriptors it
// could still open, and the address space it may still map (ulimit -v). Measured rather
// than computed from the limits, so every cause shows.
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

// The address space this process may still map: the soft limit (RLIMIT_AS, ulimit -v)
// less what it maps now; the largest size when no limit is set.
std::size_t AddressSpaceLeft();
// The soft limit of the address space in bytes; 0 when none is set.
std::size_t AddressSpaceLimit();
// The address space each thread started takes for its stack.
std::size_t ThreadStackSize();

// Under an address-space limit, the C library's allocator keeps to one arena. Each
// further arena takes 64 MiB of address space for a thread that allocates, which a limit
// of a few hundred MiB cannot spare: the toolkit's images then fail to be made, and it
// crashes drawing them. Called at start, before any thread starts; nothing without a
// limit.
void FitAllocatorToAddressSpaceLimit();

}  // namespace veltrum::platform
