#include "tests/scan/devices/MemoryDevices.h"

namespace veltrum::scan::testing {
namespace {

namespace keys = platform::portable_keys;
using platform::PortableDeviceError;

class MemorySession : public platform::PortableDeviceSession {
 public:
  MemorySession(MemoryDevices& owner, MemoryDevice& device) : owner_(owner), device_(device) { ++owner_.openSessions; }
  ~MemorySession() override { --owner_.openSessions; }

  std::vector<std::u16string> ObjectIds(std::u16string_view parentId) override {
    Fail();
    ++owner_.listings;
    if (device_.listingsBeforeFailure >= 0) --device_.listingsBeforeFailure;
    if (device_.failingListings.count(std::u16string(parentId))) throw PortableDeviceError(platform::Said("The folder cannot be listed"));
    if (parentId != u"DEVICE" && !device_.objects.count(std::u16string(parentId)))
      throw PortableDeviceError(platform::Said("No such object"));
    std::vector<std::u16string> ids;
    for (const std::u16string& id : device_.order) {
      if (device_.objects.at(id).parent == parentId) ids.push_back(id);
    }
    return ids;
  }

  platform::PortableValues GetValues(std::u16string_view objectId) override {
    Fail();
    if (objectId == u"DEVICE") {
      platform::PortableValues values;
      values.Set(keys::DeviceFriendlyName, device_.friendlyName);
      values.Set(keys::ObjectName, device_.friendlyName);
      values.Set(keys::ObjectContentType, platform::ContentTypeGuid(platform::PortableContent::FunctionalObject));
      return values;
    }
    if (device_.failingValues.count(std::u16string(objectId))) throw PortableDeviceError(platform::Said("The object cannot be read"));
    auto it = device_.objects.find(std::u16string(objectId));
    if (it == device_.objects.end()) throw PortableDeviceError(platform::Said("No such object"));
    return it->second.values;
  }

  std::vector<platform::PortablePropertyKey> SupportedProperties(std::u16string_view objectId) override {
    const platform::PortableValues values = GetValues(objectId);
    std::vector<platform::PortablePropertyKey> keys;
    for (std::size_t i = 0; i < values.Count(); ++i) keys.push_back(values.At(i).first);
    return keys;
  }
  std::vector<platform::PortablePropertyKey> SupportedResources(std::u16string_view) override { return {}; }
  void ReadData(std::u16string_view, const platform::PortableDataSink&) override { Unsupported(); }
  std::u16string CreateWithData(const platform::PortableValues&, const platform::PortableDataSource&) override {
    Unsupported();
  }
  std::u16string CreateFolder(const platform::PortableValues&) override { Unsupported(); }
  bool Delete(std::u16string_view, bool) override { Unsupported(); }
  bool Copy(std::u16string_view, std::u16string_view) override { Unsupported(); }
  bool Move(std::u16string_view, std::u16string_view) override { Unsupported(); }
  std::vector<platform::PortablePropertyKey> SupportedCommands() override { return {}; }
  std::size_t FunctionalCategoryCount() override { return 2; }

 private:
  void Fail() const {
    if (device_.listingsBeforeFailure == 0) throw PortableDeviceError(platform::Said("The device is gone"));
  }
  [[noreturn]] static void Unsupported() { throw PortableDeviceError(platform::Said("Not supported by the memory device")); }

  MemoryDevices& owner_;
  MemoryDevice& device_;
};

}  // namespace

std::u16string MemoryDevice::Add(const std::u16string& parent, platform::PortableValues values) {
  const std::string number = std::to_string(order.size() + 1);
  const std::u16string id = u"O" + std::u16string(number.begin(), number.end());
  if (!values.Find(keys::ObjectParentId)) values.Set(keys::ObjectParentId, parent);
  objects[id] = {parent, std::move(values)};
  order.push_back(id);
  return id;
}

std::u16string MemoryDevice::AddFolder(const std::u16string& parent, const std::u16string& name,
                                       platform::PortableContent type) {
  platform::PortableValues values;
  values.Set(keys::ObjectName, name);
  values.Set(keys::ObjectOriginalFileName, name);
  values.Set(keys::ObjectContentType, platform::ContentTypeGuid(type));
  return Add(parent, std::move(values));
}

std::u16string MemoryDevice::AddFile(const std::u16string& parent, const std::u16string& name, std::uint64_t size) {
  platform::PortableValues values;
  values.Set(keys::ObjectName, name);
  values.Set(keys::ObjectOriginalFileName, name);
  values.Set(keys::ObjectContentType, platform::ContentTypeGuid(platform::PortableContent::Unspecified));
  values.Set(keys::ObjectSize, size);
  return Add(parent, std::move(values));
}

std::vector<std::u16string> MemoryDevices::RefreshDeviceIds() {
  std::vector<std::u16string> ids;
  for (const MemoryDevice& device : devices) ids.push_back(device.id);
  return ids;
}

MemoryDevice& MemoryDevices::Device(std::u16string_view deviceId) {
  for (MemoryDevice& device : devices) {
    if (device.id == deviceId) return device;
  }
  throw PortableDeviceError(platform::Said("The device is not attached"));
}

std::u16string MemoryDevices::FriendlyName(std::u16string_view deviceId) { return Device(deviceId).friendlyName; }

std::unique_ptr<platform::PortableDeviceSession> MemoryDevices::Open(std::u16string_view deviceId) {
  MemoryDevice& device = Device(deviceId);
  if (device.refuseOpen) throw PortableDeviceError(platform::Said("The device is in use by another program"));
  return std::make_unique<MemorySession>(*this, device);
}

}  // namespace veltrum::scan::testing
