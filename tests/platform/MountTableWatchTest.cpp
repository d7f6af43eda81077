// The mount table's watch under a limit on threads: a worker that cannot start is a
// failure the caller can tell, not a watch that silently follows nothing.
#include "platform/MountTableWatch.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace veltrum::platform {
namespace {

class PostedTasks : public MainThread {
 public:
  void Post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  std::unique_ptr<ReadableWatch> WatchReadable(int, std::function<void()>) override { return nullptr; }
  void ReportUnhandled(std::exception_ptr) override {}

 private:
  std::vector<std::function<void()>> tasks_;
};

// In a child that became a user of its own allowed no process beyond itself (the limit
// binds no one else, and not root), the watch's worker cannot start.
TEST(MountTableWatch, AWorkerThatCannotStartIsAFailureToTell) {
  const MountTableWatch watch(std::make_shared<PostedTasks>(), [] {});
  ASSERT_TRUE(watch.Active());
  EXPECT_TRUE(watch.Failure().empty());
  if (::geteuid() != 0) GTEST_SKIP() << "a user of its own needs root";
  const uid_t spare = 210000 + static_cast<uid_t>(::getpid() % 100000);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlimit one{1, 1};
    if (::setgroups(0, nullptr) != 0 || ::setresgid(spare, spare, spare) != 0 || ::setresuid(spare, spare, spare) != 0 ||
        ::setrlimit(RLIMIT_NPROC, &one) != 0)
      ::_exit(2);
    const MountTableWatch limited(std::make_shared<PostedTasks>(), [] {});
    ::_exit(!limited.Active() && !limited.Failure().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace veltrum::platform
