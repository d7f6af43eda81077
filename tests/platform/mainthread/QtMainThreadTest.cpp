// The UI-thread seam over Qt's event loop: posts from other threads, readable
// descriptors, unhandled errors, and USB notification delivered through it.
#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/toolkit/QtMainThread.h"
#include "scan/UsbNotify.h"
#include "tests/scan/monitors/FakeUsbEvents.h"

namespace veltrum::toolkit {
namespace {

using namespace std::chrono_literals;

bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class QtMainThreadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "toolkit_mainthread_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QCoreApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  static QCoreApplication* app_;
};
QCoreApplication* QtMainThreadTest::app_ = nullptr;

TEST_F(QtMainThreadTest, PostsFromOtherThreadsRunOnTheUiThreadInOrder) {
  QtMainThread ui;
  std::vector<int> order;
  std::thread::id ranOn;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i) {
      ui.Post([&, i] {
        order.push_back(i);
        ranOn = std::this_thread::get_id();
      });
    }
  });
  poster.join();
  ASSERT_TRUE(ProcessUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QtMainThreadTest, ReadableDescriptorsCallBackUntilTheWatchEnds) {
  QtMainThread ui;
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  int calls = 0;
  auto drain = [&] {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(fd, &count, sizeof count);
    ++calls;
  };
  const std::uint64_t one = 1;
  {
    auto watch = ui.WatchReadable(fd, drain);
    ASSERT_EQ(::write(fd, &one, sizeof one), ssize_t(sizeof one));
    ASSERT_TRUE(ProcessUntil([&] { return calls == 1; }));
  }
  ASSERT_EQ(::write(fd, &one, sizeof one), ssize_t(sizeof one));
  ProcessUntil([] { return false; }, 50ms);
  EXPECT_EQ(calls, 1);
  ::close(fd);
}

TEST_F(QtMainThreadTest, UnhandledErrorsReachTheApplicationHandler) {
  std::string seen;
  QtMainThread ui([&](std::exception_ptr error) { seen = UnhandledErrorText(error); });
  ui.ReportUnhandled(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_EQ(seen, "boom");
  QtMainThread plain;
  plain.ReportUnhandled(std::make_exception_ptr(42));  // written to the Qt log
  EXPECT_EQ(UnhandledErrorText(std::make_exception_ptr(42)), "unknown error");
}

TEST_F(QtMainThreadTest, UsbArrivalIsDeliveredOnTheEventLoop) {
  auto ui = std::make_shared<QtMainThread>();
  auto queue = std::make_shared<scan::testing::FakeUsbEvents::Queue>();
  scan::TComponentUSB usb(ui, std::make_unique<scan::testing::FakeUsbEvents>(queue));
  int arrivals = 0;
  usb.OnUSBArrival = [&](scan::TComponentUSB&) { ++arrivals; };
  queue->Push({"add", "usb", "usb_device"});
  ASSERT_TRUE(ProcessUntil([&] { return arrivals == 1; }));
}

}  // namespace
}  // namespace veltrum::toolkit
