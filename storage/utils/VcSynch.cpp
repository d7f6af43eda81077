#include "storage/utils/VcSynch.h"

#include <QCryptographicHash>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/BoundedWait.h"
#include "platform/DebugLog.h"
#include "platform/ErrorText.h"
#include "platform/FileLock.h"
#include "platform/LockFolder.h"
#include "platform/pure/MessageText.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

// The lock file's first byte: '1' while owned, so an owner that ended without
// releasing is noticed by the next one.
constexpr char kOwned = '1';
constexpr char kFree = '0';

constexpr char kLockFolderName[] = "Veltrum3-mutexes";

// When a wait of `timeOut` milliseconds begun at `start` ends: never later than the bound
// of every wait on a lock file, INFINITE included, since the holder may be another
// process stopped for good.
platform::WaitClock::time_point WaitDeadline(std::uint32_t timeOut, platform::WaitClock::time_point start) {
  return start + std::min<std::chrono::milliseconds>(std::chrono::milliseconds(timeOut), platform::kLockWaitBound);
}

// Joins the users of the mutex (a shared hold of its users file) by the bound: a wrapper
// made in the same moment elsewhere holds the file exclusively for an instant, a process
// stopped in that instant holds it for good. False with errno ETIMEDOUT past the bound.
bool JoinUsers(int usersFile, std::uint32_t timeOut) {
  return platform::LockBy(usersFile, platform::LockKind::Shared, WaitDeadline(timeOut, platform::WaitClock::now()));
}

// The mutex could not be made or opened; `error` is errno as the failure left it, read
// before the message is built.
EVcMutexError CreateError(int error) { return EVcMutexError(error, platform::Said("Failed to create mutex")); }
EVcMutexError OpenError(int error) { return EVcMutexError(error, platform::Said("Failed to open mutex")); }

}  // namespace

TVcDispatcherObject TVcDispatcherObject::Attach(int Handle) {
  TVcDispatcherObject object;
  object.FHandle.Reset(Handle);
  object.FExisted = true;
  return object;
}

TVcDispatcherObject::TVcDispatcherObject(TVcDispatcherObject&& Other) noexcept
    : FExisted(Other.FExisted),
      FHandle(std::move(Other.FHandle)),
      FUsersHandle(std::move(Other.FUsersHandle)),
      FName(std::move(Other.FName)),
      FOwnedLevels(std::exchange(Other.FOwnedLevels, 0)) {}

TVcDispatcherObject::~TVcDispatcherObject() {
  // Closing while owning leaves the owned mark, so the next owner learns that the
  // mutex was abandoned.
  if (FHandle)
    for (; FOwnedLevels > 0; --FOwnedLevels) FThreads.unlock();
}

TVcWaitResult TVcDispatcherObject::WaitFor(std::uint32_t TimeOut) {
  if (!FHandle) return wrError;
  const auto deadline = WaitDeadline(TimeOut, platform::WaitClock::now());
  if (!FThreads.try_lock_until(deadline)) return wrTimeout;
  if (FOwnedLevels > 0) {  // this thread owns it already
    ++FOwnedLevels;
    return wrSignaled;
  }
  if (!platform::LockBy(FHandle.Get(), platform::LockKind::Exclusive, deadline)) {
    const bool timedOut = errno == ETIMEDOUT;
    FThreads.unlock();
    return timedOut ? wrTimeout : wrError;
  }
  char mark = kFree;
  const bool abandoned = platform::ReadFirstByte(FHandle.Get(), mark) && mark == kOwned;
  if (!platform::WriteFirstByte(FHandle.Get(), kOwned)) {
    platform::Unlock(FHandle.Get());
    FThreads.unlock();
    return wrError;
  }
  FOwnedLevels = 1;
  return abandoned ? wrAbandoned : wrSignaled;
}

TVcWaitResult TVcDispatcherObject::SignalAndWait(TVcDispatcherObject& Obj, std::uint32_t TimeOut,
                                                 bool /*Alertable*/) {
  if (!Obj.ReleaseOwnership()) return wrError;
  return WaitFor(TimeOut);
}

