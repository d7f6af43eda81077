// A named mutex of this user's processes (VcSynch.h) held while the object lives, around
// a read or a write of a file they share. The file is replaced whole by a rename, so no
// wait on the lock needs to be without a bound: a holder that does not let go (a stopped
// process, one hung on a dead mount) keeps the waiter kBoundMs at most, counted from the
// start over both of the mutex's files (joining its users, then taking it); then the
// caller goes on without the lock, at worst losing a value another process writes at
// that moment, and tells it. From then on this process only tries the lock, whichever of
// its stores asks for it, until it has it again: the user is not kept waiting at every step
// for the same holder, nor told of it again (a window that reads its settings at the start
// and again for itself waits one bound in all). A lock its holder left by
// ending (a kill, a power cut) is free again, only marked as left: it is taken over, as
// the designed mutex is when abandoned, and said once in the debug log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/BoundedWait.h"
#include "storage/utils/VcSynch.h"

namespace veltrum::storage {

class TBoundedLock {
 public:
  // How long a wait for the lock lasts at most, in milliseconds: as every wait on a lock file.
  static constexpr std::uint32_t kBoundMs = std::uint32_t(platform::kLockWaitBound.count());

  // Waits for the mutex `mutexName`, or only tries it when this process's last wait for
  // it ended without it. `shownLock` names the lock in the debug log ("Registry store:
  // the lock of \"...\""). Raises EVcMutexError when no lock at all can be made (no
  // descriptor left).
  TBoundedLock(std::u16string_view mutexName, std::u16string_view shownLock);
  ~TBoundedLock();
  TBoundedLock(const TBoundedLock&) = delete;
  TBoundedLock& operator=(const TBoundedLock&) = delete;

  bool Held() const { return FHeld; }
  // The caller goes on without the lock, and its last wait had it: this is to be told.
  bool NewlyWithout() const { return FNewlyWithout; }
  // Why the caller goes on without the lock: its holder kept it past the bound (rather
  // than that it could not be taken at all).
  bool TimedOut() const { return FResult == wrTimeout; }
  // For a store with no one to tell but the debug log: says there, when newly so, that
  // the caller went on without the lock, and why.
  void LogWhenNewlyWithout() const;

 private:
  platform::WaitClock::time_point FStart;  // before the mutex: the bound counts from here
  bool FWentWithoutBefore;                  // the process's last wait for it ended without it
  TVcMutex FMutex;
  std::u16string FShownLock;
  TVcWaitResult FResult = wrError;
  bool FHeld = false;
  bool FNewlyWithout = false;
};

}  // namespace veltrum::storage
