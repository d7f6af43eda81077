#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

namespace veltrum::platform {

UniqueFd HoldInstanceLock(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd) (void)::flock(fd.Get(), LOCK_SH | LOCK_NB);
  return fd;
}

}  // namespace veltrum::platform
