#include "platform/ProcessLimits.h"

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/BoundedWait.h"
#include "platform/DirectoryReader.h"
#include "platform/Process.h"
#include "platform/Threads.h"

namespace veltrum::platform {

unsigned ThreadsStartable(unsigned wanted) {
  std::mutex lock;
  std::condition_variable released;
  bool done = false;
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  try {
    for (unsigned i = 0; i < wanted; ++i) {
      threads.push_back(StartThread([&] {
        std::unique_lock hold(lock);
        AwaitOwnThreads(released, hold, [&] { return done; });
      }));
    }
  } catch (const std::system_error&) {
    // The limit: as many as were started are what the process may have.
  }
  {
    std::lock_guard hold(lock);
    done = true;
  }
  released.notify_all();
  for (std::thread& thread : threads) thread.join();
  return unsigned(threads.size());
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

}  // namespace veltrum::platform
