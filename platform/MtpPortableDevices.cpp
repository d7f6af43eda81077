// Portable devices through libmtp.
//
// Identifiers: a device is "usb:<bus>,<device number>"; below the root object "DEVICE"
// each storage is "S<storage id>" and each file or folder "O<storage id>:<handle>".
// A device is claimed only while a session lives: libmtp and libusb allow one opener
// per device, and the desktop's own MTP service may want it back. Listing a folder
// returns the metadata of its children in the same request, so a session keeps the
// last listings' metadata and answers property requests from it.
#include <dlfcn.h>
#include <libmtp.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/DebugLog.h"
#include "platform/DirectoryReader.h"
#include "platform/PortableDevices.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::platform {
namespace {

constexpr std::u16string_view kRootId = u"DEVICE";

// libmtp's functions, resolved when a device is first looked for: a program that never
// looks for one never loads libmtp, nor libusb and the rest behind it. A definition the
// program itself holds (the tests' own libmtp) is taken before the library's.
struct Libmtp {
  decltype(&::LIBMTP_Clear_Errorstack) Clear_Errorstack = nullptr;
  decltype(&::LIBMTP_Copy_Object) Copy_Object = nullptr;
  decltype(&::LIBMTP_Create_Folder) Create_Folder = nullptr;
  decltype(&::LIBMTP_Delete_Object) Delete_Object = nullptr;
  decltype(&::LIBMTP_Detect_Raw_Devices) Detect_Raw_Devices = nullptr;
  decltype(&::LIBMTP_Get_Deviceversion) Get_Deviceversion = nullptr;
  decltype(&::LIBMTP_Get_Errorstack) Get_Errorstack = nullptr;
  decltype(&::LIBMTP_Get_File_To_Handler) Get_File_To_Handler = nullptr;
  decltype(&::LIBMTP_Get_Filemetadata) Get_Filemetadata = nullptr;
  decltype(&::LIBMTP_Get_Files_And_Folders) Get_Files_And_Folders = nullptr;
  decltype(&::LIBMTP_Get_Friendlyname) Get_Friendlyname = nullptr;
  decltype(&::LIBMTP_Get_Manufacturername) Get_Manufacturername = nullptr;
  decltype(&::LIBMTP_Get_Modelname) Get_Modelname = nullptr;
  decltype(&::LIBMTP_Get_Serialnumber) Get_Serialnumber = nullptr;
  decltype(&::LIBMTP_Get_Storage) Get_Storage = nullptr;
  decltype(&::LIBMTP_Init) Init = nullptr;
  decltype(&::LIBMTP_Move_Object) Move_Object = nullptr;
  decltype(&::LIBMTP_Open_Raw_Device_Uncached) Open_Raw_Device_Uncached = nullptr;
  decltype(&::LIBMTP_Release_Device) Release_Device = nullptr;
  decltype(&::LIBMTP_Send_File_From_Handler) Send_File_From_Handler = nullptr;
  decltype(&::LIBMTP_destroy_file_t) destroy_file_t = nullptr;
  decltype(&::LIBMTP_new_file_t) new_file_t = nullptr;
};

template <class Function>
void Resolve(void* library, const char* name, Function& function) {
  void* symbol = ::dlsym(RTLD_DEFAULT, name);
  if (symbol == nullptr && library != nullptr) symbol = ::dlsym(library, name);
  if (symbol == nullptr) throw PortableDeviceError(Said("libmtp lacks %1").Text(std::string(name)));
  function = reinterpret_cast<Function>(symbol);
}

Libmtp LoadLibmtp() {
  // Kept for the process's life: devices hold the library's memory.
  void* library = ::dlopen(VELTRUM_LIBMTP_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) DebugLog(std::string("libmtp not loaded: ") + ::dlerror());
  Libmtp table;
  Resolve(library, "LIBMTP_Clear_Errorstack", table.Clear_Errorstack);
  Resolve(library, "LIBMTP_Copy_Object", table.Copy_Object);
  Resolve(library, "LIBMTP_Create_Folder", table.Create_Folder);
  Resolve(library, "LIBMTP_Delete_Object", table.Delete_Object);
  Resolve(library, "LIBMTP_Detect_Raw_Devices", table.Detect_Raw_Devices);
  Resolve(library, "LIBMTP_Get_Deviceversion", table.Get_Deviceversion);
  Resolve(library, "LIBMTP_Get_Errorstack", table.Get_Errorstack);
  Resolve(library, "LIBMTP_Get_File_To_Handler", table.Get_File_To_Handler);
  Resolve(library, "LIBMTP_Get_Filemetadata", table.Get_Filemetadata);
  Resolve(library, "LIBMTP_Get_Files_And_Folders", table.Get_Files_And_Folders);
  Resolve(library, "LIBMTP_Get_Friendlyname", table.Get_Friendlyname);
  Resolve(library, "LIBMTP_Get_Manufacturername", table.Get_Manufacturername);
  Resolve(library, "LIBMTP_Get_Modelname", table.Get_Modelname);
  Resolve(library, "LIBMTP_Get_Serialnumber", table.Get_Serialnumber);
  Resolve(library, "LIBMTP_Get_Storage", table.Get_Storage);
  Resolve(library, "LIBMTP_Init", table.Init);
  Resolve(library, "LIBMTP_Move_Object", table.Move_Object);
  Resolve(library, "LIBMTP_Open_Raw_Device_Uncached", table.Open_Raw_Device_Uncached);
  Resolve(library, "LIBMTP_Release_Device", table.Release_Device);
  Resolve(library, "LIBMTP_Send_File_From_Handler", table.Send_File_From_Handler);
  Resolve(library, "LIBMTP_destroy_file_t", table.destroy_file_t);
  Resolve(library, "LIBMTP_new_file_t", table.new_file_t);
  table.Init();
  return table;
}

const Libmtp& Mtp() {
  static const Libmtp table = LoadLibmtp();  // a failure is told again at the next use
  return table;
}

std::u16string Text(const char* utf8) { return utf8 ? DecodeFileName(utf8) : std::u16string(); }

// A string libmtp allocated, freed with free().
std::u16string TakeText(char* utf8) {
  std::u16string text = Text(utf8);
  std::free(utf8);
  return text;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Narrow(std::u16string_view text) { return EncodeFileName(text); }

struct ReleaseDevice {
  void operator()(LIBMTP_mtpdevice_t* device) const { Mtp().Release_Device(device); }
};
using DevicePtr = std::unique_ptr<LIBMTP_mtpdevice_t, ReleaseDevice>;

struct RawDevice {
  std::u16string id;
  std::uint32_t bus = 0;
  std::uint8_t number = 0;
  std::string vendor, product;
};

std::vector<RawDevice> DetectRawDevices() {
  LIBMTP_raw_device_t* raw = nullptr;
  int count = 0;
  const LIBMTP_error_number_t result = Mtp().Detect_Raw_Devices(&raw, &count);
  std::vector<RawDevice> devices;
  if (result == LIBMTP_ERROR_NO_DEVICE_ATTACHED) return devices;
  if (result != LIBMTP_ERROR_NONE) {
    std::free(raw);
    throw PortableDeviceError(
        Said("Portable devices could not be listed (libmtp error %1)").Text(std::to_string(result)));
  }
  for (int i = 0; i < count; ++i) {
    const LIBMTP_raw_device_t& device = raw[i];
    RawDevice entry;
    entry.bus = device.bus_location;
    entry.number = device.devnum;
    entry.id = Ascii("usb:" + std::to_string(entry.bus) + "," + std::to_string(entry.number));
    entry.vendor = device.device_entry.vendor ? device.device_entry.vendor : "";
    entry.product = device.device_entry.product ? device.device_entry.product : "";
    devices.push_back(std::move(entry));
  }
  std::free(raw);
  return devices;
}

// Opens the attached device with this identifier, looking for it afresh: a device
// found earlier may have gone or come back under another number.
DevicePtr OpenDevice(std::u16string_view deviceId) {
  LIBMTP_raw_device_t* raw = nullptr;
  int count = 0;
  if (Mtp().Detect_Raw_Devices(&raw, &count) != LIBMTP_ERROR_NONE) {
    std::free(raw);
    throw PortableDeviceError(Said("The portable device is not attached"));
  }
  LIBMTP_mtpdevice_t* opened = nullptr;
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    const std::u16string id =
        Ascii("usb:" + std::to_string(raw[i].bus_location) + "," + std::to_string(raw[i].devnum));
    if (id != deviceId) continue;
    found = true;
    opened = Mtp().Open_Raw_Device_Uncached(&raw[i]);
  }
  std::free(raw);
  if (!found) throw PortableDeviceError(Said("The portable device is not attached"));
  if (!opened)
    throw PortableDeviceError(Said("The portable device could not be opened; another program may hold it"));
  return DevicePtr(opened);
}

PortableContent ContentOf(LIBMTP_filetype_t type) {
  if (type == LIBMTP_FILETYPE_FOLDER) return PortableContent::Folder;
  if (LIBMTP_FILETYPE_IS_IMAGE(type)) return PortableContent::Image;
  if (LIBMTP_FILETYPE_IS_AUDIO(type)) return PortableContent::Audio;
  if (LIBMTP_FILETYPE_IS_VIDEO(type)) return PortableContent::Video;
  if (LIBMTP_FILETYPE_IS_ADDRESSBOOK(type)) return PortableContent::Contact;
  if (LIBMTP_FILETYPE_IS_CALENDAR(type)) return PortableContent::Calendar;
  switch (type) {
    case LIBMTP_FILETYPE_TEXT: case LIBMTP_FILETYPE_HTML: case LIBMTP_FILETYPE_DOC: case LIBMTP_FILETYPE_XML:
    case LIBMTP_FILETYPE_XLS: case LIBMTP_FILETYPE_PPT: case LIBMTP_FILETYPE_MHT:
      return PortableContent::Document;
    case LIBMTP_FILETYPE_WINEXEC: return PortableContent::Program;
    case LIBMTP_FILETYPE_PLAYLIST: return PortableContent::PlayList;
    case LIBMTP_FILETYPE_ALBUM: return PortableContent::MixedContentAlbum;
    default: return PortableContent::Unspecified;
  }
}

struct ObjectInfo {
  std::uint32_t storage = 0, parent = 0;
  std::u16string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  LIBMTP_filetype_t type = LIBMTP_FILETYPE_UNKNOWN;
};

struct ObjectRef {
  std::uint32_t storage = 0;
  std::uint32_t handle = LIBMTP_FILES_AND_FOLDERS_ROOT;  // the storage itself
};

ObjectRef ParseObjectId(std::u16string_view id) {
  const std::string text = Narrow(id);
  ObjectRef ref;
  char* end = nullptr;
  if (text.size() > 1 && text[0] == 'S') {
    ref.storage = std::uint32_t(std::strtoul(text.c_str() + 1, &end, 10));
    if (*end == 0) return ref;
  } else if (text.size() > 1 && text[0] == 'O') {
    ref.storage = std::uint32_t(std::strtoul(text.c_str() + 1, &end, 10));
    if (*end == ':') {
      ref.handle = std::uint32_t(std::strtoul(end + 1, &end, 10));
      if (*end == 0) return ref;
    }
  }
  throw PortableDeviceError(Said("Invalid object identifier: %1").Text(ShownInput(text)));
}

// Appended piece by piece: a text put in front of a temporary string is what GCC 12's
// -Wrestrict misreads as an overlapping copy of 2^63 bytes.
std::u16string ObjectIdOf(std::uint32_t storage, std::uint32_t handle) {
  std::string id = "O";
  id += std::to_string(storage);
  id += ':';
  id += std::to_string(handle);
  return Ascii(id);
}
std::u16string StorageIdOf(std::uint32_t storage) {
  std::string id = "S";
  id += std::to_string(storage);
  return Ascii(id);
}

class MtpSession : public PortableDeviceSession {
 public:
  explicit MtpSession(DevicePtr device) : device_(std::move(device)) {}

