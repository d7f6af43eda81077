#include "tests/support/ThreadlessChild.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrum::testing {

namespace {

bool LimitToNoThreads() {
  if (::geteuid() == 0) {
    const uid_t spare = 210000 + static_cast<uid_t>(::getpid() % 100000);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(spare, spare, spare) != 0 ||
        ::setresuid(spare, spare, spare) != 0)
      return false;
  }
  const rlimit one{1, 1};
  return ::setrlimit(RLIMIT_NPROC, &one) == 0;
}

}  // namespace

int RunWithoutThreads(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == -1) return -1;
  if (child == 0) ::_exit(LimitToNoThreads() ? body() : 125);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace veltrum::testing
