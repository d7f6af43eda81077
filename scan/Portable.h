// The portable-device classes: list the attached devices, open one, walk its object
// tree and read object properties by name.
//
// TDeviceManager lists the devices; a TDevice is opened for one client at a time and,
// while open, has one TDeviceContent; a TDeviceContent keeps exactly one current
// TDeviceObject: GetObject (and Parent, Find) frees the previous object before it
// makes the next, so an object stays valid only until the next GetObject on the same
// content and is never freed by the caller.
//
// Everything reaches the device through platform::PortableDeviceBackend (libmtp on
// Linux, a folder-backed device in tests). Misuse raises PortableError with the texts
// below; a failing device raises platform::PortableDeviceError with the platform's
// message. No locks: each manager is used by one thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PortableDevices.h"
#include "scan/ScanError.h"

namespace veltrum::scan {

class PortableError : public EScanError {
 public:
  using EScanError::EScanError;
};

// Raises PortableError with message unless condition holds.
void PortableCheck(bool condition, const platform::TMessageText& message);

enum TContentType {
  ctUnknown, ctFunctionalObject, ctFolder, ctImage, ctDocument, ctContact, ctContactGroup, ctAudio, ctVideo,
  ctTelevision, ctPlayList, ctMixedContentAlbum, ctAudioAlbum, ctImageAlbum, ctVideoAlbum, ctMemo, ctEmail,
  ctAppointment, ctTask, ctProgram, ctGenericFile, ctCalendar, ctGenericMessage, ctNetworkAssociation,
  ctTypeCertificate, ctWirelessProfile, ctMediaCast, ctSection, ctUnspecified
};
enum TDeviceType { dtUnknown, dtGeneric, dtCamera, dtMediaPlayer, dtPhone, dtVideo, dtPIM, dtAudioRecorder };
enum TPowerSource { psUnknown, psBattery, psExternal };

using TPropertyKey = platform::PortablePropertyKey;
using TPropertyKeyDynArray = std::vector<TPropertyKey>;
using TWideStringDynArray = std::vector<std::u16string>;
using TByteDynArray = std::vector<std::uint8_t>;
using TPortableValues = platform::PortableValues;
// A property value as GetPropertyValue hands it out: a GUID as its text in braces.
using TPropertyValue = platform::PortableValue;

// The identifier of every device's root object.
inline constexpr std::u16string_view kDeviceObjectID = u"DEVICE";

// The identifier of a content type (ctUnknown has none: an all-zero identifier).
platform::PortableGuid ContentTypeToGuid(TContentType type);

class TDevice;
class TDeviceContent;
class TDeviceObject;

class TDeviceManager {
 public:
  // The devices of this machine, or those of the given platform manager.
  TDeviceManager();
  explicit TDeviceManager(std::shared_ptr<platform::PortableDeviceBackend> manager);
  ~TDeviceManager();
  TDeviceManager(const TDeviceManager&) = delete;
  TDeviceManager& operator=(const TDeviceManager&) = delete;

  platform::PortableDeviceBackend& Manager() { return *FManager; }
  int DeviceCount();
  TDevice* GetDevice(int index);  // "Incorrect index" outside 0 .. DeviceCount - 1
  // Lists the devices afresh; frees every TDevice handed out before.
  void RefreshDevices();
  // The first device whose friendly name equals the text exactly; nullptr when none.
  TDevice* FindDevice(std::u16string_view friendlyName);

 private:
  void EnumerateDevices();

  std::vector<std::unique_ptr<TDevice>> FDevices;
  bool FDevicesAvailable = false;
  std::shared_ptr<platform::PortableDeviceBackend> FManager;
};

class TDevice {
 public:
  TDevice(TDeviceManager& manager, std::u16string id);
  // Frees the content; an open device is released with it (the platform's claim on a
  // device must not outlive its wrapper).
  ~TDevice();
  TDevice(const TDevice&) = delete;
  TDevice& operator=(const TDevice&) = delete;

