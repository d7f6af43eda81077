// What kept a thread from starting is told apart, though the C library answers both with
// the same error: the user's process limit, or a limit of address space with no room
// left for another thread's stack.
#include "platform/ProcessLimits.h"
#include "tests/support/ThreadlessChild.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace veltrum::platform {
namespace {

// The address space the process maps now, in bytes.
rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * rlim_t(::sysconf(_SC_PAGESIZE));
}

TEST(ProcessLimits, TheLimitThatKeptThreadsFromStartingIsNamed) {
  const ThreadRoom free = ThreadsStartable(3);
  EXPECT_EQ(free.startable, 3u);
  EXPECT_EQ(free.limit, ThreadLimit::None);

  EXPECT_EQ(testing::RunWithoutThreads([] {
              const ThreadRoom room = ThreadsStartable(3);
              return room.startable == 0 && room.limit == ThreadLimit::Processes ? 0 : 1;
            }),
            0)
      << "the user's process limit";

  // A limit of address space set (prlimit) a little above what the child maps: room for
  // a thread's record, none for a new stack (those the C library kept from threads that
  // ended serve a few).
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlim_t bound = MappedBytes() + (rlim_t(1) << 20);
    const rlimit limit{bound, bound};
    if (::prlimit(0, RLIMIT_AS, &limit, nullptr) != 0) ::_exit(125);
    const ThreadRoom room = ThreadsStartable(64);
    ::_exit(room.startable < 64 && room.limit == ThreadLimit::AddressSpace ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the limit of address space: " << status;
}

}  // namespace
}  // namespace veltrum::platform
