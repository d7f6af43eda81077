// USB arrival and removal through a fake event source, and the real udev source inert
// or listening (no device is plugged in during a test).
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "scan/UsbNotify.h"
#include "tests/scan/monitors/FakeUsbEvents.h"
#include "tests/scan/monitors/ManualMainThread.h"

namespace veltrum::scan {
namespace {

using namespace std::chrono_literals;
using testing::FakeUsbEvents;

struct UsbNotification : ::testing::Test {
  std::shared_ptr<testing::ManualMainThread> ui = std::make_shared<testing::ManualMainThread>();
  std::shared_ptr<FakeUsbEvents::Queue> queue = std::make_shared<FakeUsbEvents::Queue>();
  TComponentUSB usb{ui, std::make_unique<FakeUsbEvents>(queue)};
  int arrivals = 0, removals = 0;

  void Deliver(std::initializer_list<platform::UsbEvent> events) {
    const int expected = queue->received + static_cast<int>(events.size());
    for (const platform::UsbEvent& event : events) queue->Push(event);
    ASSERT_TRUE(ui->RunUntil([&] { return queue->received == expected; }));
  }
};

TEST_F(UsbNotification, AddAndRemoveOfAUsbDeviceFireTheirEvents) {
  usb.OnUSBArrival = [&](TComponentUSB& sender) {
    EXPECT_EQ(&sender, &usb);
    ++arrivals;
  };
  usb.OnUSBRemove = [&](TComponentUSB&) { ++removals; };
  EXPECT_TRUE(usb.Registered());
  Deliver({{"add", "usb", "usb_device"}, {"remove", "usb", "usb_device"}, {"add", "usb", "usb_device"}});
  EXPECT_EQ(arrivals, 2);
  EXPECT_EQ(removals, 1);
}

TEST_F(UsbNotification, OtherActionsAndDevicesFireNothing) {
  usb.OnUSBArrival = [&](TComponentUSB&) { ++arrivals; };
  usb.OnUSBRemove = [&](TComponentUSB&) { ++removals; };
  Deliver({{"bind", "usb", "usb_device"},
           {"change", "usb", "usb_device"},
           {"add", "usb", "usb_interface"},
           {"remove", "block", "disk"},
           {"add", "tty", ""}});
  EXPECT_EQ(arrivals + removals, 0);
}

TEST_F(UsbNotification, WithoutHandlersEventsAreConsumed) {
  Deliver({{"add", "usb", "usb_device"}, {"remove", "usb", "usb_device"}});
  EXPECT_TRUE(queue->events.empty());
  ui->RunFor(20ms);  // the drained source does not stay readable
  EXPECT_TRUE(ui->unhandled.empty());
}

TEST_F(UsbNotification, AHandlerErrorGoesToTheApplicationAndNoFurther) {
  usb.OnUSBArrival = [&](TComponentUSB&) {
    ++arrivals;
    throw std::runtime_error("handler failed");
  };
  usb.OnUSBRemove = [&](TComponentUSB&) { ++removals; };
  Deliver({{"add", "usb", "usb_device"}, {"remove", "usb", "usb_device"}});
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(removals, 1);  // the next event still arrives
  ASSERT_EQ(ui->unhandled.size(), 1u);
  EXPECT_THROW(std::rethrow_exception(ui->unhandled[0]), std::runtime_error);
}

TEST(UsbNotificationSystem, TheUdevSourceStartsWithoutErrorWhereverItRuns) {
  auto ui = std::make_shared<testing::ManualMainThread>();
  int events = 0;
  TComponentUSB usb(ui);
  usb.OnUSBArrival = usb.OnUSBRemove = [&](TComponentUSB&) { ++events; };
  RecordProperty("udev_monitor", usb.Registered() ? "listening" : "inert");
  ui->RunFor(50ms);
  EXPECT_TRUE(ui->unhandled.empty());
}

TEST(UsbNotificationSystem, ASourceWithoutDescriptorRegistersNothing) {
  struct Inert : platform::UsbEventSource {
    int Fd() const override { return -1; }
    std::optional<platform::UsbEvent> Receive() override { return std::nullopt; }
  };
  auto ui = std::make_shared<testing::ManualMainThread>();
  TComponentUSB usb(ui, std::make_unique<Inert>());
  EXPECT_FALSE(usb.Registered());
}

}  // namespace
}  // namespace veltrum::scan
