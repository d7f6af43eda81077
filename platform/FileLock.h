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

// A lock is taken in BoundedWait.h, now or by a deadline: never without a bound.
enum class LockKind { Shared, Exclusive };

void Unlock(int fd);

// Reads or writes the lock file's first byte (the owner mark of a mutex).
bool ReadFirstByte(int fd, char& byte);
bool WriteFirstByte(int fd, char byte);

}  // namespace veltrum::platform