  std::vector<std::u16string> ObjectIds(std::u16string_view parentId) override {
    std::vector<std::u16string> ids;
    if (parentId == kRootId) {
      LoadStorages();
      for (LIBMTP_devicestorage_t* s = device_->storage; s; s = s->next) ids.push_back(StorageIdOf(s->id));
      return ids;
    }
    const ObjectRef parent = ParseObjectId(parentId);
    Mtp().Clear_Errorstack(device_.get());
    LIBMTP_file_t* files = Mtp().Get_Files_And_Folders(device_.get(), parent.storage, parent.handle);
    // An empty folder and a failed request both come back empty; the error stack tells.
    if (!files) ThrowIfErrors(Said("Cannot list the folder"));
    while (files) {
      LIBMTP_file_t* next = files->next;
      ObjectInfo& info = known_[files->item_id];
      info = {files->storage_id, files->parent_id, Text(files->filename), files->filesize,
              std::int64_t(files->modificationdate), files->filetype};
      ids.push_back(ObjectIdOf(files->storage_id, files->item_id));
      Mtp().destroy_file_t(files);
      files = next;
    }
    return ids;
  }

  PortableValues GetValues(std::u16string_view objectId) override {
    if (objectId == kRootId) return DeviceValues();
    const ObjectRef ref = ParseObjectId(objectId);
    if (ref.handle == LIBMTP_FILES_AND_FOLDERS_ROOT) return StorageValues(ref.storage);
    const ObjectInfo& info = Info(ref.handle);
    PortableValues values;
    values.Set(portable_keys::ObjectId, std::u16string(objectId));
    values.Set(portable_keys::ObjectPersistentUniqueId, std::u16string(objectId));
    values.Set(portable_keys::ObjectParentId,
               info.parent == 0 ? StorageIdOf(info.storage) : ObjectIdOf(info.storage, info.parent));
    values.Set(portable_keys::ObjectName, info.name);
    values.Set(portable_keys::ObjectOriginalFileName, info.name);
    values.Set(portable_keys::ObjectContentType, ContentTypeGuid(ContentOf(info.type)));
    if (info.type != LIBMTP_FILETYPE_FOLDER) values.Set(portable_keys::ObjectSize, info.size);
    values.Set(portable_keys::ObjectDateModified, PortableDate{UnixTimeToDayCount(info.modified, 0)});
    return values;
  }