bool TVcDispatcherObject::ReleaseOwnership() {
  // Only the owning thread gets past the probe while the object is owned.
  if (!FHandle || !FThreads.try_lock()) return false;
  if (FOwnedLevels == 0) {
    FThreads.unlock();
    return false;
  }
  FThreads.unlock();  // the probe's own level
  if (--FOwnedLevels == 0) {
    const bool marked = platform::WriteFirstByte(FHandle.Get(), kFree);
    platform::Unlock(FHandle.Get());
    FThreads.unlock();
    return marked;
  }
  FThreads.unlock();
  return true;
}

TVcMutex::TVcMutex(bool InitialOwner, std::u16string_view Name, std::uint32_t UsersTimeOut) {
  FName = Name;
  OpenLockFiles(true);
  if (!FHandle) {
    FUsersHandle = platform::OpenPrivateLockFile();
    FHandle = platform::OpenPrivateLockFile();
    if (!FUsersHandle || !FHandle) throw CreateError(errno);
  }
  // No other user holds the users file: the mutex is new. Then every wrapper shares it.
  FExisted = !platform::TryLock(FUsersHandle.Get(), platform::LockKind::Exclusive);
  if (!JoinUsers(FUsersHandle.Get(), UsersTimeOut)) {
    if (errno != ETIMEDOUT) throw CreateError(errno);
    // Another wrapper's process holds the file past the bound: the mutex exists, and
    // this wrapper goes on without being counted among its users.
    FUsersPastBound = true;
    FExisted = true;
  }
  // A wrapper made in the same moment by another process may have taken the lock first
  // (flock turns a lock from exclusive to shared in two steps): then the mutex was not
  // new after all, and no wait is made for it.
  if (InitialOwner && !FExisted && WaitFor(0) == wrTimeout) FExisted = true;
}

TVcMutex TVcMutex::Open(std::u16string_view Name) {
  TVcMutex mutex;
  mutex.FName = Name;
  mutex.FExisted = true;
  if (!mutex.OpenLockFiles(false)) throw OpenError(errno);
  if (platform::TryLock(mutex.FUsersHandle.Get(), platform::LockKind::Exclusive)) {
    // Only a file left behind: nobody holds the mutex open.
    throw OpenError(ENOENT);
  }
  if (!JoinUsers(mutex.FUsersHandle.Get(), INFINITE)) {
    if (errno != ETIMEDOUT) throw OpenError(errno);
    mutex.FUsersPastBound = true;
    platform::DebugLog("Lock " + ToUtf8(mutex.FName) + ": its users file was held by another process for " +
                       std::to_string(platform::kLockWaitBound.count() / 1000) + " s: opened without joining it");
  }
  return mutex;
}

// The lock files of the name in this user's lock folder. Where that cannot be had, the
// reason goes to the debug log and a created mutex is kept within this process: saves
// are then not kept apart from other processes', but never wait on one.
bool TVcMutex::OpenLockFiles(bool create) {
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(ToUtf8(FName)),
                                                   QCryptographicHash::Sha256);
  const std::string base = hash.toHex().left(32).toStdString();
  const platform::LockFolder folder = platform::OpenLockFolder(kLockFolderName);
  std::string passedOver = folder.passedOver;
  if (folder.Found()) {
    FUsersHandle = platform::OpenLockFileAt(folder.folder.Get(), base + ".users", create);
    if (FUsersHandle) FHandle = platform::OpenLockFileAt(folder.folder.Get(), base + ".lock", create);
    if (!FHandle) {
      passedOver = folder.path + ": " + platform::ErrorText(errno);
      FUsersHandle.Reset();
    }
  }
  if (create && !passedOver.empty()) {
    const std::string where = FHandle ? "lies in " + folder.path : "is kept within this process";
    platform::DebugLog("Lock " + ToUtf8(FName) + " " + where + ": " + passedOver);
  }
  return FHandle.Valid();
}

void TVcCriticalSection::CreateAndEnter(std::atomic<TVcCriticalSection*>& CS) {
  auto created = std::make_unique<TVcCriticalSection>();
  if (LockedCompareExchange<TVcCriticalSection>(CS, created.get(), nullptr) == nullptr) created.release();
  CS.load()->Enter();
}

}  // namespace veltrum::storage
