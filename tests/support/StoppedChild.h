// A child process stopped in the middle of its work, until the test kills it with
// SIGKILL, as the memory killer or a power cut ends a process: for tests of what such a
// process holds meanwhile and leaves behind.
#pragma once

#include <sys/types.h>

#include <functional>

namespace veltrum::testing {

class StoppedChild {
 public:
  // Forks; the child runs `work`, which calls StopHere(ready) where it is to stop. Returns
  // once the child is there (a failure of the test when it never gets there).
  explicit StoppedChild(const std::function<void(int ready)>& work);
  ~StoppedChild() { Kill(); }
  StoppedChild(const StoppedChild&) = delete;
  StoppedChild& operator=(const StoppedChild&) = delete;

  // In the child: tells the test it got here, and waits there for ever.
  [[noreturn]] static void StopHere(int ready);
  void Kill();
  pid_t Id() const { return id_; }

 private:
  pid_t id_ = -1;
};

}  // namespace veltrum::testing
