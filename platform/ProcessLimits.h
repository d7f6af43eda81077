// What the machine's limits leave this process now: threads it could still start (the
// user's process limit, RLIMIT_NPROC, counts every thread of the user's programs; the
// memory for their stacks and the kernel's thread table count too), descriptors it
// could still open, and the address space it may still map (ulimit -v). Measured rather
// than computed from the limits, so every cause shows.
#pragma once

#include <cstddef>

namespace veltrum::platform {

// How many threads, up to `wanted`, this process can run at once now: they are started
// one by one until one cannot be, wait until the last has started, and end together.
unsigned ThreadsStartable(unsigned wanted);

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
