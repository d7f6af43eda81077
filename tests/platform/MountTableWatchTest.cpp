// The mount table's watch under a limit on threads: a worker that cannot start is a
// failure the caller can tell, not a watch that silently follows nothing.
#include "platform/MountTableWatch.h"

#include "tests/support/ThreadlessChild.h"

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

// In a child that can start no thread, the watch's worker cannot start.
TEST(MountTableWatch, AWorkerThatCannotStartIsAFailureToTell) {
  const MountTableWatch watch(std::make_shared<PostedTasks>(), [] {});
  ASSERT_TRUE(watch.Active());
  EXPECT_TRUE(watch.Failure().empty());
  EXPECT_EQ(veltrum::testing::RunWithoutThreads([] {
              const MountTableWatch limited(std::make_shared<PostedTasks>(), [] {});
              return !limited.Active() && !limited.Failure().empty() ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace veltrum::platform
