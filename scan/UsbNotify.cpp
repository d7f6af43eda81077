// USB arrival and removal delivered on the user-interface thread.
#include "scan/UsbNotify.h"

namespace veltrum::scan {

TComponentUSB::TComponentUSB(std::shared_ptr<platform::MainThread> mainThread,
                             std::unique_ptr<platform::UsbEventSource> source)
    : FMainThread(std::move(mainThread)), FSource(std::move(source)) {
  RegisterUSBNotification();
}

TComponentUSB::~TComponentUSB() = default;

bool TComponentUSB::RegisterUSBNotification() {
  if (!FSource || FSource->Fd() < 0) return false;
  FWatch = FMainThread->WatchReadable(FSource->Fd(), [this] { DeviceChanged(); });
  return FWatch != nullptr;
}

void TComponentUSB::DeviceChanged() {
  while (std::optional<platform::UsbEvent> event = FSource->Receive()) {
    if (event->subsystem != "usb" || event->devtype != "usb_device") continue;
    const TUSBNotifyEvent* handler = event->action == "add"      ? &OnUSBArrival
                                     : event->action == "remove" ? &OnUSBRemove
                                                                 : nullptr;
    if (!handler || !*handler) continue;
    try {
      (*handler)(*this);
    } catch (...) {
      FMainThread->ReportUnhandled(std::current_exception());
    }
  }
}

}  // namespace veltrum::scan
