#include "mainwindow/shared/ScanTargets.h"

#include <algorithm>

#include "localisation/TextCatalog.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/shared/DialogFolders.h"
#include "scan/Drives.h"
#include "scan/Portable.h"
#include "platform/pure/PathParts.h"

namespace veltrum::mainwindow {

namespace {

// A drive's label when the caller has none: the last name of its mount point (desktop
// mounts are named after the volume label), "/" for the root.
QString LabelFromMountPoint(const std::string& mountPoint) {
  const std::string_view name = platform::LastPartOf(mountPoint);
  if (name.empty() || name.size() == mountPoint.size()) return QStringLiteral("/");
  return PathFromNative(name);
}

void AddHandedOver(const std::vector<std::string>& roots, const std::vector<std::string>& targets,
                   TScanTargetType type, std::vector<TScanTarget>& list) {
  for (std::size_t i = 0; i < roots.size() && i < targets.size(); ++i) {
    list.push_back({type, targets[i], {},
                    QStringLiteral("[%1] (%2)").arg(PathFromNative(roots[i]), PathFromNative(targets[i]))});
  }
}

using enum TTargetPick;
using enum TPanelLook;

constexpr TTargetKind kTargetKinds[] = {
    {.Type = DT_DRIVE, .Panel = Drive},
    {.Type = DT_NTFSDRIVE, .Panel = Drive},
    {.Type = DT_SUBST, .Panel = HandedOver},
    {.Type = DT_NETWORK, .Panel = HandedOver},
    {.Type = DT_DEVICE, .Pick = Device},
    {.Type = DT_USERFOLDER},
    {.Type = DT_FOLDER,
     .Pick = Folder,
     .FixedEntry = l10n::TranslatedLater("Select Folder"),
     .FixedEntryForm = "<%1...>",
     .Command = "actSelectFolder"},
    {.Type = DT_MULTIPLE,
     .Pick = Several,
     .Panel = Multiple,
     .FixedEntry = l10n::TranslatedLater("Select Multiple"),
     .FixedEntryForm = "<%1...>",
     .PanelName = l10n::TranslatedLater("Multiple"),
     .Command = "actSelectMultiple"},
    {.Type = DT_MFTFILE,
     .Pick = File,
     .Panel = Listing,
     .FileKind = TDialogFileKind::MftDumpOrImage,
     .FixedEntry = l10n::TranslatedLater("Select MFT file"),
     .FixedEntryForm = "<%1>",
     .PanelName = l10n::TranslatedLater("MFT file"),
     .Command = "actSelectMFT"},
    {.Type = DT_CSVFILE,
     .Pick = File,
     .Panel = Listing,
     .FileKind = TDialogFileKind::Csv,
     .FixedEntry = l10n::TranslatedLater("Select CSV file"),
     .FixedEntryForm = "<%1>",
     .PanelName = l10n::TranslatedLater("CSV file"),
     .Command = "actSelectCSV"},
};

constexpr bool EveryKindOnce() {
  for (int type = DT_DRIVE; type <= DT_DEVICE; ++type) {
    int rows = 0;
    for (const TTargetKind& kind : kTargetKinds) rows += kind.Type == type ? 1 : 0;
    if (rows != 1) return false;
  }
  for (const TTargetKind& kind : kTargetKinds) {
    if ((kind.FixedEntry == nullptr) != (kind.Command == nullptr)) return false;
  }
  return std::size(kTargetKinds) == DT_DEVICE + 1;
}
static_assert(EveryKindOnce(), "one row per kind of target, a command for each fixed entry");

}  // namespace

std::span<const TTargetKind> TargetKinds() { return kTargetKinds; }

const TTargetKind& TargetKindOf(TScanTargetType type) {
  for (const TTargetKind& kind : kTargetKinds) {
    if (kind.Type == type) return kind;
  }
  return kTargetKinds[0];  // every kind has its row (checked above)
}

QString DriveEntryText(const std::string& mountPoint, const QString& label) {
  return QStringLiteral("[%1] %2").arg(PathFromNative(mountPoint), label.isEmpty() ? LabelFromMountPoint(mountPoint) : label);
}

std::vector<TScanTarget> BuildScanTargets(const TScanTargetSources& sources, QString (*translate)(const char*)) {
  std::vector<TScanTarget> list;
  for (const TDriveInfo& drive : sources.Drives) {
    list.push_back({drive.IsNtfsFixed ? DT_NTFSDRIVE : DT_DRIVE, drive.MountPoint, {},
                    DriveEntryText(drive.MountPoint, drive.Label)});
  }
  AddHandedOver(sources.SubstRoots, sources.SubstTargets, DT_SUBST, list);
  AddHandedOver(sources.NetworkRoots, sources.NetworkTargets, DT_NETWORK, list);
  for (const QString& device : sources.DeviceNames) list.push_back({DT_DEVICE, {}, device, device});
  for (const QString& folder : sources.UserFolders) {
    if (!folder.isEmpty()) list.push_back({DT_USERFOLDER, NativePath(folder), {}, folder});
  }
  for (const TTargetKind& kind : kTargetKinds) {
    if (kind.FixedEntry == nullptr) continue;
    const QString text = translate ? translate(kind.FixedEntry) : QString::fromUtf8(kind.FixedEntry);
    list.push_back({kind.Type, {}, {}, QString::fromUtf8(kind.FixedEntryForm).arg(text)});
  }
  return list;
}

namespace {
bool IsDrive(const TScanTarget& target) { return scan::IsDriveType(target.Type); }
}  // namespace

int DefaultTargetIndex(std::span<const TScanTarget> targets) {
  if (targets.empty()) return -1;
  int firstDrive = -1;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (!IsDrive(targets[i])) continue;
    if (targets[i].RootPath == "/") return static_cast<int>(i);
    if (firstDrive < 0) firstDrive = static_cast<int>(i);
  }
  return firstDrive < 0 ? 0 : firstDrive;
}

