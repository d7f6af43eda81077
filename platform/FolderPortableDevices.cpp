// A folder read as a portable device's object tree.
#include "platform/FolderPortableDevices.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::platform {
namespace {

constexpr std::u16string_view kRootId = u"DEVICE";

enum class Step { List, Read, Create, Write };

// `error` is read before any message is built, which may change errno.
[[noreturn]] void FailErrno(Step step, const std::string& path, int error) {
  TMessageText frame;
  switch (step) {
    case Step::List: frame = Said("Cannot list %1: %2"); break;
    case Step::Read: frame = Said("Cannot read %1: %2"); break;
    case Step::Create: frame = Said("Cannot create %1: %2"); break;
    case Step::Write: frame = Said("Cannot write %1: %2"); break;
  }
  throw PortableDeviceError(frame.Text(ShownInput(path, kShownPathLength)).Part(ErrorReason(error)));
}

// "O" + the path below the device folder, "/" between the parts.
std::u16string RelativePath(std::u16string_view objectId) {
  if (objectId.size() < 2 || objectId[0] != u'O') throw PortableDeviceError(Said("Invalid object identifier"));
  return std::u16string(objectId.substr(1));
}

std::u16string ParentOf(std::u16string_view relative) {
  if (LastPartOf(relative).size() == relative.size()) return std::u16string(kRootId);
  std::u16string parent(u"O");
  parent += FolderOf(relative);
  return parent;
}

std::vector<PortablePropertyKey> KeysOf(const PortableValues& values) {
  std::vector<PortablePropertyKey> keys;
  for (std::size_t i = 0; i < values.Count(); ++i) keys.push_back(values.At(i).first);
  return keys;
}

}  // namespace

class FolderDeviceSession : public PortableDeviceSession {
 public:
  FolderDeviceSession(std::shared_ptr<FolderPortableDevices> owner, const FolderDevice& device)
      : owner_(std::move(owner)), device_(device) {
    ++owner_->openSessions_;
    ++owner_->sessionsOpened_;
  }
  ~FolderDeviceSession() override { --owner_->openSessions_; }

  std::vector<std::u16string> ObjectIds(std::u16string_view parentId) override {
    const bool root = parentId == kRootId;
    const std::u16string relative = root ? std::u16string() : RelativePath(parentId);
    const std::string path = PathOf(relative);
    int error = 0;
    UniqueFd folder = OpenFolderAt(AT_FDCWD, path.c_str(), error);
    if (!folder) FailErrno(Step::List, path, error);
    std::vector<RawDirEntry> entries;
    std::string names;
    if (const int readError = reader_.ReadAll(folder.Get(), entries, names)) FailErrno(Step::List, path, readError);
    std::vector<std::u16string> ids;
    ids.reserve(entries.size());
    for (const RawDirEntry& entry : entries) {
      std::u16string id = root ? u"O" : u"O" + relative + u"/";
      DecodeFileNameTo(entry.Name(names), name_);
      ids.push_back(id + name_);
    }
    return ids;
  }

  PortableValues GetValues(std::u16string_view objectId) override {
    if (objectId == kRootId) return DeviceValues();
    const std::u16string relative = RelativePath(objectId);
    const std::string path = PathOf(relative);
    FileStatus status;
    if (const int error = StatAt(AT_FDCWD, path.c_str(), status)) FailErrno(Step::Read, path, error);
    const bool folder = S_ISDIR(status.mode);
    const bool storage = folder && relative.find(u'/') == std::u16string::npos;
    PortableValues values;
    values.Set(portable_keys::ObjectId, std::u16string(objectId));
    values.Set(portable_keys::ObjectPersistentUniqueId, std::u16string(objectId));
    values.Set(portable_keys::ObjectParentId, ParentOf(relative));
    values.Set(portable_keys::ObjectName, std::u16string(LastPartOf(relative)));
    values.Set(portable_keys::ObjectOriginalFileName, std::u16string(LastPartOf(relative)));
    const PortableContent type =
        storage ? PortableContent::FunctionalObject : folder ? PortableContent::Folder : PortableContent::Unspecified;
    values.Set(portable_keys::ObjectContentType, ContentTypeGuid(type));
    if (!folder) values.Set(portable_keys::ObjectSize, status.size);
    if (storage && device_.capacity) values.Set(portable_keys::StorageCapacity, *device_.capacity);
    if (storage && device_.freeSpace) values.Set(portable_keys::StorageFreeSpaceInBytes, *device_.freeSpace);
    values.Set(portable_keys::ObjectDateModified, PortableDate{UnixTimeToDayCount(status.modifiedSec, status.modifiedNsec)});
    values.Set(portable_keys::ObjectCanDelete, true);
    return values;
  }

  std::vector<PortablePropertyKey> SupportedProperties(std::u16string_view objectId) override {
    return KeysOf(GetValues(objectId));
  }

  std::vector<PortablePropertyKey> SupportedResources(std::u16string_view objectId) override {
    const PortableValues values = GetValues(objectId);
    if (values.Find(portable_keys::ObjectSize)) return {portable_keys::ResourceDefault};
    return {};
  }

