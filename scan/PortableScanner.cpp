// The portable-device scanner: fills a slow-mode engine from a device's object tree.
//
// A source "device\path" is looked up among the attached devices by friendly name
// (without regard to case); the folder the path names is then read depth first, one
// record per object, numbered from 24 exactly as the directory scanner numbers a
// folder tree. Every object costs one property fetch: name, content type, date and size
// all come from the one value set.
//
// Departures that keep a scan honest: a source that is a local path is never looked up
// (a phone that refuses to open must not break a folder scan); a device that cannot be
// opened is skipped during the lookup and its error is reported only when no device
// matched; a path naming no object on the device is an error, not an empty scan; a
// folder below the scanned one that cannot be listed whole (its listing, or one of its
// objects, fails) is marked unread through the record sink and the scan goes on, as
// the folder scan does with a folder it may not list, while a scanned folder that
// cannot be listed at all fails the scan; and the device is released when the scan
// ends, since one opener at a time may hold it.
#include <optional>

#include "platform/pure/FileNames.h"
#include "platform/FolderWatcher.h"
#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordSink.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

namespace keys = platform::portable_keys;

bool IsLocalPath(const std::u16string& source) {
  return (!source.empty() && source.front() == u'/') || platform::IsExistingFolder(platform::EncodeFileName(source));
}

std::string Utf8Text(std::u16string_view text) { return platform::EncodeFileName(text); }

// The name a record gets: the original file name, else the object name.
std::u16string RecordName(const TPortableValues& values) {
  for (const TPropertyKey& key : {keys::ObjectOriginalFileName, keys::ObjectName}) {
    try {
      return values.GetString(key);
    } catch (const platform::PortableDeviceError&) {
    }
  }
  return {};
}

// The first child of parentID whose name equals name without regard to case; "" if none.
std::u16string FindDeviceChildID(TDevice& device, std::u16string_view name, std::u16string_view parentID) {
  TDeviceContent& content = device.Content();
  for (const std::u16string& id : content.GetObjectIDs(parentID)) {
    if (SameTextIgnoringCase(RecordName(content.GetObject(id)->Values()), name)) return id;
  }
  return {};
}

// Closes a device when the scope ends, whatever happens.
class DeviceCloser {
 public:
  explicit DeviceCloser(TDevice& device) : device_(device) {}
  ~DeviceCloser() {
    if (device_.IsOpen()) device_.Close();
  }
  DeviceCloser(const DeviceCloser&) = delete;
  DeviceCloser& operator=(const DeviceCloser&) = delete;

 private:
  TDevice& device_;
};

class DeviceScan {
 public:
  DeviceScan(TNTFS_FILES& engine, TDevice& device) : engine_(engine), device_(device), sink_(engine) {}

  // Reads the objects below rootID into records below a root named rootName.
  void Walk(std::u16string_view rootName, const std::u16string& rootID) {
    try {
      WalkFrom(sink_.AddRoot(rootName), rootID);
    } catch (...) {
      sink_.ApplyUnreadMarks();  // what the lists hold stays whole
      throw;
    }
    sink_.ApplyUnreadMarks();
  }

  void ReportFinal() { sink_.ReportProgress(100); }

 private:
  struct Step {
    PMFT_RECORD record;  // nil: a progress report after a sub-folder's subtree
    std::u16string id;
    double share;
    std::uint32_t position = 0;  // the record's in FFileList
  };

  void WalkFrom(PMFT_RECORD root, const std::u16string& rootID) {
    std::vector<Step> stack{{root, rootID, 1.0, static_cast<std::uint32_t>(engine_.FFileList.size() - 1)}};
    std::vector<Step> subFolders;
    while (!stack.empty()) {
      Step step = std::move(stack.back());
      stack.pop_back();
      if (!step.record) {
        sink_.ReportProgress();
        continue;
      }
      if (engine_.FCancelled.load(std::memory_order_relaxed)) {
        engine_.MarkFolderCutShort(*step.record);
        for (const Step& left : stack)
          if (left.record) engine_.MarkFolderCutShort(*left.record);
        return;
      }
      if (!device_.IsOpen()) device_.Open();
      subFolders.clear();
      if (!ReadFolder(step, step.record == root, subFolders)) sink_.MarkUnread(step.position);
      if (subFolders.empty()) {
        sink_.AddDone(step.share);
        sink_.ReportProgress();
        continue;
      }
      sink_.ReportProgress();
      const double share = step.share / static_cast<double>(subFolders.size());
      for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it) {
        stack.push_back({nullptr, {}, 0.0});
        stack.push_back({it->record, std::move(it->id), share, it->position});
      }
    }
  }

  // Takes the objects of one folder, its sub-folders into subFolders. False when the
  // folder could not be read whole: its listing failed, or one of its objects could not
  // be asked (what was taken stays). The scanned folder itself must list.
  bool ReadFolder(const Step& folder, bool scannedFolder, std::vector<Step>& subFolders) {
    TDeviceContent& content = device_.Content();
    std::vector<std::u16string> ids;
    try {
      ids = content.GetObjectIDs(folder.id);
    } catch (const platform::PortableDeviceError& e) {
      if (scannedFolder) throw;
      DebugLog("SlowScanFolderMTP - cannot list " + Utf8Text(GetFullPath(folder.record)) + ": " + e.what());
      return false;
    }
    bool whole = true;
    for (const std::u16string& id : ids) {
      std::optional<TPortableValues> values;
      try {
        values = content.GetObject(id)->Values();
      } catch (const platform::PortableDeviceError& e) {
        if (whole) {  // once a folder: a device gone fails every object left
          DebugLog("SlowScanFolderMTP - cannot read an object of " + Utf8Text(GetFullPath(folder.record)) + ": " +
                   e.what());
        }
        whole = false;
        continue;
      }
      if (PMFT_RECORD sub = TakeObject(*values, folder.record))
        subFolders.push_back({sub, id, 0.0, static_cast<std::uint32_t>(engine_.FFileList.size() - 1)});
    }
    return whole;
  }

  // Makes the record of one object; returns it when it is a folder to descend into.
  PMFT_RECORD TakeObject(const TPortableValues& values, PMFT_RECORD parent) {
    const std::u16string name = RecordName(values);
    if (name.empty()) return nullptr;
    std::optional<platform::PortableGuid> type;
    try {
      type = values.GetGuid(keys::ObjectContentType);
    } catch (const platform::PortableDeviceError&) {
      // An object of unknown type is recorded as a file.
    }
    PMFT_RECORD record = NewMFTRecord();
    if (const auto* date = values.Find(keys::ObjectDateModified)) {
      if (const auto* days = std::get_if<platform::PortableDate>(date)) record->ModifiedDate = days->days;
    }
    SetRecordName(*record, name);
    const bool folder = type && (*type == ContentTypeToGuid(ctFolder) || *type == ContentTypeToGuid(ctFunctionalObject));
    if (folder) {
      sink_.AddFolder(record, parent);
      sink_.CountFolder();
      return record;
    }
    std::uint64_t size = 0;
    try {
      size = values.GetUnsignedLargeInteger(keys::ObjectSize);
    } catch (const platform::PortableDeviceError&) {
    }
    record->FileSize = size;
    record->AllocSize = size;
    sink_.AddFile(record, parent);
    if (sink_.CountFile() % 100 == 0) sink_.ReportProgress();
    return nullptr;
  }

  TNTFS_FILES& engine_;
  TDevice& device_;
  RecordSink sink_;
};

}  // namespace

