// Work off the user-interface thread that fails after nobody awaits its end any more is
// told, not dropped; the task's going waits for the work a bound at most, and past it the
// process ends with 1 and says why, rather than hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/BackgroundTask.h"

namespace veltrum::platform {
namespace {

// A user-interface thread that keeps what is posted and never runs it: the task's
// owner goes before it could.
class UnrunMainThread : public MainThread {
 public:
  void Post(std::function<void()> task) override {
    const std::lock_guard hold(lock_);
    posted_.push_back(std::move(task));
  }
  std::unique_ptr<ReadableWatch> WatchReadable(int, std::function<void()>) override { return nullptr; }
  void ReportUnhandled(std::exception_ptr) override {}

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> posted_;
};

// Where the work waits until the test lets it go, or for `bound` at most.
class Gate {
 public:
  void Open() {
    const std::lock_guard hold(lock_);
    open_ = true;
    changed_.notify_all();
  }
  void Pass(std::chrono::milliseconds bound) {
    std::unique_lock hold(lock_);
    changed_.wait_for(hold, bound, [this] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
};

TEST(BackgroundTask, AFailureOfWorkWhoseEndNobodyAwaitsIsTold) {
  const auto mainThread = std::make_shared<UnrunMainThread>();
  Gate gate;
  ::testing::internal::CaptureStderr();
  {
    const BackgroundTask task(
        mainThread,
        [&gate] {
          gate.Pass(std::chrono::seconds(20));
          throw std::runtime_error("the disk went away");
        },
        [] {});
    gate.Open();
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("the disk went away"), std::string::npos) << told;
}

TEST(BackgroundTaskDeathTest, WorkPastTheBoundEndsTheProcessWithOneAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Gate never;
        const BackgroundTask task(
            std::make_shared<UnrunMainThread>(), [&never] { never.Pass(std::chrono::hours(1)); }, [] {},
            std::chrono::milliseconds(100));
      },
      ::testing::ExitedWithCode(1), "work off the window's thread did not end within 1 s");
}

}  // namespace
}  // namespace veltrum::platform