  std::vector<PortablePropertyKey> SupportedProperties(std::u16string_view objectId) override {
    const PortableValues values = GetValues(objectId);
    std::vector<PortablePropertyKey> keys;
    for (std::size_t i = 0; i < values.Count(); ++i) keys.push_back(values.At(i).first);
    return keys;
  }

  std::vector<PortablePropertyKey> SupportedResources(std::u16string_view objectId) override {
    if (!GetValues(objectId).Find(portable_keys::ObjectSize)) return {};
    return {portable_keys::ResourceDefault};
  }

  void ReadData(std::u16string_view objectId, const PortableDataSink& sink) override {
    const ObjectRef ref = ParseObjectId(objectId);
    auto put = [](void*, void* priv, std::uint32_t length, unsigned char* data, std::uint32_t* taken) -> std::uint16_t {
      try {
        (*static_cast<const PortableDataSink*>(priv))(std::span<const std::uint8_t>(data, length));
        *taken = length;
        return LIBMTP_HANDLER_RETURN_OK;
      } catch (...) {
        return LIBMTP_HANDLER_RETURN_ERROR;
      }
    };
    Mtp().Clear_Errorstack(device_.get());
    if (Mtp().Get_File_To_Handler(device_.get(), ref.handle, put, const_cast<PortableDataSink*>(&sink), nullptr,
                                   nullptr) != 0)
      ThrowIfErrors(Said("Cannot read the object"), true);
  }

