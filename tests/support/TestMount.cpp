#include "tests/support/TestMount.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veltrum::testing {
namespace {

bool EnterOwnNamespace() {
  static const bool entered =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

// Empty when the namespace is there and the mount went through; else why not. mount
// returns what is wrong, empty when nothing is.
template <typename Mount>
std::string MountedOrWhy(Mount mount) {
  if (!EnterOwnNamespace()) return std::string("no mount namespace of its own: ") + std::strerror(errno);
  return mount();
}

std::string SystemMount(const std::string& folder, const char* what, int result) {
  if (result == 0) return {};
  return "cannot mount " + std::string(what) + " at " + folder + ": " + std::strerror(errno);
}

// Runs ntfs-3g, which mounts the image and leaves its daemon serving it in this
// namespace; the daemon ends when the mount is taken away.
std::string RunNtfs3g(const std::string& image, const std::string& folder) {
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("cannot start ntfs-3g: ") + std::strerror(errno);
  if (pid == 0) {
    ::execlp("ntfs-3g", "ntfs-3g", "-o", "ro", image.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "ntfs-3g cannot mount " + image + " at " + folder + " (status " + std::to_string(status) + ")";
}

}  // namespace

TestMount::TestMount(const std::string& folder) : TestMount(folder, Tmpfs{}) {}

TestMount::TestMount(const std::string& folder, const Tmpfs& tmpfs) : folder_(folder) {
  error_ = MountedOrWhy([&] {
    return SystemMount(folder, "a tmpfs",
                       ::mount("veltrum-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, tmpfs.Options.c_str()));
  });
}

TestMount::TestMount(const std::string& folder, const Bind& bind) : folder_(folder) {
  error_ = MountedOrWhy([&] {
    return SystemMount(folder, bind.Source.c_str(),
                       ::mount(bind.Source.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr));
  });
}

TestMount::TestMount(const std::string& folder, const Ntfs3g& ntfs) : folder_(folder) {
  error_ = MountedOrWhy([&] { return RunNtfs3g(ntfs.Image, folder); });
}

TestMount::~TestMount() {
  if (error_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace veltrum::testing
