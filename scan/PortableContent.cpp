// TDeviceContent: one open device's objects, listed, read, found by path and changed.
#include <istream>
#include <ostream>

#include "scan/Portable.h"

namespace veltrum::scan {
namespace {

namespace keys = platform::portable_keys;

bool NamesMatch(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
  return caseSensitive ? a == b : SameTextIgnoringCase(a, b);
}

// n backslashes give n + 1 parts, empty parts included.
std::vector<std::u16string_view> SplitObjectPath(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  for (;;) {
    const auto slash = path.find(u'\\');
    parts.push_back(path.substr(0, slash));
    if (slash == std::u16string_view::npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

std::uint64_t StreamSize(std::istream& stream) {
  const auto start = stream.tellg();
  stream.seekg(0, std::ios::end);
  const auto end = stream.tellg();
  stream.seekg(start);
  return start < 0 || end < start ? 0 : std::uint64_t(end - start);
}

}  // namespace

TDeviceContent::TDeviceContent(TDevice& device, platform::PortableDeviceSession& content)
    : FContent(content), FDevice(device) {}

TDeviceContent::~TDeviceContent() = default;

TWideStringDynArray TDeviceContent::GetObjectIDs(std::u16string_view parentID) { return FContent.ObjectIds(parentID); }

TDeviceObject* TDeviceContent::GetObject(std::u16string_view objectID) {
  std::u16string id(objectID);  // objectID may belong to the object freed next
  FObject.reset();
  FObject = std::make_unique<TDeviceObject>(*this, std::move(id));
  return FObject.get();
}

TPortableValues TDeviceContent::GetValues(std::u16string_view objectID) { return FContent.GetValues(objectID); }

TPropertyKeyDynArray TDeviceContent::GetSupportedProperties(std::u16string_view objectID) {
  return FContent.SupportedProperties(objectID);
}

TPropertyKeyDynArray TDeviceContent::GetSupportedResources(std::u16string_view objectID) {
  return FContent.SupportedResources(objectID);
}

bool TDeviceContent::Delete(std::u16string_view objectID, bool recursive) {
  return FContent.Delete(objectID, recursive);
}

bool TDeviceContent::Copy(std::u16string_view objectID, std::u16string_view destinationFolderID) {
  return FContent.Copy(objectID, destinationFolderID);
}

bool TDeviceContent::Move(std::u16string_view objectID, std::u16string_view destinationFolderID) {
  return FContent.Move(objectID, destinationFolderID);
}

void TDeviceContent::Read(std::u16string_view objectID, std::ostream& stream) {
  FContent.ReadData(objectID, [&](std::span<const std::uint8_t> piece) {
    stream.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(piece.size()));
    PortableCheck(bool(stream), platform::Said("Write error"));
  });
}

void TDeviceContent::Write(std::u16string_view folderID, std::u16string_view fileName, std::istream& stream) {
  const auto slash = fileName.find_last_of(u"/\\");
  TPortableValues values;
  values.Set(keys::ObjectName, std::u16string(slash == std::u16string_view::npos ? fileName : fileName.substr(slash + 1)));
  values.Set(keys::ObjectOriginalFileName, std::u16string(fileName));
  values.Set(keys::ObjectParentId, std::u16string(folderID));
  values.Set(keys::ObjectContentType, ContentTypeToGuid(ctUnspecified));
  values.Set(keys::ObjectSize, StreamSize(stream));
  FContent.CreateWithData(values, [&](std::span<std::uint8_t> buffer) -> std::size_t {
    stream.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()));
    return std::size_t(stream.gcount());
  });
}

std::u16string TDeviceContent::CreateFolder(std::u16string_view parentID, std::u16string_view folderName) {
  TPortableValues values;
  values.Set(keys::ObjectName, std::u16string(folderName));
  values.Set(keys::ObjectOriginalFileName, std::u16string(folderName));
  values.Set(keys::ObjectParentId, std::u16string(parentID));
  values.Set(keys::ObjectContentType, ContentTypeToGuid(ctFolder));
  values.Set(keys::ObjectFormat, platform::PropertiesOnlyFormatGuid());
  return FContent.CreateFolder(values);
}

std::u16string TDeviceContent::GetPath(TDeviceObject* deviceObject) {
  std::vector<std::u16string> names;  // from the object up
  for (; deviceObject && deviceObject->ID() != kDeviceObjectID; deviceObject = deviceObject->Parent())
    names.push_back(deviceObject->FileName());
  std::u16string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    path += u'\\';
    path += *name;
  }
  return path;
}

std::u16string TDeviceContent::GetPath(std::u16string_view objectID) { return GetPath(GetObject(objectID)); }

TDeviceObject* TDeviceContent::Find(std::u16string_view objectPath, bool caseSensitive) {
  std::u16string current(kDeviceObjectID);
  TDeviceObject* result = nullptr;
  for (std::u16string_view part : SplitObjectPath(objectPath)) {
    if (part.empty()) continue;
    const TWideStringDynArray children = GetObjectIDs(current);
    current.clear();
    for (const std::u16string& child : children) {
      result = GetObject(child);
      if (NamesMatch(result->FileName(), part, caseSensitive)) {
        current = child;
        break;
      }
    }
    if (current.empty()) return nullptr;
  }
  return result;
}

bool TDeviceContent::FindNext(std::u16string_view fileName, std::u16string_view parentID, bool caseSensitive,
                              bool recursive, bool firstOnly, TWideStringDynArray& found) {
  for (const std::u16string& child : GetObjectIDs(parentID)) {
    TDeviceObject* object = GetObject(child);
    if (NamesMatch(object->FileName(), fileName, caseSensitive)) {
      found.push_back(child);
      if (firstOnly) return true;
    }
    if (!recursive) continue;
    const TContentType type = object->ContentType();
    if ((type == ctFunctionalObject || type == ctFolder) &&
        FindNext(fileName, child, caseSensitive, recursive, firstOnly, found) && firstOnly)
      return true;
  }
  return false;
}

TWideStringDynArray TDeviceContent::FindAll(std::u16string_view fileName, std::u16string_view parentID,
                                            bool caseSensitive, bool recursive) {
  TWideStringDynArray found;
  FindNext(fileName, parentID, caseSensitive, recursive, false, found);
  return found;
}

std::u16string TDeviceContent::FindFirst(std::u16string_view fileName, std::u16string_view parentID,
                                         bool caseSensitive, bool recursive) {
  TWideStringDynArray found;
  FindNext(fileName, parentID, caseSensitive, recursive, true, found);
  return found.empty() ? std::u16string() : found.front();
}

}  // namespace veltrum::scan
