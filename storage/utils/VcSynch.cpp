#include "storage/utils/VcSynch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/Folders.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

// The lock file's first byte: '1' while owned, so an owner that ended without
// releasing is noticed by the next one.
constexpr char kOwned = '1';
constexpr char kFree = '0';

int OpenLockFile(const std::string& path, bool create) {
  return ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
}

bool TakeLock(int fd, std::uint32_t timeOut, std::chrono::steady_clock::time_point start) {
  if (timeOut == INFINITE) {
    while (flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return false;
    return true;
  }
  // flock has no timeout: poll, sleeping a little longer each round up to 10 ms.
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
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
  object.FHandle = Handle;
  object.FExisted = true;
  return object;
}

TVcDispatcherObject::TVcDispatcherObject(TVcDispatcherObject&& Other) noexcept
    : FExisted(Other.FExisted),
      FHandle(std::exchange(Other.FHandle, -1)),
      FUsersHandle(std::exchange(Other.FUsersHandle, -1)),
      FName(std::move(Other.FName)),
      FOwnedLevels(std::exchange(Other.FOwnedLevels, 0)) {}

TVcDispatcherObject::~TVcDispatcherObject() {
  if (FHandle >= 0) {
    // Closing while owning leaves the owned mark, so the next owner learns that the
    // mutex was abandoned.
    for (; FOwnedLevels > 0; --FOwnedLevels) FThreads.unlock();
    ::close(FHandle);
  }
  if (FUsersHandle >= 0) ::close(FUsersHandle);
}

TVcWaitResult TVcDispatcherObject::WaitFor(std::uint32_t TimeOut) {
  if (FHandle < 0) return wrError;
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
  if (!TakeLock(FHandle, TimeOut, start)) {
    const bool timedOut = errno == ETIMEDOUT;
    FThreads.unlock();
    return timedOut ? wrTimeout : wrError;
  }
  char mark = kFree;
  const bool abandoned = ::pread(FHandle, &mark, 1, 0) == 1 && mark == kOwned;
  if (::pwrite(FHandle, &kOwned, 1, 0) != 1) {
    flock(FHandle, LOCK_UN);
    FThreads.unlock();
    return wrError;
  }
  FOwnedLevels = 1;
  return abandoned ? wrAbandoned : wrSignaled;
}

bool TVcDispatcherObject::ReleaseOwnership() {
  // Only the owning thread gets past the probe while the object is owned.
  if (FHandle < 0 || !FThreads.try_lock()) return false;
  if (FOwnedLevels == 0) {
    FThreads.unlock();
    return false;
  }
  FThreads.unlock();  // the probe's own level
  if (--FOwnedLevels == 0) {
    const bool marked = ::pwrite(FHandle, &kFree, 1, 0) == 1;
    flock(FHandle, LOCK_UN);
    FThreads.unlock();
    return marked;
  }
  FThreads.unlock();
  return true;
}

std::string TVcMutex::LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime != nullptr && runtime[0] == '/' ? runtime : "";
  if (base.empty()) {
    const char* temp = std::getenv("TMPDIR");
    base = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
    base = platform::JoinPath(base, "veltrum-" + std::to_string(getuid()));
  }
  return platform::JoinPath(base, "Veltrum3-mutexes");
}

std::string TVcMutex::LockFileBase(std::u16string_view Name) {
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(ToUtf8(Name)),
                                                   QCryptographicHash::Sha256);
  return platform::JoinPath(LockFolder(), hash.toHex().left(32).toStdString());
}

TVcMutex::TVcMutex(bool InitialOwner, std::u16string_view Name) {
  FName = Name;
  const std::string base = LockFileBase(Name);
  if (!platform::MakeFolders(LockFolder()) || (FUsersHandle = OpenLockFile(base + ".users", true)) < 0 ||
      (FHandle = OpenLockFile(base + ".lock", true)) < 0)
    throw EVcMutexError(u"Failed to create mutex");
  // No other user holds the users file: the mutex is new. Then every wrapper shares it.
  FExisted = flock(FUsersHandle, LOCK_EX | LOCK_NB) != 0;
  if (flock(FUsersHandle, LOCK_SH) != 0) throw EVcMutexError(u"Failed to create mutex");
  if (InitialOwner && !FExisted) WaitFor(INFINITE);
}

TVcMutex TVcMutex::Open(std::u16string_view Name) {
  TVcMutex mutex;
  mutex.FName = Name;
  mutex.FExisted = true;
  const std::string base = LockFileBase(Name);
  mutex.FUsersHandle = OpenLockFile(base + ".users", false);
  if (mutex.FUsersHandle < 0) throw EVcMutexError(u"Failed to open mutex");
  if (flock(mutex.FUsersHandle, LOCK_EX | LOCK_NB) == 0) {
    // Only a file left behind: nobody holds the mutex open.
    throw EVcMutexError(ENOENT, u"Failed to open mutex");
  }
  if (flock(mutex.FUsersHandle, LOCK_SH) != 0 || (mutex.FHandle = OpenLockFile(base + ".lock", false)) < 0)
    throw EVcMutexError(u"Failed to open mutex");
  return mutex;
}

void TVcCriticalSection::CreateAndEnter(std::atomic<TVcCriticalSection*>& CS) {
  auto created = std::make_unique<TVcCriticalSection>();
  if (LockedCompareExchange<TVcCriticalSection>(CS, created.get(), nullptr) == nullptr) created.release();
  CS.load()->Enter();
}

}  // namespace veltrum::storage
