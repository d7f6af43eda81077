#include "tests/support/TestMount.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace veltrum::testing {
namespace {

bool EnterOwnNamespace() {
  static const bool entered =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

// Empty when the namespace is there and mount() went through; else why not.
template <typename Mount>
std::string MountedOrWhy(const std::string& folder, const char* what, Mount mount) {
  if (!EnterOwnNamespace()) return std::string("no mount namespace of its own: ") + std::strerror(errno);
  if (mount() != 0) return "cannot mount " + std::string(what) + " at " + folder + ": " + std::strerror(errno);
  return {};
}

}  // namespace

TestMount::TestMount(const std::string& folder) : TestMount(folder, Tmpfs{}) {}

TestMount::TestMount(const std::string& folder, const Tmpfs& tmpfs) : folder_(folder) {
  error_ = MountedOrWhy(folder, "a tmpfs", [&] {
    return ::mount("veltrum-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, tmpfs.Options.c_str());
  });
}

TestMount::TestMount(const std::string& folder, const Bind& bind) : folder_(folder) {
  error_ = MountedOrWhy(folder, bind.Source.c_str(),
                        [&] { return ::mount(bind.Source.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr); });
}

TestMount::~TestMount() {
  if (error_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace veltrum::testing
