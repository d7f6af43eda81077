// The udev monitor behind USB arrival and removal.
#include "platform/UsbEvents.h"

#include <libudev.h>

namespace veltrum::platform {
namespace {

struct UdevRelease {
  void operator()(udev* handle) const { udev_unref(handle); }
  void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
  void operator()(udev_device* device) const { udev_device_unref(device); }
};

std::string Text(const char* text) { return text ? text : ""; }

class UdevUsbEvents : public UsbEventSource {
 public:
  UdevUsbEvents() {
    udev_.reset(udev_new());
    if (!udev_) return;
    // "udev": events after udev has processed them, so the device nodes exist.
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor_.get()) < 0) {
      monitor_.reset();
    }
  }

  int Fd() const override { return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1; }

  std::optional<UsbEvent> Receive() override {
    if (!monitor_) return std::nullopt;
    std::unique_ptr<udev_device, UdevRelease> device(udev_monitor_receive_device(monitor_.get()));
    if (!device) return std::nullopt;
    return UsbEvent{Text(udev_device_get_action(device.get())), Text(udev_device_get_subsystem(device.get())),
                    Text(udev_device_get_devtype(device.get()))};
  }

 private:
  std::unique_ptr<udev, UdevRelease> udev_;
  std::unique_ptr<udev_monitor, UdevRelease> monitor_;
};

}  // namespace

std::unique_ptr<UsbEventSource> SystemUsbEvents() { return std::make_unique<UdevUsbEvents>(); }

}  // namespace veltrum::platform
