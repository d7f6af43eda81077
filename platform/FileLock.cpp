#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/WriteTarget.h"

namespace veltrum::platform {

UniqueFd OpenLockFile(const std::string& path, bool create) {
  const WriteTarget place = OpenWriteTarget(path);
  if (!place.Found()) {
    errno = place.error != 0 ? place.error : EACCES;
    return UniqueFd();
  }
  return OpenLockFileAt(place.folder.Get(), place.name, create);
}

UniqueFd OpenLockFileAt(int folder, const std::string& name, bool create) {
  UniqueFd fd(::openat(folder, name.c_str(),
                       O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600));
  struct stat facts {};
  if (fd && (::fstat(fd.Get(), &facts) != 0 || !S_ISREG(facts.st_mode))) {
    fd.Reset();
    errno = EINVAL;
  }
  return fd;
}

UniqueFd OpenPrivateLockFile() { return UniqueFd(::memfd_create("lock", MFD_CLOEXEC)); }

void Unlock(int fd) { ::flock(fd, LOCK_UN); }

bool ReadFirstByte(int fd, char& byte) { return ::pread(fd, &byte, 1, 0) == 1; }
bool WriteFirstByte(int fd, char byte) { return ::pwrite(fd, &byte, 1, 0) == 1; }

}  // namespace veltrum::platform
