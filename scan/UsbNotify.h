// TComponentUSB: tells its owner when a USB device arrives or is removed, so that the
// drive and device lists can be rebuilt.
//
// The platform's USB event source (udev) is watched on the user-interface thread
// through the MainThread the program hands in; both events fire there. Only the usb
// subsystem's usb_device events count: "add" is an arrival, "remove" a removal, every
// other action and device type is consumed silently. An error that escapes a handler
// goes to the application's handler for unhandled errors and no further. Where udev
// cannot be reached the component registers nothing and never fires, without error.
#pragma once

#include <functional>
#include <memory>

#include "platform/MainThread.h"
#include "platform/UsbEvents.h"

namespace veltrum::scan {

class TComponentUSB;
using TUSBNotifyEvent = std::function<void(TComponentUSB& sender)>;

class TComponentUSB {
 public:
  // Made on the user-interface thread; the source defaults to the machine's udev.
  explicit TComponentUSB(std::shared_ptr<platform::MainThread> mainThread,
                         std::unique_ptr<platform::UsbEventSource> source = platform::SystemUsbEvents());
  ~TComponentUSB();
  TComponentUSB(const TComponentUSB&) = delete;
  TComponentUSB& operator=(const TComponentUSB&) = delete;

  // True when the source can report events (a udev monitor exists).
  bool Registered() const { return FWatch != nullptr; }

  TUSBNotifyEvent OnUSBArrival;
  TUSBNotifyEvent OnUSBRemove;

 private:
  bool RegisterUSBNotification();
  void DeviceChanged();  // drains the source on the user-interface thread

  std::shared_ptr<platform::MainThread> FMainThread;
  std::unique_ptr<platform::UsbEventSource> FSource;
  std::unique_ptr<platform::MainThread::ReadableWatch> FWatch;
};

}  // namespace veltrum::scan