  const std::u16string& ID() const { return FID; }
  TDeviceManager& Manager() const { return FManager; }
  bool IsOpen() const { return FIsOpen; }
  platform::PortableDeviceSession& Device();  // "Device not opened" when closed

  std::u16string FriendlyName();
  std::u16string Manufacturer();
  std::u16string Description();

  void Open();   // "Device is already opened" when open
  void Close();  // "Device not opened" when closed; frees the content
  TDeviceContent& Content();
  TPropertyKeyDynArray GetSupportedFormats();
  // Sized to the number of functional categories; the entries are not filled.
  TPropertyKeyDynArray GetFunctionalCategories();

 private:
  void CheckOpened() const;

  std::unique_ptr<TDeviceContent> FContent;
  std::unique_ptr<platform::PortableDeviceSession> FDevice;
  std::u16string FID;
  bool FIsOpen = false;
  TDeviceManager& FManager;
};

class TDeviceContent {
 public:
  TDeviceContent(TDevice& device, platform::PortableDeviceSession& content);
  ~TDeviceContent();
  TDeviceContent(const TDeviceContent&) = delete;
  TDeviceContent& operator=(const TDeviceContent&) = delete;

  platform::PortableDeviceSession& Content() const { return FContent; }
  // The objects' properties and their data transfers: one device session answers for
  // the content, its properties and its resources alike.
  platform::PortableDeviceSession& Properties() const { return FContent; }
  platform::PortableDeviceSession& Resources() const { return FContent; }
  TDevice& Device() const { return FDevice; }

  TWideStringDynArray GetObjectIDs(std::u16string_view parentID);
  // Frees the current object and makes the one for objectID current.
  TDeviceObject* GetObject(std::u16string_view objectID);
  TPortableValues GetValues(std::u16string_view objectID);
  TPropertyKeyDynArray GetSupportedProperties(std::u16string_view objectID);
  TPropertyKeyDynArray GetSupportedResources(std::u16string_view objectID);

  bool Delete(std::u16string_view objectID, bool recursive);
  bool Copy(std::u16string_view objectID, std::u16string_view destinationFolderID);
  bool Move(std::u16string_view objectID, std::u16string_view destinationFolderID);
  void Read(std::u16string_view objectID, std::ostream& stream);
  // Sends stream as a new file named after the name part of fileName.
  void Write(std::u16string_view folderID, std::u16string_view fileName, std::istream& stream);
  std::u16string CreateFolder(std::u16string_view parentID, std::u16string_view folderName);

  // "\" + each ancestor's FileName from below the root down; "" for the root.
  std::u16string GetPath(TDeviceObject* deviceObject);
  std::u16string GetPath(std::u16string_view objectID);
  // The object at a "\"-separated path from the root (empty parts skipped), or nullptr.
  TDeviceObject* Find(std::u16string_view objectPath, bool caseSensitive);
  TWideStringDynArray FindAll(std::u16string_view fileName, std::u16string_view parentID, bool caseSensitive,
                              bool recursive);
  std::u16string FindFirst(std::u16string_view fileName, std::u16string_view parentID, bool caseSensitive,
                           bool recursive);

 private:
  bool FindNext(std::u16string_view fileName, std::u16string_view parentID, bool caseSensitive, bool recursive,
                bool firstOnly, TWideStringDynArray& found);

  platform::PortableDeviceSession& FContent;
  TDevice& FDevice;
  std::unique_ptr<TDeviceObject> FObject;
};

class TDeviceObject {
 public:
  TDeviceObject(TDeviceContent& content, std::u16string id);

  const std::u16string& ID() const { return FID; }
  TDeviceContent& Content() const { return FContent; }

  TPortableValues Values();
  TPropertyKeyDynArray GetSupportedProperties();
  TPropertyKeyDynArray GetSupportedResources();
  bool Copy(std::u16string_view destinationFolderID);
  bool Move(std::u16string_view destinationFolderID);
  bool Delete(bool recursive);
  void Read(std::ostream& stream);
  std::u16string CreateFolder(std::u16string_view folderName);

