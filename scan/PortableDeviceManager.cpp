// TDeviceManager and TDevice: the attached devices and opening one.
#include "scan/Portable.h"
#include "scan/UpcaseTable.h"

namespace veltrum::scan {

void PortableCheck(bool condition, const platform::TMessageText& message) {
  if (!condition) throw PortableError(message);
}

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && UpcaseUnit(a[i]) != UpcaseUnit(b[i])) return false;
  }
  return true;
}

platform::PortableGuid ContentTypeToGuid(TContentType type) {
  if (type == ctUnknown) return {};
  return platform::ContentTypeGuid(static_cast<platform::PortableContent>(type - 1));
}

// ---------------------------------------------------------------- TDeviceManager

TDeviceManager::TDeviceManager() : TDeviceManager(platform::SystemPortableDevices()) {}

TDeviceManager::TDeviceManager(std::shared_ptr<platform::PortableDeviceBackend> manager)
    : FManager(std::move(manager)) {}

TDeviceManager::~TDeviceManager() = default;

void TDeviceManager::EnumerateDevices() {
  FDevices.clear();
  for (std::u16string& id : FManager->RefreshDeviceIds()) {
    FDevices.push_back(std::make_unique<TDevice>(*this, std::move(id)));
  }
  FDevicesAvailable = true;
}

int TDeviceManager::DeviceCount() {
  if (!FDevicesAvailable) EnumerateDevices();
  return static_cast<int>(FDevices.size());
}

TDevice* TDeviceManager::GetDevice(int index) {
  if (!FDevicesAvailable) EnumerateDevices();
  PortableCheck(index >= 0 && index < static_cast<int>(FDevices.size()), platform::Said("Incorrect index"));
  return FDevices[static_cast<std::size_t>(index)].get();
}

void TDeviceManager::RefreshDevices() {
  FDevicesAvailable = false;
  EnumerateDevices();
}

TDevice* TDeviceManager::FindDevice(std::u16string_view friendlyName) {
  for (int i = 0; i < DeviceCount(); ++i) {
    TDevice* device = GetDevice(i);
    if (device->FriendlyName() == friendlyName) return device;
  }
  return nullptr;
}

// ---------------------------------------------------------------- TDevice

TDevice::TDevice(TDeviceManager& manager, std::u16string id) : FID(std::move(id)), FManager(manager) {}

TDevice::~TDevice() {
  FContent.reset();
  FDevice.reset();
}

void TDevice::CheckOpened() const { PortableCheck(FIsOpen, platform::Said("Device not opened")); }

platform::PortableDeviceSession& TDevice::Device() {
  CheckOpened();
  return *FDevice;
}

std::u16string TDevice::FriendlyName() { return FManager.Manager().FriendlyName(FID); }
std::u16string TDevice::Manufacturer() { return FManager.Manager().Manufacturer(FID); }
std::u16string TDevice::Description() { return FManager.Manager().Description(FID); }

void TDevice::Open() {
  PortableCheck(!FIsOpen, platform::Said("Device is already opened"));
  FDevice = FManager.Manager().Open(FID);
  FIsOpen = true;
}

void TDevice::Close() {
  CheckOpened();
  FContent.reset();
  FDevice.reset();
  FIsOpen = false;
}

TDeviceContent& TDevice::Content() {
  CheckOpened();
  if (!FContent) FContent = std::make_unique<TDeviceContent>(*this, *FDevice);
  return *FContent;
}

TPropertyKeyDynArray TDevice::GetSupportedFormats() {
  CheckOpened();
  return FDevice->SupportedCommands();
}

TPropertyKeyDynArray TDevice::GetFunctionalCategories() {
  CheckOpened();
  return TPropertyKeyDynArray(FDevice->FunctionalCategoryCount());
}

}  // namespace veltrum::scan
