// USB devices arriving and leaving, as the platform announces them.
//
// SystemUsbEvents() listens to the udev monitor (libudev) for the usb subsystem's
// usb_device events. Where udev cannot be reached (a container, no netlink) the source
// is inert: it has no descriptor and reports nothing, and that is no error.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace veltrum::platform {

struct UsbEvent {
  std::string action;     // "add", "remove", "bind", "change", ...
  std::string subsystem;  // "usb"
  std::string devtype;    // "usb_device", "usb_interface"
};

class UsbEventSource {
 public:
  virtual ~UsbEventSource() = default;
  // Readable when events wait; -1 for a source that never reports.
  virtual int Fd() const = 0;
  // The next waiting event, or none when nothing waits. Never blocks.
  virtual std::optional<UsbEvent> Receive() = 0;
};

std::unique_ptr<UsbEventSource> SystemUsbEvents();

}  // namespace veltrum::platform
