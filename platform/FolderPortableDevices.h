// Folders presented as portable devices, so that the device classes and the device
// scanner run without hardware (tests, and trying the device path by hand).
//
// A device is a folder: its sub-folders are the device's storages (functional objects
// below the root object "DEVICE"), deeper folders are folders and everything else is a
// file object named by its file name, sized and dated from the file system. Object
// identifiers are "O" followed by the path below the device folder; they are also the
// objects' persistent unique identifiers. A device whose
// folder is missing is not attached; one marked refuseOpen cannot be opened, as when
// another program holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PortableDevices.h"

namespace veltrum::platform {

struct FolderDevice {
  std::u16string id;
  std::u16string friendlyName;
  std::string folder;  // native path
  std::u16string manufacturer = u"Veltrum";
  std::u16string model = u"Folder device";
  bool refuseOpen = false;
  // What every storage reports as its size and free space; unset: not told.
  std::optional<std::uint64_t> capacity = std::nullopt;
  std::optional<std::uint64_t> freeSpace = std::nullopt;
};

class FolderPortableDevices : public PortableDeviceBackend,
                              public std::enable_shared_from_this<FolderPortableDevices> {
 public:
  explicit FolderPortableDevices(std::vector<FolderDevice> devices) : devices_(std::move(devices)) {}

  std::vector<std::u16string> RefreshDeviceIds() override;
  std::u16string FriendlyName(std::u16string_view deviceId) override;
  std::u16string Manufacturer(std::u16string_view deviceId) override;
  std::u16string Description(std::u16string_view deviceId) override;
  std::unique_ptr<PortableDeviceSession> Open(std::u16string_view deviceId) override;

  // Sessions open right now and opened in all (a device must not stay claimed).
  int OpenSessions() const { return openSessions_.load(); }
  int SessionsOpened() const { return sessionsOpened_.load(); }

 private:
  const FolderDevice& Device(std::u16string_view deviceId) const;

  std::vector<FolderDevice> devices_;
  std::atomic<int> openSessions_{0};
  std::atomic<int> sessionsOpened_{0};
  friend class FolderDeviceSession;
};

}  // namespace veltrum::platform
