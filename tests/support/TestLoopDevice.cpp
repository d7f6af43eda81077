#include "tests/support/TestLoopDevice.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace veltrum::testing {
namespace {

// Where the test's own numbers start: the system hands out the lowest free device.
constexpr int kFirstOwnNumber = 400;
constexpr int kNumbersTried = 400;
// A device whose file system was just taken away is released a moment later.
constexpr auto kReleaseDeadline = std::chrono::seconds(10);
constexpr auto kReleasePoll = std::chrono::milliseconds(10);

int OpenLoopControl() { return ::open("/dev/loop-control", O_RDWR | O_CLOEXEC); }

}  // namespace

std::string MakeExt4Image(const std::string& image, int megabytes) {
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::ftruncate(fd, off_t(megabytes) << 20) != 0) {
    const std::string why = "cannot make the image " + image + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return why;
  }
  ::close(fd);
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("cannot start mkfs.ext4: ") + std::strerror(errno);
  if (pid == 0) {
    const char* mkfs = ::access("/usr/sbin/mkfs.ext4", X_OK) == 0 ? "/usr/sbin/mkfs.ext4" : "/sbin/mkfs.ext4";
    // 256-byte inodes keep birth times, as on any drive of a usual size.
    ::execl(mkfs, "mkfs.ext4", "-q", "-F", "-I", "256", image.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "mkfs.ext4 cannot make " + image + " (status " + std::to_string(status) + ")";
}

TestLoopDevice::TestLoopDevice() {
  const int control = OpenLoopControl();
  if (control < 0) {
    error_ = std::string("no /dev/loop-control: ") + std::strerror(errno);
    return;
  }
  // Spread over the numbers, so that suites run at once seldom try the same.
  const int start = kFirstOwnNumber + int(::getpid() % kNumbersTried);
  for (int tried = 0; tried < kNumbersTried && number_ < 0; ++tried) {
    const int number = kFirstOwnNumber + (start - kFirstOwnNumber + tried) % kNumbersTried;
    if (::ioctl(control, LOOP_CTL_ADD, number) == number) number_ = number;
    else if (errno != EEXIST) break;
  }
  if (number_ < 0) {
    error_ = std::string("cannot add a loop device: ") + std::strerror(errno);
  } else {
    path_ = "/dev/loop" + std::to_string(number_);
    if (::access(path_.c_str(), F_OK) != 0) error_ = path_ + " did not appear: " + std::strerror(errno);
  }
  ::close(control);
}

TestLoopDevice::~TestLoopDevice() {
  if (number_ < 0) return;
  const int control = OpenLoopControl();
  if (control < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + kReleaseDeadline;
  while (::ioctl(control, LOOP_CTL_REMOVE, number_) != 0 && errno == EBUSY &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kReleasePoll);
  }
  ::close(control);
}

}  // namespace veltrum::testing
