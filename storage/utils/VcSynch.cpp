#include "storage/utils/VcSynch.h"

#include <QCryptographicHash>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/DebugLog.h"
#include "platform/ErrorText.h"
#include "platform/FileLock.h"
#include "platform/LockFolder.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

// The lock file's first byte: '1' while owned, so an owner that ended without
// releasing is noticed by the next one.
constexpr char kOwned = '1';
constexpr char kFree = '0';

constexpr char kLockFolderName[] = "Veltrum3-mutexes";

bool TakeLock(int fd, std::uint32_t timeOut, std::chrono::steady_clock::time_point start) {
  if (timeOut == INFINITE) return platform::Lock(fd, platform::LockKind::Exclusive);
  // flock has no timeout: poll, sleeping a little longer each round up to 10 ms.
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (platform::TryLock(fd, platform::LockKind::Exclusive)) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeOut)) {
      errno = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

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
  const auto start = std::chrono::steady_clock::now();
  if (TimeOut == INFINITE) {
    FThreads.lock();
  } else if (!FThreads.try_lock_for(std::chrono::milliseconds(TimeOut))) {
    return wrTimeout;
  }
  if (FOwnedLevels > 0) {  // this thread owns it already
    ++FOwnedLevels;
    return wrSignaled;
  }
  if (!TakeLock(FHandle.Get(), TimeOut, start)) {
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

TVcMutex::TVcMutex(bool InitialOwner, std::u16string_view Name) {
  FName = Name;
  OpenLockFiles(true);
  if (!FHandle) {
    FUsersHandle = platform::OpenPrivateLockFile();
    FHandle = platform::OpenPrivateLockFile();
    if (!FUsersHandle || !FHandle) throw EVcMutexError(u"Failed to create mutex");
  }
  // No other user holds the users file: the mutex is new. Then every wrapper shares it.
  FExisted = !platform::TryLock(FUsersHandle.Get(), platform::LockKind::Exclusive);
  if (!platform::Lock(FUsersHandle.Get(), platform::LockKind::Shared)) throw EVcMutexError(u"Failed to create mutex");
  if (InitialOwner && !FExisted) WaitFor(INFINITE);
}

TVcMutex TVcMutex::Open(std::u16string_view Name) {
  TVcMutex mutex;
  mutex.FName = Name;
  mutex.FExisted = true;
  if (!mutex.OpenLockFiles(false)) throw EVcMutexError(u"Failed to open mutex");
  if (platform::TryLock(mutex.FUsersHandle.Get(), platform::LockKind::Exclusive)) {
    // Only a file left behind: nobody holds the mutex open.
    throw EVcMutexError(ENOENT, u"Failed to open mutex");
  }
  if (!platform::Lock(mutex.FUsersHandle.Get(), platform::LockKind::Shared)) throw EVcMutexError(u"Failed to open mutex");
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
