// Advisory whole-file locks (flock) on lock files, the stand-in for named mutexes and
// for keeping two processes from writing one file at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// Opens (optionally creating, mode 0600) a lock file for reading and writing. The path
// is walked as a write walks it (WriteTarget.h): another user's link on the way is not
// followed (EACCES), and a lock file that is a link, FIFO, socket or device is refused
// (ELOOP, EINVAL).
UniqueFd OpenLockFile(const std::string& path, bool create);
// The same for the lock file `name` of an open folder (LockFolder.h).
UniqueFd OpenLockFileAt(int folder, const std::string& name, bool create);
// A lock file no other process can find, since it has no name: a lock kept within this
// process where no shared place can be had.
UniqueFd OpenPrivateLockFile();

enum class LockKind { Shared, Exclusive };

// Takes the lock, waiting as long as it takes (EINTR is retried); false on an error.
bool Lock(int fd, LockKind kind);
// Takes the lock only when it is free now; false with errno EWOULDBLOCK when it is not.
bool TryLock(int fd, LockKind kind);
void Unlock(int fd);

// Reads or writes the lock file's first byte (the owner mark of a mutex).
bool ReadFirstByte(int fd, char& byte);
bool WriteFirstByte(int fd, char byte);

// Takes an exclusive lock on the file and holds it as long as the object lives.
class ScopedFileLock {
 public:
  ScopedFileLock() = default;
  // Creates the lock file when needed; Held() tells whether the lock was taken.
  explicit ScopedFileLock(const std::string& path);
  bool Held() const { return held_; }

 private:
  UniqueFd fd_;
  bool held_ = false;
};

}  // namespace veltrum::platform
