#include "storage/utils/BoundedLock.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/DebugLog.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {

namespace {

// The locks this process's last wait for went on without, by name: the same holder is
// not waited for again until the lock is had. Any thread of the process may ask.
class TLocksGoneWithout {
 public:
  bool Contains(std::u16string_view name) {
    const std::lock_guard hold(FLock);
    return FNames.contains(name);
  }
  void Note(std::u16string_view name, bool without) {
    const std::lock_guard hold(FLock);
    if (!without) {
      if (const auto found = FNames.find(name); found != FNames.end()) FNames.erase(found);
    } else {
      FNames.emplace(name);
    }
  }

 private:
  std::mutex FLock;
  std::set<std::u16string, std::less<>> FNames;
};

TLocksGoneWithout& LocksGoneWithout() {
  static TLocksGoneWithout locks;
  return locks;
}

// What is left of the bound `start` began, in milliseconds; none once it passed.
std::uint32_t LeftOfBound(platform::WaitClock::time_point start) {
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(platform::WaitClock::now() - start);
  return spent >= platform::kLockWaitBound ? 0 : std::uint32_t((platform::kLockWaitBound - spent).count());
}

}  // namespace

TBoundedLock::TBoundedLock(std::u16string_view mutexName, std::u16string_view shownLock)
    : FStart(platform::WaitClock::now()),
      FWentWithoutBefore(LocksGoneWithout().Contains(mutexName)),
      FMutex(false, mutexName, FWentWithoutBefore ? 0 : kBoundMs),
      FShownLock(shownLock) {
  // A users file held past the bound is a holder that does not let go, as the lock's own is.
  FResult = FMutex.UsersPastBound() ? wrTimeout : FMutex.WaitFor(FWentWithoutBefore ? 0 : LeftOfBound(FStart));
  FHeld = FResult == wrSignaled || FResult == wrAbandoned;
  FNewlyWithout = !FHeld && !FWentWithoutBefore;
  LocksGoneWithout().Note(mutexName, !FHeld);
  if (FResult == wrAbandoned)
    platform::DebugLog(FShownLock + u" was left by a process that ended; taken over");
}

TBoundedLock::~TBoundedLock() {
  if (FHeld) FMutex.Release();
}

void TBoundedLock::LogWhenNewlyWithout() const {
  if (!FNewlyWithout) return;
  const std::u16string why = TimedOut() ? u" was held by another process for " +
                                              FromAscii(std::to_string(kBoundMs / 1000)) + u" s"
                                        : u" cannot be taken";
  platform::DebugLog(FShownLock + why + u": gone on without it");
}

}  // namespace veltrum::storage