  std::u16string CreateWithData(const PortableValues& properties, const PortableDataSource& source) override {
    const ObjectRef parent = ParseObjectId(properties.GetString(portable_keys::ObjectParentId));
    std::string name = Narrow(properties.GetString(portable_keys::ObjectName));
    LIBMTP_file_t* file = Mtp().new_file_t();
    file->filename = strdup(name.c_str());
    file->filesize = properties.GetUnsignedLargeInteger(portable_keys::ObjectSize);
    file->filetype = LIBMTP_FILETYPE_UNKNOWN;
    file->storage_id = parent.storage;
    file->parent_id = parent.handle == LIBMTP_FILES_AND_FOLDERS_ROOT ? 0 : parent.handle;
    auto get = [](void*, void* priv, std::uint32_t wanted, unsigned char* data, std::uint32_t* got) -> std::uint16_t {
      try {
        *got = std::uint32_t((*static_cast<const PortableDataSource*>(priv))(std::span<std::uint8_t>(data, wanted)));
        return LIBMTP_HANDLER_RETURN_OK;
      } catch (...) {
        return LIBMTP_HANDLER_RETURN_ERROR;
      }
    };
    Mtp().Clear_Errorstack(device_.get());
    const int result = Mtp().Send_File_From_Handler(device_.get(), get, const_cast<PortableDataSource*>(&source),
                                                     file, nullptr, nullptr);
    const std::uint32_t id = file->item_id;
    Mtp().destroy_file_t(file);
    if (result != 0) ThrowIfErrors(Said("Cannot write the object"), true);
    return ObjectIdOf(parent.storage, id);
  }

