// Portable devices (phones, cameras, players) as the platform offers them: a device
// manager that lists attached devices, and a session on one open device that lists,
// reads and changes its objects.
//
// The system's device classes (scan/Portable.h) stand on this interface alone. On
// Linux SystemPortableDevices() reaches devices through libmtp; FolderPortableDevices
// (FolderPortableDevices.h) presents folders as devices for tests. Objects are named by
// text identifiers; the device's root object is "DEVICE". Every failure of the platform
// raises PortableDeviceError, which says what failed as a message of the catalogue, the
// device library's own words inside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/pure/MessageText.h"

namespace veltrum::platform {

class PortableDeviceError : public std::runtime_error, public TToldFailure {
 public:
  // What failed, put into the reader's language where it is shown; what() is its English.
  explicit PortableDeviceError(TMessageText message)
      : std::runtime_error(message.English()), message_(std::move(message)) {}
  // A text made while the program runs, looked up whole where it is shown. Words written
  // here are a message of the catalogue (Said): the text of a literal is refused.
  explicit PortableDeviceError(const std::string& what)
      : std::runtime_error(what), message_(ExceptionText(what)) {}
  PortableDeviceError(const char*) = delete;
  const TMessageText& Told() const noexcept override { return message_; }

 private:
  TMessageText message_;
};

// A 128-bit identifier, stored in its textual byte order.
struct PortableGuid {
  std::array<std::uint8_t, 16> bytes{};
  friend bool operator==(const PortableGuid&, const PortableGuid&) = default;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string ToText() const;
};

// A property: the property set's identifier and a number within the set.
struct PortablePropertyKey {
  PortableGuid fmtid;
  std::uint32_t pid = 0;
  friend bool operator==(const PortablePropertyKey&, const PortablePropertyKey&) = default;
};

// The properties the system reads or writes.
namespace portable_keys {
extern const PortablePropertyKey ObjectId, ObjectParentId, ObjectName, ObjectPersistentUniqueId, ObjectFormat,
    ObjectContentType, ObjectSize, ObjectOriginalFileName, ObjectDateCreated, ObjectDateModified, ObjectCanDelete;
// A storage's size and free space in bytes (unsigned 64-bit), where the device tells them.
extern const PortablePropertyKey StorageCapacity, StorageFreeSpaceInBytes;
extern const PortablePropertyKey DeviceFirmwareVersion, DevicePowerSource, DeviceProtocol, DeviceManufacturer,
    DeviceModel, DeviceSerialNumber, DeviceFriendlyName, DeviceType;
// The default resource of an object: its data.
extern const PortablePropertyKey ResourceDefault;
}  // namespace portable_keys

// Content types, in the order of their identifiers (see ContentTypeGuid).
enum class PortableContent {
  FunctionalObject, Folder, Image, Document, Contact, ContactGroup, Audio, Video, Television, PlayList,
  MixedContentAlbum, AudioAlbum, ImageAlbum, VideoAlbum, Memo, Email, Appointment, Task, Program,
  GenericFile, Calendar, GenericMessage, NetworkAssociation, Certificate, WirelessProfile, MediaCast,
  Section, Unspecified
};
inline constexpr int kPortableContentCount = 28;
// Nobody outside this process sees these identifiers, so the platform numbers its own.
PortableGuid ContentTypeGuid(PortableContent type);
// The object format of an object that has properties and no data (a folder).
PortableGuid PropertiesOnlyFormatGuid();

// A date as the device reports it: days since 1899-12-30 (fraction = time of day), UTC.
struct PortableDate {
  double days = 0.0;
  friend bool operator==(const PortableDate&, const PortableDate&) = default;
};

using PortableValue = std::variant<std::u16string, std::int32_t, std::int64_t, std::uint64_t, bool, PortableGuid,
                                   PortableDate, std::vector<std::uint8_t>>;

// A set of property values. The typed getters raise PortableDeviceError when the key
// is missing or holds another type, as the platform's value sets do.
class PortableValues {
 public:
  void Set(const PortablePropertyKey& key, PortableValue value);
  void Remove(const PortablePropertyKey& key);
  const PortableValue* Find(const PortablePropertyKey& key) const;
  std::size_t Count() const { return entries_.size(); }
  const std::pair<PortablePropertyKey, PortableValue>& At(std::size_t index) const { return entries_.at(index); }

  std::u16string GetString(const PortablePropertyKey& key) const;
  std::int32_t GetSignedInteger(const PortablePropertyKey& key) const;
  std::int64_t GetSignedLargeInteger(const PortablePropertyKey& key) const;
  std::uint64_t GetUnsignedLargeInteger(const PortablePropertyKey& key) const;
  bool GetBool(const PortablePropertyKey& key) const;
  PortableGuid GetGuid(const PortablePropertyKey& key) const;
  const PortableValue& GetValue(const PortablePropertyKey& key) const;

 private:
  std::vector<std::pair<PortablePropertyKey, PortableValue>> entries_;
};

// Receives an object's data in pieces; fills a buffer with the next piece of data to
// send and returns its length (0 at the end).
using PortableDataSink = std::function<void(std::span<const std::uint8_t>)>;
using PortableDataSource = std::function<std::size_t(std::span<std::uint8_t>)>;

// One open device. Closed when destroyed; the platform's claim on the device ends then.
class PortableDeviceSession {
 public:
  virtual ~PortableDeviceSession() = default;

  virtual std::vector<std::u16string> ObjectIds(std::u16string_view parentId) = 0;
  // Every property the device holds for the object.
  virtual PortableValues GetValues(std::u16string_view objectId) = 0;
  virtual std::vector<PortablePropertyKey> SupportedProperties(std::u16string_view objectId) = 0;
  virtual std::vector<PortablePropertyKey> SupportedResources(std::u16string_view objectId) = 0;

  virtual void ReadData(std::u16string_view objectId, const PortableDataSink& sink) = 0;
  // Creates an object from properties (name, original file name, parent, content type,
  // size) with its data read from source; returns the new object's identifier.
  virtual std::u16string CreateWithData(const PortableValues& properties, const PortableDataSource& source) = 0;
  // Creates a folder from properties (name, parent); returns its identifier.
  virtual std::u16string CreateFolder(const PortableValues& properties) = 0;
  virtual bool Delete(std::u16string_view objectId, bool recursive) = 0;
  virtual bool Copy(std::u16string_view objectId, std::u16string_view destinationFolderId) = 0;
  virtual bool Move(std::u16string_view objectId, std::u16string_view destinationFolderId) = 0;

  // Capabilities: the commands the device supports, the number of functional categories.
  virtual std::vector<PortablePropertyKey> SupportedCommands() = 0;
  virtual std::size_t FunctionalCategoryCount() = 0;
};

// The platform's device manager.
class PortableDeviceBackend {
 public:
  virtual ~PortableDeviceBackend() = default;

  // Looks for attached devices afresh and returns their identifiers. Opens none.
  virtual std::vector<std::u16string> RefreshDeviceIds() = 0;
  virtual std::u16string FriendlyName(std::u16string_view deviceId) = 0;
  virtual std::u16string Manufacturer(std::u16string_view deviceId) = 0;
  virtual std::u16string Description(std::u16string_view deviceId) = 0;
  // Opens the device for this client; raises when it is gone or held by another.
  virtual std::unique_ptr<PortableDeviceSession> Open(std::u16string_view deviceId) = 0;
};

// The devices attached to this machine (libmtp).
std::shared_ptr<PortableDeviceBackend> SystemPortableDevices();

}  // namespace veltrum::platform
