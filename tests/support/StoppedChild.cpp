#include "tests/support/StoppedChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrum::testing {

StoppedChild::StoppedChild(const std::function<void(int ready)>& work) {
  int ready[2];
  if (::pipe(ready) != 0) {
    ADD_FAILURE() << "no pipe for the child";
    return;
  }
  id_ = ::fork();
  if (id_ == 0) {
    ::close(ready[0]);
    work(ready[1]);
    ::_exit(1);  // never got where it was to stop
  }
  ::close(ready[1]);
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the child never got where it was to stop";
  ::close(ready[0]);
}

void StoppedChild::StopHere(int ready) {
  (void)!::write(ready, "s", 1);
  for (;;) ::pause();
}

void StoppedChild::Kill() {
  if (id_ <= 0) return;
  ::kill(id_, SIGKILL);
  ::waitpid(id_, nullptr, 0);
  id_ = -1;
}

}  // namespace veltrum::testing