  std::u16string CreateFolder(const PortableValues& properties) override {
    const ObjectRef parent = ParseObjectId(properties.GetString(portable_keys::ObjectParentId));
    std::string name = Narrow(properties.GetString(portable_keys::ObjectName));
    Mtp().Clear_Errorstack(device_.get());
    const std::uint32_t id = Mtp().Create_Folder(
        device_.get(), name.data(), parent.handle == LIBMTP_FILES_AND_FOLDERS_ROOT ? 0 : parent.handle, parent.storage);
    if (id == 0) ThrowIfErrors(Said("Cannot create the folder"), true);
    return ObjectIdOf(parent.storage, id);
  }

  bool Delete(std::u16string_view objectId, bool /*recursive: MTP deletes a folder with its content*/) override {
    return Mtp().Delete_Object(device_.get(), ParseObjectId(objectId).handle) == 0;
  }
  bool Copy(std::u16string_view objectId, std::u16string_view destinationFolderId) override {
    const ObjectRef to = ParseObjectId(destinationFolderId);
    return Mtp().Copy_Object(device_.get(), ParseObjectId(objectId).handle, to.storage, FolderHandle(to)) == 0;
  }
  bool Move(std::u16string_view objectId, std::u16string_view destinationFolderId) override {
    const ObjectRef to = ParseObjectId(destinationFolderId);
    return Mtp().Move_Object(device_.get(), ParseObjectId(objectId).handle, to.storage, FolderHandle(to)) == 0;
  }

  std::vector<PortablePropertyKey> SupportedCommands() override { return {}; }
  std::size_t FunctionalCategoryCount() override { return 1; }

 private:
  static std::uint32_t FolderHandle(const ObjectRef& ref) {
    return ref.handle == LIBMTP_FILES_AND_FOLDERS_ROOT ? 0 : ref.handle;
  }

  void LoadStorages() {
    if (storagesLoaded_) return;
    Mtp().Clear_Errorstack(device_.get());
    // 0: every storage; 1: some storages could not be asked, and the list holds the
    // others (libmtp's partial success), which are read; anything else is a failure.
    const int result = Mtp().Get_Storage(device_.get(), LIBMTP_STORAGE_SORTBY_NOTSORTED);
    if (result == 1) {
      DebugLog("Some storages of the device could not be listed: " + ErrorStackText());
    } else if (result != 0) {
      ThrowIfErrors(Said("Cannot list the storages"), true);
    }
    storagesLoaded_ = true;
  }

  const ObjectInfo& Info(std::uint32_t handle) {
    if (auto it = known_.find(handle); it != known_.end()) return it->second;
    Mtp().Clear_Errorstack(device_.get());
    LIBMTP_file_t* file = Mtp().Get_Filemetadata(device_.get(), handle);
    if (!file) ThrowIfErrors(Said("Cannot read the object's properties"), true);
    ObjectInfo& info = known_[handle];
    info = {file->storage_id, file->parent_id, Text(file->filename), file->filesize,
            std::int64_t(file->modificationdate), file->filetype};
    Mtp().destroy_file_t(file);
    return info;
  }

  PortableValues DeviceValues() {
    LIBMTP_mtpdevice_t* device = device_.get();
    PortableValues values;
    std::u16string friendly = TakeText(Mtp().Get_Friendlyname(device));
    std::u16string model = TakeText(Mtp().Get_Modelname(device));
    if (friendly.empty()) friendly = model;
    values.Set(portable_keys::ObjectId, std::u16string(kRootId));
    values.Set(portable_keys::ObjectName, friendly);
    values.Set(portable_keys::ObjectContentType, ContentTypeGuid(PortableContent::FunctionalObject));
    values.Set(portable_keys::DeviceFriendlyName, friendly);
    values.Set(portable_keys::DeviceModel, model);
    values.Set(portable_keys::DeviceManufacturer, TakeText(Mtp().Get_Manufacturername(device)));
    values.Set(portable_keys::DeviceSerialNumber, TakeText(Mtp().Get_Serialnumber(device)));
    values.Set(portable_keys::DeviceFirmwareVersion, TakeText(Mtp().Get_Deviceversion(device)));
    values.Set(portable_keys::DeviceProtocol, std::u16string(u"MTP"));
    Mtp().Clear_Errorstack(device);
    return values;
  }

