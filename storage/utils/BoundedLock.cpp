#include "storage/utils/BoundedLock.h"

#include "platform/DebugLog.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {

TBoundedLock::TBoundedLock(std::u16string_view mutexName, std::u16string_view shownLock, bool& pastBound)
    : FMutex(false, mutexName), FShownLock(shownLock) {
  FResult = FMutex.WaitFor(pastBound ? 0 : kBoundMs);
  FHeld = FResult == wrSignaled || FResult == wrAbandoned;
  FNewlyWithout = !FHeld && !pastBound;
  pastBound = !FHeld;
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
