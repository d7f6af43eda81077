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
#include <thread>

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

// A user-interface thread the test drains itself, once the work has ended: what escapes
// a posted task is kept, as the program's handler for unhandled errors takes it.
class DrainedMainThread : public MainThread {
 public:
  std::unique_ptr<ReadableWatch> WatchReadable(int, std::function<void()>) override { return nullptr; }
  void ReportUnhandled(std::exception_ptr) override {}
  void Post(std::function<void()> task) override {
    const std::lock_guard hold(lock_);
    posted_.push_back(std::move(task));
  }
  std::string RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
      const std::lock_guard hold(lock_);
      tasks.swap(posted_);
    }
    std::string raised;
    for (const auto& task : tasks) {
      try {
        task();
      } catch (const std::exception& error) {
        raised += error.what();
      }
    }
    return raised;
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> posted_;
};

// Work that raised still hands its end over: the owner gives back what it holds (the
// window's busy state), and the error reaches the handler after it.
TEST(BackgroundTask, WorkThatRaisedStillEndsForItsOwner) {
  const auto mainThread = std::make_shared<DrainedMainThread>();
  bool ended = false;
  BackgroundTask task(
      mainThread, [] { throw std::runtime_error("the disk went away"); }, [&ended] { ended = true; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!task.Ended() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(task.Ended());
  std::string raised;
  while (raised.empty() && !ended && std::chrono::steady_clock::now() < deadline) raised += mainThread->RunPosted();
  EXPECT_TRUE(ended);
  EXPECT_EQ(raised, "the disk went away");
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
