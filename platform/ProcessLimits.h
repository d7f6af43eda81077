// What the machine's limits leave this process now: threads it could still start (the
// user's process limit, RLIMIT_NPROC, counts every thread of the user's programs; the
// memory for their stacks and the kernel's thread table count too) and descriptors it
// could still open. Measured rather than computed from the limits, so every cause shows.
#pragma once

#include <cstddef>

namespace veltrum::platform {

// How many threads, up to `wanted`, this process can run at once now: they are started
// one by one until one cannot be, wait until the last has started, and end together.
unsigned ThreadsStartable(unsigned wanted);

// Descriptors this process may still open: the soft limit less those open now below it.
std::size_t FreeDescriptors();

}  // namespace veltrum::platform