int FindTargetByText(std::span<const TScanTarget> targets, const QString& text) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].Text.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

int FindSameTarget(std::span<const TScanTarget> targets, const TScanTarget& target) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].Type == target.Type && targets[i].RootPath == target.RootPath && targets[i].Device == target.Device)
      return static_cast<int>(i);
  }
  return FindTargetByText(targets, target.Text);
}

int FindTargetByType(std::span<const TScanTarget> targets, TScanTargetType type) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].Type == type) return static_cast<int>(i);
  }
  return -1;
}

int FindDeviceTarget(std::span<const TScanTarget> targets, const QString& devicePath) {
  const QString device = devicePath.section(QLatin1Char('\\'), 0, 0);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].Type == DT_DEVICE && targets[i].Device.compare(device, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

int FindDriveTarget(std::span<const TScanTarget> targets, const std::string& path) {
  const std::string_view root = platform::WithoutTrailingSlashes(path);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (IsDrive(targets[i]) && targets[i].RootPath == root) return static_cast<int>(i);
  }
  return -1;
}

int FindNewDrive(std::span<const TScanTarget> before, std::span<const TScanTarget> after) {
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (!IsDrive(after[i])) continue;
    const bool known = std::any_of(before.begin(), before.end(), [&](const TScanTarget& old) {
      return IsDrive(old) && old.RootPath == after[i].RootPath;
    });
    if (!known) return static_cast<int>(i);
  }
  return -1;
}

void AddDriveSources(const scan::TDriveTable& table, const scan::TDriveSwitchLists& handedOver,
                     TScanTargetSources& sources) {
  sources.MountPoints = table.MountPoints();
  for (const std::string& root : table.GetDriveList(handedOver)) {
    if (table.GetDriveKind(root) != scan::dkNoRootDir) {
      const bool ntfsFixed = table.GetDriveKind(root) == scan::dkFixed &&
                             table.GetDriveFileSystemName(root) == "NTFS" && table.IsNotSubstDrive(root);
      sources.Drives.push_back({root, {}, ntfsFixed});
      continue;
    }
    // Not visible here: a handed-over bind or network mount.
    auto takeFrom = [&](const std::vector<std::string>& roots, const std::vector<std::string>& targets,
                        std::vector<std::string>& outRoots, std::vector<std::string>& outTargets) {
      for (std::size_t i = 0; i < roots.size() && i < targets.size(); ++i) {
        if (roots[i] != root) continue;
        outRoots.push_back(root);
        outTargets.push_back(targets[i]);
        return true;
      }
      return false;
    };
    if (!takeFrom(handedOver.SubstDriveRoots, handedOver.SubstTargets, sources.SubstRoots, sources.SubstTargets)) {
      takeFrom(handedOver.NetworkDriveRoots, handedOver.NetworkTargets, sources.NetworkRoots,
               sources.NetworkTargets);
    }
  }
}

std::vector<QString> PortableDeviceNames(scan::TDeviceManager& manager) {
  std::vector<QString> names;
  int count = 0;
  try {
    count = manager.DeviceCount();
  } catch (const std::exception&) {
    return names;
  }
  for (int i = 0; i < count; ++i) {
    scan::TDevice& device = *manager.GetDevice(i);
    try {
      // The root object tells the protocol and the name the device gives itself.
      device.Open();
      const platform::PortableValues root = device.Content().GetValues(scan::kDeviceObjectID);
      device.Close();
      const std::u16string protocol = root.GetString(platform::portable_keys::DeviceProtocol);
      const std::u16string name = root.GetString(platform::portable_keys::DeviceFriendlyName);
      const bool mtpOrPtp = protocol.starts_with(u"MTP") || protocol.starts_with(u"PTP");
      if (mtpOrPtp && !name.empty()) names.push_back(QString::fromStdU16String(name));
    } catch (const std::exception&) {
      // A device that cannot answer is left out of the list.
      if (device.IsOpen()) device.Close();
    }
  }
  return names;
}

}  // namespace veltrum::mainwindow