  PortableValues StorageValues(std::uint32_t storage) {
    LoadStorages();
    for (LIBMTP_devicestorage_t* s = device_->storage; s; s = s->next) {
      if (s->id != storage) continue;
      std::u16string name = Text(s->StorageDescription);
      if (name.empty()) name = Text(s->VolumeIdentifier);
      if (name.empty()) name = StorageIdOf(storage);
      PortableValues values;
      values.Set(portable_keys::ObjectId, StorageIdOf(storage));
      values.Set(portable_keys::ObjectPersistentUniqueId, StorageIdOf(storage));
      values.Set(portable_keys::ObjectParentId, std::u16string(kRootId));
      values.Set(portable_keys::StorageCapacity, std::uint64_t{s->MaxCapacity});
      values.Set(portable_keys::StorageFreeSpaceInBytes, std::uint64_t{s->FreeSpaceInBytes});
      values.Set(portable_keys::ObjectName, name);
      values.Set(portable_keys::ObjectContentType, ContentTypeGuid(PortableContent::FunctionalObject));
      return values;
    }
    throw PortableDeviceError(Said("The storage is not on the device"));
  }

  // The device's error stack as one text; the stack is cleared.
  std::string ErrorStackText() {
    std::string text;
    for (LIBMTP_error_t* e = Mtp().Get_Errorstack(device_.get()); e; e = e->next) {
      if (!text.empty()) text += "; ";
      text += e->error_text ? e->error_text : "unknown error";
    }
    Mtp().Clear_Errorstack(device_.get());
    return text;
  }

  // Raises `what` with the library's error stack after it, in the library's own words as
  // the system's stand; with `always`, also when the stack is empty.
  void ThrowIfErrors(TMessageText what, bool always = false) {
    const std::string text = ErrorStackText();
    if (!text.empty()) throw PortableDeviceError(Said("%1: %2").Part(std::move(what)).Part(ExceptionText(text)));
    if (always) throw PortableDeviceError(std::move(what));
  }

  DevicePtr device_;
  bool storagesLoaded_ = false;
  std::unordered_map<std::uint32_t, ObjectInfo> known_;
};

class MtpDevices : public PortableDeviceBackend {
 public:
  std::vector<std::u16string> RefreshDeviceIds() override {
    std::lock_guard lock(mutex_);
    raw_ = DetectRawDevices();
    std::vector<std::u16string> ids;
    for (const RawDevice& device : raw_) ids.push_back(device.id);
    return ids;
  }

  // libmtp reads the friendly name from the open device; the name is kept, so the
  // device is claimed for it only once.
  std::u16string FriendlyName(std::u16string_view deviceId) override {
    {
      std::lock_guard lock(mutex_);
      if (auto it = names_.find(std::u16string(deviceId)); it != names_.end()) return it->second;
    }
    DevicePtr device = OpenDevice(deviceId);
    std::u16string name = TakeText(Mtp().Get_Friendlyname(device.get()));
    if (name.empty()) name = TakeText(Mtp().Get_Modelname(device.get()));
    Mtp().Clear_Errorstack(device.get());
    std::lock_guard lock(mutex_);
    names_[std::u16string(deviceId)] = name;
    return name;
  }

  std::u16string Manufacturer(std::u16string_view deviceId) override { return Text(Raw(deviceId).vendor.c_str()); }
  std::u16string Description(std::u16string_view deviceId) override { return Text(Raw(deviceId).product.c_str()); }

  std::unique_ptr<PortableDeviceSession> Open(std::u16string_view deviceId) override {
    return std::make_unique<MtpSession>(OpenDevice(deviceId));
  }

 private:
  RawDevice Raw(std::u16string_view deviceId) {
    std::lock_guard lock(mutex_);
    for (const RawDevice& device : raw_) {
      if (device.id == deviceId) return device;
    }
    throw PortableDeviceError(Said("The portable device is not attached"));
  }

  std::mutex mutex_;
  std::vector<RawDevice> raw_;
  std::map<std::u16string, std::u16string> names_;
};

}  // namespace

std::shared_ptr<PortableDeviceBackend> SystemPortableDevices() { return std::make_shared<MtpDevices>(); }

}  // namespace veltrum::platform
