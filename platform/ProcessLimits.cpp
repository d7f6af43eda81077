#include "platform/ProcessLimits.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/Process.h"

namespace veltrum::platform {

unsigned ThreadsStartable(unsigned wanted) {
  std::mutex lock;
  std::condition_variable released;
  bool done = false;
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  try {
    for (unsigned i = 0; i < wanted; ++i) {
      threads.emplace_back([&] {
        std::unique_lock hold(lock);
        released.wait(hold, [&] { return done; });
      });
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
  int error = 0;
  const UniqueFd listing = OpenFolder("/proc/self/fd", error);
  if (!listing) return OpenFileLimit();
  std::vector<RawDirEntry> entries;
  std::string names;
  DirectoryReader reader;
  reader.ReadAll(listing.Get(), entries, names);
  std::size_t open = 0;
  for (const RawDirEntry& entry : entries) {
    const std::string_view name = entry.Name(names);
    if (name != "." && name != "..") ++open;
  }
  const std::size_t limit = OpenFileLimit();
  return limit > open ? limit - open : 0;
}

}  // namespace veltrum::platform