void TNTFS_FILES::InitDeviceManager(const TSlowSource& source, TDeviceState& devices) {
  devices = {};
  if (IsLocalPath(source.Path)) return;
  try {
    auto manager = source.Devices ? std::make_unique<TDeviceManager>(source.Devices) : std::make_unique<TDeviceManager>();
    manager->RefreshDevices();
    devices.Manager = std::move(manager);
  } catch (const std::exception& e) {
    DebugLog(std::string("Portable devices could not be listed: ") + e.what());
  }
}

void TNTFS_FILES::GetMTPIDFromFriendlyName(std::u16string_view fname, std::u16string& mtpid,
                                           std::u16string& parentid) {
  mtpid.clear();
  parentid.clear();
  const auto slash = fname.find(u'\\');
  const std::u16string_view devicePart = fname.substr(0, slash);
  std::u16string_view path = slash == std::u16string_view::npos ? std::u16string_view() : fname.substr(slash + 1);
  TSlowState* slow = Slow();
  if (!slow || !slow->Devices.Manager) return;
  TDeviceState& devices = slow->Devices;
  platform::TMessageText openFailure;
  for (int i = 0; i < devices.Manager->DeviceCount(); ++i) {
    TDevice& device = *devices.Manager->GetDevice(i);
    try {
      device.Open();
    } catch (const std::exception& e) {
      DebugLog("GetMTPIDFromFriendlyName - device " + Utf8Text(device.ID()) + " cannot be opened: " + e.what());
      if (openFailure.Empty()) openFailure = FailureMessage(e);
      continue;
    }
    DeviceCloser closer(device);
    const std::u16string name = device.Content().GetObject(kDeviceObjectID)->FriendlyName();
    if (!SameTextIgnoringCase(name, devicePart)) continue;
    devices.Device = &device;
    devices.DeviceID = device.ID();
    devices.FriendlyName = name;
    mtpid = device.ID();
    std::u16string current(kDeviceObjectID);
    while (!path.empty() && !current.empty()) {
      const auto next = path.find(u'\\');
      current = FindDeviceChildID(device, path.substr(0, next), current);
      path = next == std::u16string_view::npos ? std::u16string_view() : path.substr(next + 1);
    }
    if (!current.empty()) parentid = current;
    return;
  }
  // No device answered to the name, but one could not be asked: that one may be it.
  if (!openFailure.Empty())
    throw EScanError(platform::Said("A portable device could not be opened: %1").Part(std::move(openFailure)));
}

bool TNTFS_FILES::ScanPortableDevice() {
  TSlowState* slow = Slow();
  if (!slow || !slow->Devices.Manager) return false;
  std::u16string mtpid, parentid;
  try {
    GetMTPIDFromFriendlyName(FSource, mtpid, parentid);
    if (mtpid.empty()) return false;
    FSourceRead = TSourceKind::Device;
    TDevice& device = *slow->Devices.Device;
    DeviceCloser closer(device);
    while (!FSource.empty() && FSource.back() == u'\\') FSource.pop_back();
    if (parentid.empty())
      throw EScanError(platform::Said("The folder %1 was not found on the portable device")
                           .Text(platform::QuotedInput(Utf8Text(FSource))));
    DebugLog("DoSlowMode - SlowScanFolder");
    DebugLog("SlowScanFolderMTP start");
    DeviceScan scan(*this, device);
    scan.Walk(FSource, parentid);
    scan.ReportFinal();
  } catch (const platform::PortableDeviceError& e) {
    DebugLog(std::string("SlowScanFolderMTP - ") + e.what());
    throw EScanError(platform::Said("The portable device failed: %1").Part(FailureMessage(e)));
  }
  return true;
}

}  // namespace veltrum::scan
