// Property keys, content types and value sets of the portable-device interface.
#include "platform/PortableDevices.h"

#include <algorithm>
#include <cstdio>

namespace veltrum::platform {
namespace {

constexpr PortableGuid kObjectProperties{
    {0xEF, 0x6B, 0x49, 0x0D, 0x5C, 0xD8, 0x43, 0x7A, 0xAF, 0xFC, 0xDA, 0x8B, 0x60, 0xEE, 0x4A, 0x3C}};
constexpr PortableGuid kDeviceProperties{
    {0x26, 0xD4, 0x97, 0x9A, 0xE6, 0x43, 0x46, 0x26, 0x9E, 0x2B, 0x73, 0x6D, 0xC0, 0xC9, 0x2F, 0xDC}};
constexpr PortableGuid kStorageProperties{
    {0x01, 0xA3, 0x05, 0x7A, 0x74, 0xD6, 0x4E, 0x80, 0xBE, 0xA7, 0xDC, 0x4C, 0x21, 0x2C, 0xE5, 0x0A}};
constexpr PortableGuid kResourceProperties{
    {0xE8, 0x1E, 0x79, 0xBE, 0x34, 0xF0, 0x41, 0xBF, 0xB5, 0x3F, 0xF1, 0xA0, 0x6A, 0xE8, 0x78, 0x42}};

// Content types and formats: a fixed prefix, the last byte numbers them.
constexpr PortableGuid kOwnTypePrefix{
    {0x56, 0x54, 0x50, 0x44, 0x2D, 0x43, 0x4E, 0x54, 0x8A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

PortableGuid OwnType(std::uint8_t number) {
  PortableGuid guid = kOwnTypePrefix;
  guid.bytes[15] = number;
  return guid;
}

[[noreturn]] void Fail(TMessageText what) { throw PortableDeviceError(std::move(what)); }

template <typename T>
const T& Typed(const PortableValues& values, const PortablePropertyKey& key) {
  const T* typed = std::get_if<T>(&values.GetValue(key));
  if (!typed) Fail(Said("The property value has another type"));
  return *typed;
}

}  // namespace

std::string PortableGuid::ToText() const {
  char text[39];
  const auto& b = bytes;
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

namespace portable_keys {
const PortablePropertyKey ObjectId{kObjectProperties, 2}, ObjectParentId{kObjectProperties, 3},
    ObjectName{kObjectProperties, 4}, ObjectPersistentUniqueId{kObjectProperties, 5}, ObjectFormat{kObjectProperties, 6}, ObjectContentType{kObjectProperties, 7},
    ObjectSize{kObjectProperties, 11}, ObjectOriginalFileName{kObjectProperties, 12},
    ObjectDateCreated{kObjectProperties, 18}, ObjectDateModified{kObjectProperties, 19},
    ObjectCanDelete{kObjectProperties, 26};
const PortablePropertyKey DeviceFirmwareVersion{kDeviceProperties, 3}, DevicePowerSource{kDeviceProperties, 5},
    DeviceProtocol{kDeviceProperties, 6}, DeviceManufacturer{kDeviceProperties, 7}, DeviceModel{kDeviceProperties, 8},
    DeviceSerialNumber{kDeviceProperties, 9}, DeviceFriendlyName{kDeviceProperties, 12},
    DeviceType{kDeviceProperties, 15};
const PortablePropertyKey StorageCapacity{kStorageProperties, 4}, StorageFreeSpaceInBytes{kStorageProperties, 5};
const PortablePropertyKey ResourceDefault{kResourceProperties, 0};
}  // namespace portable_keys

PortableGuid ContentTypeGuid(PortableContent type) { return OwnType(static_cast<std::uint8_t>(type) + 1); }
PortableGuid PropertiesOnlyFormatGuid() { return OwnType(0xF0); }

void PortableValues::Set(const PortablePropertyKey& key, PortableValue value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

void PortableValues::Remove(const PortablePropertyKey& key) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.first == key; });
}

const PortableValue* PortableValues::Find(const PortablePropertyKey& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

const PortableValue& PortableValues::GetValue(const PortablePropertyKey& key) const {
  const PortableValue* value = Find(key);
  if (!value) Fail(Said("Element not found"));
  return *value;
}

std::u16string PortableValues::GetString(const PortablePropertyKey& key) const {
  return Typed<std::u16string>(*this, key);
}
std::int32_t PortableValues::GetSignedInteger(const PortablePropertyKey& key) const {
  return Typed<std::int32_t>(*this, key);
}
std::int64_t PortableValues::GetSignedLargeInteger(const PortablePropertyKey& key) const {
  return Typed<std::int64_t>(*this, key);
}
std::uint64_t PortableValues::GetUnsignedLargeInteger(const PortablePropertyKey& key) const {
  return Typed<std::uint64_t>(*this, key);
}
bool PortableValues::GetBool(const PortablePropertyKey& key) const { return Typed<bool>(*this, key); }
PortableGuid PortableValues::GetGuid(const PortablePropertyKey& key) const { return Typed<PortableGuid>(*this, key); }

}  // namespace veltrum::platform