  std::u16string Name();
  std::u16string OriginalFileName();
  std::u16string ParentID();
  platform::PortableGuid ContentTypeGuid();
  bool CanDelete();
  double DateCreated();
  double DateModified();
  std::u16string FriendlyName();
  std::u16string FirmwareVersion();
  std::u16string SerialNumber();
  std::u16string DeviceModel();
  std::u16string Manufacturer();
  std::u16string Protocol();
  TPowerSource PowerSource();
  TDeviceType DeviceType();

  bool HasName() { return GetHasProperty(platform::portable_keys::ObjectName); }
  bool HasOriginalFileName() { return GetHasProperty(platform::portable_keys::ObjectOriginalFileName); }
  bool HasParentID() { return GetHasProperty(platform::portable_keys::ObjectParentId); }
  bool HasContentTypeGuid() { return GetHasProperty(platform::portable_keys::ObjectContentType); }
  bool HasCanDelete() { return GetHasProperty(platform::portable_keys::ObjectCanDelete); }
  bool HasDateCreated() { return GetHasProperty(platform::portable_keys::ObjectDateCreated); }
  bool HasDateModified() { return GetHasProperty(platform::portable_keys::ObjectDateModified); }
  bool HasFriendlyName() { return GetHasProperty(platform::portable_keys::DeviceFriendlyName); }
  bool HasFirmwareVersion() { return GetHasProperty(platform::portable_keys::DeviceFirmwareVersion); }
  bool HasSerialNumber() { return GetHasProperty(platform::portable_keys::DeviceSerialNumber); }
  bool HasDeviceModel() { return GetHasProperty(platform::portable_keys::DeviceModel); }
  bool HasManufacturer() { return GetHasProperty(platform::portable_keys::DeviceManufacturer); }
  bool HasProtocol() { return GetHasProperty(platform::portable_keys::DeviceProtocol); }
  bool HasPowerSource() { return GetHasProperty(platform::portable_keys::DevicePowerSource); }
  bool HasDeviceType() { return GetHasProperty(platform::portable_keys::DeviceType); }

  TContentType ContentType();
  // OriginalFileName for folders, images, documents and unspecified content, else Name.
  std::u16string FileName();
  // GetObject of ParentID: the parent replaces this object as the current one.
  TDeviceObject* Parent();
  std::u16string Path();

  int PropertyCount();
  TPropertyKey GetPropertyKey(int index);
  bool GetHasProperty(const TPropertyKey& key);
  int ResourceCount();
  TPropertyKey GetResourceKey(int index);
  bool GetHasResource(const TPropertyKey& key);

  std::u16string GetPropertyString(const TPropertyKey& key);
  std::int32_t GetPropertyInteger(const TPropertyKey& key);
  std::int64_t GetPropertyInt64(const TPropertyKey& key);
  std::uint64_t GetPropertyUInt64(const TPropertyKey& key);
  bool GetPropertyBoolean(const TPropertyKey& key);
  platform::PortableGuid GetPropertyGuid(const TPropertyKey& key);
  double GetPropertyDate(const TPropertyKey& key);  // "Date type expected" unless a date
  TPropertyValue GetPropertyValue(const TPropertyKey& key);

  // The setters write into a freshly fetched value set and send nothing to the device;
  // nothing in the system changes device properties.
  void SetPropertyString(const TPropertyKey& key, std::u16string_view value);
  void SetPropertyInteger(const TPropertyKey& key, std::int32_t value);
  void SetPropertyInt64(const TPropertyKey& key, std::int64_t value);
  void SetPropertyUInt64(const TPropertyKey& key, std::uint64_t value);
  void SetPropertyBoolean(const TPropertyKey& key, bool value);
  void SetPropertyGuid(const TPropertyKey& key, const platform::PortableGuid& value);
  void SetPropertyDate(const TPropertyKey& key, double value);

 private:
  void SetProperty(const TPropertyKey& key, platform::PortableValue value);

  TDeviceContent& FContent;
  std::u16string FID;
};

// Text equality through the upper-case table, as device names are compared.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace veltrum::scan
