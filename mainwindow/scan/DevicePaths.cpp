#include "mainwindow/scan/DevicePaths.h"

#include <optional>
#include <utility>

#include "scan/Portable.h"

namespace veltrum::mainwindow {

namespace {

namespace keys = platform::portable_keys;

// A property as text; empty when the device does not tell it.
std::u16string OptionalText(const platform::PortableValues& values, const platform::PortablePropertyKey& key) {
  const platform::PortableValue* value = values.Find(key);
  const auto* text = value ? std::get_if<std::u16string>(value) : nullptr;
  return text ? *text : std::u16string();
}

// The name a path component is matched against: the stored file name, else the name.
std::u16string ObjectName(const platform::PortableValues& values) {
  std::u16string name = OptionalText(values, keys::ObjectOriginalFileName);
  return name.empty() ? OptionalText(values, keys::ObjectName) : name;
}

std::optional<std::uint64_t> OptionalSize(const platform::PortableValues& values,
                                          const platform::PortablePropertyKey& key) {
  const platform::PortableValue* value = values.Find(key);
  const auto* size = value ? std::get_if<std::uint64_t>(value) : nullptr;
  return size ? std::optional<std::uint64_t>(*size) : std::nullopt;
}

// Splits at the first "\": head before it, rest after it (empty without one).
std::pair<std::u16string_view, std::u16string_view> SplitFirst(std::u16string_view path) {
  const auto slash = path.find(u'\\');
  if (slash == std::u16string_view::npos) return {path, {}};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// An open device, closed when the scope ends whatever happens.
class TOpenDevice {
 public:
  explicit TOpenDevice(scan::TDevice& device) : device_(device) { device_.Open(); }
  ~TOpenDevice() {
    if (device_.IsOpen()) device_.Close();
  }
  TOpenDevice(const TOpenDevice&) = delete;
  TOpenDevice& operator=(const TOpenDevice&) = delete;

 private:
  scan::TDevice& device_;
};

// The attached device whose friendly name (or identifier) equals text without regard
// to case; a device that cannot tell its name is passed over.
scan::TDevice* FindDevice(scan::TDeviceManager& manager, std::u16string_view text, bool byIdentifier) {
  int count = 0;
  try {
    count = manager.DeviceCount();
  } catch (const platform::PortableDeviceError&) {
    return nullptr;  // no device list: no device
  }
  for (int i = 0; i < count; ++i) {
    scan::TDevice* device = manager.GetDevice(i);
    try {
      if (scan::SameTextIgnoringCase(byIdentifier ? device->ID() : device->FriendlyName(), text)) return device;
    } catch (const platform::PortableDeviceError&) {
      // A device that does not answer cannot be the one meant.
    }
  }
  return nullptr;
}

}  // namespace

std::u16string FindDeviceChildByName(scan::TDevice& device, std::u16string_view name, std::u16string_view parent) {
  scan::TDeviceContent& content = device.Content();
  for (const std::u16string& id : content.GetObjectIDs(parent.empty() ? scan::kDeviceObjectID : parent)) {
    if (scan::SameTextIgnoringCase(ObjectName(content.GetValues(id)), name)) return id;
  }
  return {};
}

void AppendDeviceObjectNames(std::u16string& result, scan::TDevice& device, std::u16string_view keys,
                             std::u16string_view parent) {
  scan::TDeviceContent& content = device.Content();
  std::u16string parentId(parent);
  while (!keys.empty()) {
    const auto [key, rest] = SplitFirst(keys);
    keys = rest;
    if (key.empty()) return;  // an empty key names no object, not every unnamed one
    bool found = false;
    for (const std::u16string& child : content.GetObjectIDs(parentId)) {
      const platform::PortableValues values = content.GetValues(child);
      if (!scan::SameTextIgnoringCase(OptionalText(values, keys::ObjectPersistentUniqueId), key)) continue;
      result += u'\\';
      result += ObjectName(values);
      parentId = child;
      found = true;
      break;
    }
    if (!found) return;
  }
}

std::u16string TDevicePaths::ResolveDevicePath(std::u16string_view path) const {
  const auto [name, rest] = SplitFirst(path);
  if (!devices_ || name.empty()) return {};
  scan::TDeviceManager manager(devices_);
  scan::TDevice* device = FindDevice(manager, name, false);
  if (!device) return {};
  std::u16string result = device->ID();
  if (rest.empty()) return result;
  TOpenDevice session(*device);
  std::u16string current;
  for (std::u16string_view components = rest; !components.empty();) {
    const auto [component, after] = SplitFirst(components);
    components = after;
    if (component.empty()) continue;  // "Phone\\DCIM" or a trailing "\"
    current = FindDeviceChildByName(*device, component, current);
    // A name that matches nothing ends the resolution: going on from the top again
    // would let a mistyped path name some other object.
    if (current.empty()) return {};
  }
  if (!current.empty()) result += u'\\' + current;
  return result;
}

std::u16string TDevicePaths::ShellPathToDevicePath(std::u16string_view path) const {
  const std::u16string prefix = std::u16string(kThisPcFolder) + u'\\';
  if (!devices_ || !path.starts_with(prefix) || path.size() == prefix.size()) return std::u16string(path);
  const auto [deviceId, objectKeys] = SplitFirst(path.substr(prefix.size()));
  scan::TDeviceManager manager(devices_);
  scan::TDevice* device = FindDevice(manager, deviceId, true);
  if (!device) return std::u16string(path);
  std::u16string result = device->FriendlyName();
  if (objectKeys.empty()) return result;
  TOpenDevice session(*device);
  AppendDeviceObjectNames(result, *device, objectKeys, scan::kDeviceObjectID);
  return result;
}

std::u16string TDevicePaths::DevicePathToShellPath(std::u16string_view path) const {
  const auto [name, rest] = SplitFirst(path);
  const std::u16string deviceId = ResolveDevicePath(name);
  if (deviceId.empty()) return std::u16string(path);
  std::u16string result = std::u16string(kThisPcFolder) + u'\\' + deviceId;
  if (!rest.empty()) result += u'\\' + std::u16string(rest);
  return result;
}

std::u16string TDevicePaths::ShellOperationPath(std::u16string_view path) const {
  return DevicePathToShellPath(path);
}

bool TDevicePaths::GetDeviceCapacity(std::u16string_view deviceId, TDiskSizeInfo& info) const {
  if (!devices_) return false;
  scan::TDeviceManager manager(devices_);
  const int count = manager.DeviceCount();
  for (int i = 0; i < count; ++i) {
    scan::TDevice& device = *manager.GetDevice(i);
    if (!scan::SameTextIgnoringCase(device.ID(), deviceId)) continue;
    TOpenDevice session(device);
    const scan::TWideStringDynArray storages = device.Content().GetObjectIDs(scan::kDeviceObjectID);
    if (storages.empty()) continue;
    const platform::PortableValues values = device.Content().GetValues(storages.front());
    const std::optional<std::uint64_t> total = OptionalSize(values, keys::StorageCapacity);
    const std::optional<std::uint64_t> free = OptionalSize(values, keys::StorageFreeSpaceInBytes);
    // Both or neither: a capacity without its free space (or the reverse) would show a
    // used space made up from one half.
    info.hastotalandfreespace = total && free;
    info.totalspace = info.hastotalandfreespace ? *total : 0;
    info.freespace = info.hastotalandfreespace ? *free : 0;
    info.usedspace = info.totalspace > info.freespace ? info.totalspace - info.freespace : 0;
    return true;
  }
  return false;
}

TDiskSizeInfo TDevicePaths::DeviceSizeInfo(const QString& name) const {
  TDiskSizeInfo info;
  info.itempath = name;
  try {
    const std::u16string resolved = ResolveDevicePath(name.toStdU16String());
    if (!resolved.empty()) GetDeviceCapacity(resolved, info);
  } catch (const std::exception&) {
    // A device that fails while asked for its sizes has none to show.
  }
  return info;
}

}  // namespace veltrum::mainwindow
