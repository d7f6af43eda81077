#include "platform/detail/FileSystemIdentity.h"

#include <sys/statfs.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace veltrum::platform::detail {

std::string FileSystemIdentity(int fd) {
  struct statfs facts {};
  if (::fstatfs(fd, &facts) != 0) return {};
  std::uint32_t id[2];
  static_assert(sizeof id == sizeof facts.f_fsid);
  std::memcpy(id, &facts.f_fsid, sizeof id);
  if (id[0] == 0 && id[1] == 0) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%llx-%08x%08x", static_cast<unsigned long long>(facts.f_type), id[0], id[1]);
  return text;
}

}  // namespace veltrum::platform::detail
