// Root beside another user of the machine: shell commands run as the user nobody
// (through setpriv), and a file system mounted for one test.
#pragma once

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace veltrum::testing {

// Root, the user nobody and setpriv are there: the tests that need them skip otherwise.
inline bool CanActAsSecondUser() {
  return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr && ::access("/usr/bin/setpriv", X_OK) == 0;
}

inline const passwd& SecondUser() { return *::getpwnam("nobody"); }

// Runs `command` with sh as nobody; its exit status (0 when it went through). Paths in
// it are quoted with double quotes.
inline int RunAsSecondUser(const std::string& command) {
  const std::string line = "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + command + "'";
  return std::system(line.c_str());
}

// A tmpfs mounted at an existing folder for the life of the object. The test process
// first moves into a mount namespace of its own (once), so the mount is gone with the
// process even when a test dies before its end, and the machine never sees it.
class TestMount {
 public:
  explicit TestMount(const std::string& folder, const std::string& options = "mode=1777") : folder_(folder) {
    if (!EnterOwnNamespace()) {
      error_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
    } else if (::mount("veltrum-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      error_ = "cannot mount a tmpfs at " + folder + ": " + std::strerror(errno);
    }
  }
  ~TestMount() {
    if (error_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  // Why there is no mount; empty when there is.
  const std::string& Error() const { return error_; }

 private:
  static bool EnterOwnNamespace() {
    static const bool entered =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
  }

  std::string folder_;
  std::string error_;
};

}  // namespace veltrum::testing
