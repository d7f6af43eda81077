// TDeviceObject: one object of an open device and its properties, read by key.
#include <algorithm>

#include "scan/Portable.h"

namespace veltrum::scan {
namespace {

namespace keys = platform::portable_keys;

bool Contains(const TPropertyKeyDynArray& keys, const TPropertyKey& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

TDeviceObject::TDeviceObject(TDeviceContent& content, std::u16string id) : FContent(content), FID(std::move(id)) {}

TPortableValues TDeviceObject::Values() { return FContent.GetValues(FID); }
TPropertyKeyDynArray TDeviceObject::GetSupportedProperties() { return FContent.GetSupportedProperties(FID); }
TPropertyKeyDynArray TDeviceObject::GetSupportedResources() { return FContent.GetSupportedResources(FID); }
bool TDeviceObject::Copy(std::u16string_view destinationFolderID) { return FContent.Copy(FID, destinationFolderID); }
bool TDeviceObject::Move(std::u16string_view destinationFolderID) { return FContent.Move(FID, destinationFolderID); }
bool TDeviceObject::Delete(bool recursive) { return FContent.Delete(FID, recursive); }
void TDeviceObject::Read(std::ostream& stream) { FContent.Read(FID, stream); }
std::u16string TDeviceObject::CreateFolder(std::u16string_view folderName) {
  return FContent.CreateFolder(FID, folderName);
}

std::u16string TDeviceObject::Name() { return GetPropertyString(keys::ObjectName); }
std::u16string TDeviceObject::OriginalFileName() { return GetPropertyString(keys::ObjectOriginalFileName); }
std::u16string TDeviceObject::ParentID() { return GetPropertyString(keys::ObjectParentId); }
platform::PortableGuid TDeviceObject::ContentTypeGuid() { return GetPropertyGuid(keys::ObjectContentType); }
bool TDeviceObject::CanDelete() { return GetPropertyBoolean(keys::ObjectCanDelete); }
double TDeviceObject::DateCreated() { return GetPropertyDate(keys::ObjectDateCreated); }
double TDeviceObject::DateModified() { return GetPropertyDate(keys::ObjectDateModified); }
std::u16string TDeviceObject::FriendlyName() { return GetPropertyString(keys::DeviceFriendlyName); }
std::u16string TDeviceObject::FirmwareVersion() { return GetPropertyString(keys::DeviceFirmwareVersion); }
std::u16string TDeviceObject::SerialNumber() { return GetPropertyString(keys::DeviceSerialNumber); }
std::u16string TDeviceObject::DeviceModel() { return GetPropertyString(keys::DeviceModel); }
std::u16string TDeviceObject::Manufacturer() { return GetPropertyString(keys::DeviceManufacturer); }
std::u16string TDeviceObject::Protocol() { return GetPropertyString(keys::DeviceProtocol); }

TPowerSource TDeviceObject::PowerSource() {
  switch (GetPropertyInteger(keys::DevicePowerSource)) {
    case 0: return psBattery;
    case 1: return psExternal;
    default: return psUnknown;
  }
}

TDeviceType TDeviceObject::DeviceType() {
  const std::int32_t type = GetPropertyInteger(keys::DeviceType);
  return type >= 0 && type <= 6 ? static_cast<TDeviceType>(type + 1) : dtUnknown;
}

TContentType TDeviceObject::ContentType() {
  if (!HasContentTypeGuid()) return ctUnknown;
  const platform::PortableGuid guid = ContentTypeGuid();
  for (int type = ctFunctionalObject; type <= ctUnspecified; ++type) {
    if (ContentTypeToGuid(static_cast<TContentType>(type)) == guid) return static_cast<TContentType>(type);
  }
  return ctUnknown;
}

std::u16string TDeviceObject::FileName() {
  switch (ContentType()) {
    case ctFolder: case ctImage: case ctDocument: case ctUnspecified: return OriginalFileName();
    default: return Name();
  }
}

TDeviceObject* TDeviceObject::Parent() {
  // GetObject frees this object: nothing of it may be touched after the call.
  TDeviceContent& content = FContent;
  const std::u16string parent = ParentID();
  return content.GetObject(parent);
}

std::u16string TDeviceObject::Path() { return FContent.GetPath(this); }

int TDeviceObject::PropertyCount() { return static_cast<int>(GetSupportedProperties().size()); }
TPropertyKey TDeviceObject::GetPropertyKey(int index) { return GetSupportedProperties().at(std::size_t(index)); }
bool TDeviceObject::GetHasProperty(const TPropertyKey& key) { return Contains(GetSupportedProperties(), key); }
int TDeviceObject::ResourceCount() { return static_cast<int>(GetSupportedResources().size()); }
TPropertyKey TDeviceObject::GetResourceKey(int index) { return GetSupportedResources().at(std::size_t(index)); }
bool TDeviceObject::GetHasResource(const TPropertyKey& key) { return Contains(GetSupportedResources(), key); }

std::u16string TDeviceObject::GetPropertyString(const TPropertyKey& key) { return Values().GetString(key); }
std::int32_t TDeviceObject::GetPropertyInteger(const TPropertyKey& key) { return Values().GetSignedInteger(key); }
std::int64_t TDeviceObject::GetPropertyInt64(const TPropertyKey& key) { return Values().GetSignedLargeInteger(key); }
std::uint64_t TDeviceObject::GetPropertyUInt64(const TPropertyKey& key) {
  return Values().GetUnsignedLargeInteger(key);
}
bool TDeviceObject::GetPropertyBoolean(const TPropertyKey& key) { return Values().GetBool(key); }
platform::PortableGuid TDeviceObject::GetPropertyGuid(const TPropertyKey& key) { return Values().GetGuid(key); }

double TDeviceObject::GetPropertyDate(const TPropertyKey& key) {
  const TPortableValues values = Values();
  const auto* date = std::get_if<platform::PortableDate>(&values.GetValue(key));
  PortableCheck(date != nullptr, platform::Said("Date type expected"));
  return date->days;
}

TPropertyValue TDeviceObject::GetPropertyValue(const TPropertyKey& key) {
  TPropertyValue value = Values().GetValue(key);
  if (const auto* guid = std::get_if<platform::PortableGuid>(&value)) {
    const std::string text = guid->ToText();
    return std::u16string(text.begin(), text.end());
  }
  return value;
}

void TDeviceObject::SetProperty(const TPropertyKey& key, platform::PortableValue value) {
  TPortableValues values = Values();
  values.Set(key, std::move(value));
}

void TDeviceObject::SetPropertyString(const TPropertyKey& key, std::u16string_view value) {
  SetProperty(key, std::u16string(value));
}
void TDeviceObject::SetPropertyInteger(const TPropertyKey& key, std::int32_t value) { SetProperty(key, value); }
void TDeviceObject::SetPropertyInt64(const TPropertyKey& key, std::int64_t value) { SetProperty(key, value); }
void TDeviceObject::SetPropertyUInt64(const TPropertyKey& key, std::uint64_t value) { SetProperty(key, value); }
void TDeviceObject::SetPropertyBoolean(const TPropertyKey& key, bool value) { SetProperty(key, value); }
void TDeviceObject::SetPropertyGuid(const TPropertyKey& key, const platform::PortableGuid& value) {
  SetProperty(key, value);
}
void TDeviceObject::SetPropertyDate(const TPropertyKey& key, double value) {
  SetProperty(key, platform::PortableDate{value});
}

}  // namespace veltrum::scan
