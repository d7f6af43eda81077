// Wait objects. A named mutex is shared between one user's processes through lock files
// with flock in the user's lock folder (platform/LockFolder.h), where no other user can
// hold them: "<hash>.lock" is held exclusively by the owner, "<hash>.users" shared by
// every wrapper of the name, so a new wrapper can tell whether the mutex already existed.
// The name is hashed because names may hold "/" (base64 names do). Ownership is
// recursive within the owning wrapper, as with the designed mutex. The lock ends with
// the process that held it; an owner that ended (or freed its wrapper) without
// releasing leaves a mark that the next owner's wait reports as wrAbandoned.
// Every wait on either file, and on the threads of this process sharing a wrapper, ends at
// the bound of waits on lock files (platform/BoundedWait.h).
// A wrapper may be shared by threads of its process; it is created and freed by one.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage {

enum TVcWaitResult { wrAbandoned, wrError, wrIoCompletion, wrSignaled, wrTimeout };

inline constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;

class TVcDispatcherObject {
 public:
  // Wraps an open lock-file descriptor, which it then owns; Existed is true.
  static TVcDispatcherObject Attach(int Handle);
  TVcDispatcherObject(TVcDispatcherObject&& Other) noexcept;
  TVcDispatcherObject& operator=(TVcDispatcherObject&&) = delete;
  virtual ~TVcDispatcherObject();

  // Acquires the object within TimeOut milliseconds, and within the bound of every wait
  // on a lock file (platform::kLockWaitBound) whatever TimeOut says: INFINITE too, since
  // the holder may be another process stopped for good. wrTimeout past it.
  TVcWaitResult WaitFor(std::uint32_t TimeOut);
  TVcWaitResult WaitForever() { return WaitFor(INFINITE); }
  TVcWaitResult WaitAlertable(std::uint32_t TimeOut) { return WaitFor(TimeOut); }
  // Gives up this thread's ownership of Obj, then waits for this object as WaitFor does;
  // wrError, with nothing given up or waited for, when this thread does not own Obj.
  // Nothing here is alertable, so Alertable changes nothing.
  TVcWaitResult SignalAndWait(TVcDispatcherObject& Obj, std::uint32_t TimeOut, bool Alertable);

  bool Existed() const { return FExisted; }
  int Handle() const { return FHandle.Get(); }
  const std::u16string& Name() const { return FName; }

 protected:
  TVcDispatcherObject() = default;
  // Gives up one level of ownership; false when this wrapper does not own the object.
  bool ReleaseOwnership();

  bool FExisted = false;
  platform::UniqueFd FHandle;       // the lock file, held exclusively while owned
  platform::UniqueFd FUsersHandle;  // the users file, held shared while the wrapper lives
  std::u16string FName;

 private:
  std::recursive_timed_mutex FThreads;  // the threads of this process
  int FOwnedLevels = 0;
};

class TVcMutex : public TVcDispatcherObject {
 public:
  // Creates (or joins) the named mutex; InitialOwner takes ownership when the mutex is
  // new. Raises EVcMutexError "Failed to create mutex". Joining waits UsersTimeOut
  // milliseconds at most (and never past the bound of WaitFor) for a wrapper being made
  // elsewhere; past it, the wrapper goes on without joining (UsersPastBound).
  TVcMutex(bool InitialOwner, std::u16string_view Name, std::uint32_t UsersTimeOut = INFINITE);
  // Opens an existing named mutex; EVcMutexError "Failed to open mutex" when no wrapper
  // of the name exists.
  static TVcMutex Open(std::u16string_view Name);

  bool Acquire(std::uint32_t TimeOut) { return WaitFor(TimeOut) == wrSignaled; }
  bool Release() { return ReleaseOwnership(); }
  // Another process held the users file past the wait's bound: the wrapper went on
  // without joining, and whoever waits for the mutex is to be told as for the lock.
  bool UsersPastBound() const { return FUsersPastBound; }

 private:
  TVcMutex() = default;
  bool OpenLockFiles(bool create);

  bool FUsersPastBound = false;
};

// A recursive lock for the threads of one process.
class TVcCriticalSection {
 public:
  void Enter() { FCriticalSection.lock(); }
  void Leave() { FCriticalSection.unlock(); }
  // Installs a new section in CS unless another thread did first, then enters it.
  static void CreateAndEnter(std::atomic<TVcCriticalSection*>& CS);

 private:
  std::recursive_mutex FCriticalSection;
};

// When Target equals Comparand it becomes Exchange; returns the value Target had.
template <typename T>
T* LockedCompareExchange(std::atomic<T*>& Target, T* Exchange, T* Comparand) {
  Target.compare_exchange_strong(Comparand, Exchange);
  return Comparand;
}

}  // namespace veltrum::storage
