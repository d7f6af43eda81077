// Portable devices held in memory, for tests that need objects a folder cannot
// express: missing or oddly typed properties, nameless objects, failures on demand.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/PortableDevices.h"

namespace veltrum::scan::testing {

struct MemoryObject {
  std::u16string parent;
  platform::PortableValues values;
};

struct MemoryDevice {
  std::u16string id;
  std::u16string friendlyName;
  std::map<std::u16string, MemoryObject> objects;  // by identifier; "DEVICE" is made for you
  std::vector<std::u16string> order;               // children are listed in insertion order
  bool refuseOpen = false;
  // After this many listings every request fails, as when the cable is pulled.
  int listingsBeforeFailure = -1;
  // Objects whose listing, or whose values, fail (a folder the device will not list, a
  // file it cannot describe).
  std::set<std::u16string> failingListings;
  std::set<std::u16string> failingValues;

  // Adds an object; returns its identifier ("O1", "O2", ...).
  std::u16string Add(const std::u16string& parent, platform::PortableValues values);
  std::u16string AddFolder(const std::u16string& parent, const std::u16string& name,
                           platform::PortableContent type = platform::PortableContent::Folder);
  std::u16string AddFile(const std::u16string& parent, const std::u16string& name, std::uint64_t size);
};

class MemoryDevices : public platform::PortableDeviceBackend {
 public:
  std::vector<MemoryDevice> devices;
  int openSessions = 0;
  int listings = 0;

  std::vector<std::u16string> RefreshDeviceIds() override;
  std::u16string FriendlyName(std::u16string_view deviceId) override;
  std::u16string Manufacturer(std::u16string_view) override { return u"Maker"; }
  std::u16string Description(std::u16string_view) override { return u"Model"; }
  std::unique_ptr<platform::PortableDeviceSession> Open(std::u16string_view deviceId) override;

  MemoryDevice& Device(std::u16string_view deviceId);
};

}  // namespace veltrum::scan::testing