  void ReadData(std::u16string_view objectId, const PortableDataSink& sink) override {
    const std::string path = PathOf(RelativePath(objectId));
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file) FailErrno(Step::Read, path, errno);
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
      const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) FailErrno(Step::Read, path, errno);
      if (got == 0) return;
      sink(std::span<const std::uint8_t>(buffer.data(), std::size_t(got)));
    }
  }

  std::u16string CreateWithData(const PortableValues& properties, const PortableDataSource& source) override {
    const std::u16string relative = ChildPath(properties);
    const std::string path = PathOf(relative);
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!file) FailErrno(Step::Create, path, errno);
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (const std::size_t got = source(buffer)) {
      if (::write(file.Get(), buffer.data(), got) != ssize_t(got)) FailErrno(Step::Write, path, errno);
    }
    return u"O" + relative;
  }

  std::u16string CreateFolder(const PortableValues& properties) override {
    const std::u16string relative = ChildPath(properties);
    const std::string path = PathOf(relative);
    if (::mkdir(path.c_str(), 0755) != 0) FailErrno(Step::Create, path, errno);
    return u"O" + relative;
  }

  bool Delete(std::u16string_view objectId, bool recursive) override {
    std::error_code error;
    const std::filesystem::path path = PathOf(RelativePath(objectId));
    if (recursive) return std::filesystem::remove_all(path, error) > 0 && !error;
    return std::filesystem::remove(path, error) && !error;
  }

  bool Copy(std::u16string_view objectId, std::u16string_view destinationFolderId) override {
    std::error_code error;
    std::filesystem::copy(PathOf(RelativePath(objectId)), Destination(objectId, destinationFolderId),
                          std::filesystem::copy_options::recursive, error);
    return !error;
  }

  bool Move(std::u16string_view objectId, std::u16string_view destinationFolderId) override {
    const std::string from = PathOf(RelativePath(objectId));
    return ::rename(from.c_str(), Destination(objectId, destinationFolderId).c_str()) == 0;
  }

  std::vector<PortablePropertyKey> SupportedCommands() override { return {}; }
  std::size_t FunctionalCategoryCount() override { return 1; }

 private:
  PortableValues DeviceValues() const {
    PortableValues values;
    values.Set(portable_keys::ObjectId, std::u16string(kRootId));
    values.Set(portable_keys::ObjectName, device_.friendlyName);
    values.Set(portable_keys::ObjectContentType, ContentTypeGuid(PortableContent::FunctionalObject));
    values.Set(portable_keys::DeviceFriendlyName, device_.friendlyName);
    values.Set(portable_keys::DeviceManufacturer, device_.manufacturer);
    values.Set(portable_keys::DeviceModel, device_.model);
    values.Set(portable_keys::DeviceProtocol, std::u16string(u"MTP: folder"));
    values.Set(portable_keys::DeviceType, std::int32_t{0});
    return values;
  }

  std::string PathOf(std::u16string_view relative) const {
    return relative.empty() ? device_.folder : device_.folder + "/" + EncodeFileName(relative);
  }

  std::u16string ChildPath(const PortableValues& properties) const {
    const std::u16string parent = properties.GetString(portable_keys::ObjectParentId);
    const std::u16string name = properties.GetString(portable_keys::ObjectName);
    return parent == kRootId ? name : RelativePath(parent) + u"/" + name;
  }

  std::string Destination(std::u16string_view objectId, std::u16string_view folderId) const {
    const std::u16string name(LastPartOf(RelativePath(objectId)));
    return PathOf(folderId == kRootId ? name : RelativePath(folderId) + u"/" + name);
  }

  std::shared_ptr<FolderPortableDevices> owner_;
  const FolderDevice& device_;
  DirectoryReader reader_;
  std::u16string name_;
};

const FolderDevice& FolderPortableDevices::Device(std::u16string_view deviceId) const {
  for (const FolderDevice& device : devices_) {
    if (device.id == deviceId) return device;
  }
  throw PortableDeviceError(Said("The device is not attached"));
}

std::vector<std::u16string> FolderPortableDevices::RefreshDeviceIds() {
  std::vector<std::u16string> ids;
  for (const FolderDevice& device : devices_) {
    struct stat status {};
    if (::stat(device.folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) ids.push_back(device.id);
  }
  return ids;
}

std::u16string FolderPortableDevices::FriendlyName(std::u16string_view deviceId) {
  return Device(deviceId).friendlyName;
}
std::u16string FolderPortableDevices::Manufacturer(std::u16string_view deviceId) {
  return Device(deviceId).manufacturer;
}
std::u16string FolderPortableDevices::Description(std::u16string_view deviceId) { return Device(deviceId).model; }

std::unique_ptr<PortableDeviceSession> FolderPortableDevices::Open(std::u16string_view deviceId) {
  const FolderDevice& device = Device(deviceId);
  if (device.refuseOpen) throw PortableDeviceError(Said("The device is in use by another program"));
  struct stat status {};
  if (::stat(device.folder.c_str(), &status) != 0) throw PortableDeviceError(Said("The device is not attached"));
  return std::make_unique<FolderDeviceSession>(shared_from_this(), device);
}

}  // namespace veltrum::platform
