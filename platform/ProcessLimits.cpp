#include "platform/ProcessLimits.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/BoundedWait.h"
#include "platform/DataFile.h"
#include "platform/DirectoryReader.h"
#include "platform/Process.h"
#include "platform/Threads.h"

namespace veltrum::platform {

ThreadLimit LimitOnThreadsNow() {
  const std::size_t stack = ThreadStackSize();
  // As the C library maps a new thread's stack: private, writable, reserved.
  void* const area = ::mmap(nullptr, stack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (area != MAP_FAILED) {
    ::munmap(area, stack);
    return ThreadLimit::Processes;
  }
  rlimit addressSpace{};
  const bool bounded = ::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY;
  return bounded ? ThreadLimit::AddressSpace : ThreadLimit::Memory;
}

ThreadRoom ThreadsStartable(unsigned wanted) {
  std::mutex lock;
  std::condition_variable released;
  bool done = false;
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  ThreadLimit limit = ThreadLimit::None;
  try {
    for (unsigned i = 0; i < wanted; ++i) {
      threads.push_back(StartThread([&] {
        std::unique_lock hold(lock);
        AwaitOwnThreads(released, hold, [&] { return done; });
      }));
    }
  } catch (const std::system_error&) {
    // The limit: as many as were started are what the process may have. Judged while
    // they still hold their stacks.
    limit = LimitOnThreadsNow();
  }
  {
    std::lock_guard hold(lock);
    done = true;
  }
  released.notify_all();
  for (std::thread& thread : threads) thread.join();
  return {unsigned(threads.size()), limit};
}

std::size_t FreeDescriptors() {
  const std::size_t limit = OpenFileLimit();
  int error = 0;
  const UniqueFd listing = OpenFolder("/proc/self/fd", error);
  if (!listing) return error == EMFILE || error == ENFILE ? 0 : limit;
  std::vector<RawDirEntry> entries;
  std::string names;
  DirectoryReader reader;
  reader.ReadAll(listing.Get(), entries, names);
  // A new descriptor takes the lowest number free below the limit: those open above it
  // (inherited, or opened before the limit was lowered) take none of the room, and the
  // listing's own is free again once it is closed.
  std::size_t open = 0;
  for (const RawDirEntry& entry : entries) {
    std::size_t number = 0;
    const std::string_view name = entry.Name(names);
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failed == std::errc() && end == name.data() + name.size() && number < limit &&
        int(number) != listing.Get())
      ++open;
  }
  return limit > open ? limit - open : 0;
}

std::size_t AddressSpaceLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return std::size_t(limit.rlim_cur);
}

std::size_t AddressSpaceLeft() {
  const std::size_t limit = AddressSpaceLimit();
  if (limit == 0) return std::numeric_limits<std::size_t>::max();
  std::string statm;
  unsigned long long pages = 0;
  if (ReadDataFile("/proc/self/statm", statm, 4096) != DataFileFailure::None ||
      std::sscanf(statm.c_str(), "%llu", &pages) != 1) {
    return limit;
  }
  const std::size_t mapped = std::size_t(pages) * PageSize();
  return limit > mapped ? limit - mapped : 0;
}

std::size_t ThreadStackSize() {
  // What a thread started without attributes gets: the C library's default, which
  // follows the stack limit (ulimit -s).
  pthread_attr_t defaults;
  std::size_t size = 0;
  if (::pthread_getattr_default_np(&defaults) == 0) {
    ::pthread_attr_getstacksize(&defaults, &size);
    ::pthread_attr_destroy(&defaults);
  }
  return size > 0 ? size : std::size_t(8) << 20;
}

void FitAllocatorToAddressSpaceLimit() {
  if (AddressSpaceLimit() != 0) ::mallopt(M_ARENA_MAX, 1);
}

}  // namespace veltrum::platform
