#include "tests/support/TestMount.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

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
std::string RunNtfs3g(const std::string& image, const std::string& options, const std::string& folder) {
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("cannot start ntfs-3g: ") + std::strerror(errno);
  if (pid == 0) {
    ::execlp("ntfs-3g", "ntfs-3g", "-o", options.c_str(), image.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "ntfs-3g cannot mount " + image + " at " + folder + " (status " + std::to_string(status) + ")";
}

// Attaches the image to the device, detached again once nothing holds the device open,
// and mounts it; the mount alone holds the device then.
std::string AttachAndMount(const std::string& image, const std::string& device, const std::string& folder) {
  const int file = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
  if (file < 0) return "cannot open " + image + ": " + std::strerror(errno);
  const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (loop < 0) {
    const std::string why = "cannot open " + device + ": " + std::strerror(errno);
    ::close(file);
    return why;
  }
  loop_config config{};
  config.fd = std::uint32_t(file);
  config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
  // The file system last mounted from it lets go of it a moment after its unmount.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int attached = 0;
  while ((attached = ::ioctl(loop, LOOP_CONFIGURE, &config)) != 0 && errno == EBUSY &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string why;
  if (attached != 0) {
    why = "cannot attach " + image + " to " + device + ": " + std::strerror(errno);
  } else {
    const int mounted = ::mount(device.c_str(), folder.c_str(), "ext4", MS_NOSUID | MS_NODEV, nullptr);
    why = SystemMount(folder, device.c_str(), mounted);
  }
  ::close(loop);
  ::close(file);
  return why;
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
  error_ = MountedOrWhy([&] { return RunNtfs3g(ntfs.Image, ntfs.Options, folder); });
}

TestMount::TestMount(const std::string& folder, const Loop& loop) : folder_(folder) {
  error_ = MountedOrWhy([&] { return AttachAndMount(loop.Image, loop.Device, folder); });
}

TestMount::~TestMount() {
  if (error_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace veltrum::testing
