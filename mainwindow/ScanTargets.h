// The scan-target list: what each entry of the target drop-down stands for.
//
// Every entry carries a structure (its type, its root path, its device); the text is
// only what the list shows and no handler reads a target back out of it. The list
// holds, in this order: the drives, the portable devices, the user folders, and the
// four fixed entries (a folder, several targets, a table dump, a CSV export).
// Window-free: the window fills its drop-down from BuildScanTargets.
#pragma once

#include <QString>

#include <span>
#include <string>
#include <vector>

namespace veltrum::scan {
class TDriveTable;
class TDeviceManager;
struct TDriveSwitchLists;
}

namespace veltrum::mainwindow {

enum TScanTargetType : int {
  DT_DRIVE = 0,       // a drive read by directory enumeration
  DT_NTFSDRIVE = 1,   // a local fixed NTFS drive: the table reader when elevated
  DT_FOLDER = 2,      // fixed entry: pick a folder
  DT_MFTFILE = 3,     // fixed entry: a table dump file
  DT_CSVFILE = 4,     // fixed entry: a CSV export
  DT_SUBST = 5,       // a bind mount handed over that this process cannot see
  DT_NETWORK = 6,     // a network mount handed over that this process cannot see
  DT_MULTIPLE = 7,    // fixed entry: several targets at once
  DT_USERFOLDER = 8,  // a folder of the user-folder list
  DT_DEVICE = 9,      // a portable device
};

struct TScanTarget {
  TScanTargetType Type = DT_DRIVE;
  std::string RootPath;  // native path: the mount point, the folder, the handed-over target
  QString Device;        // a portable device's name (DT_DEVICE)
  QString Text;          // the label shown
  friend bool operator==(const TScanTarget&, const TScanTarget&) = default;
};

// One drive as the list needs it.
struct TDriveInfo {
  std::string MountPoint;
  QString Label;         // shown after the bracketed mount point; empty: the device name
  bool IsNtfsFixed = false;  // fixed, NTFS and not a bind mount
};

// The translated texts of the fixed entries, without their brackets and dots.
struct TFixedEntryTexts {
  QString Folder = QStringLiteral("Select Folder");
  QString Multiple = QStringLiteral("Select Multiple");
  QString MftFile = QStringLiteral("Select MFT file");
  QString CsvFile = QStringLiteral("Select CSV file");
};

struct TScanTargetSources {
  std::vector<TDriveInfo> Drives;          // sorted by mount point
  std::vector<std::string> SubstRoots;     // handed-over bind mounts not among Drives
  std::vector<std::string> SubstTargets;
  std::vector<std::string> NetworkRoots;   // handed-over network mounts not among Drives
  std::vector<std::string> NetworkTargets;
  std::vector<QString> DeviceNames;        // portable devices (MTP or PTP)
  std::vector<QString> UserFolders;        // as stored, empty ones left out by the caller
  TFixedEntryTexts Fixed;
};

// The entry text of a drive: "[/media/usb] LABEL".
QString DriveEntryText(const std::string& mountPoint, const QString& label);

// The whole list in its order.
std::vector<TScanTarget> BuildScanTargets(const TScanTargetSources& sources);

// The entry selected when nothing else is: the root drive "/", else the first drive
// entry, else entry 0; -1 for an empty list.
int DefaultTargetIndex(std::span<const TScanTarget> targets);

// The first entry whose text equals text without regard to case; -1 when none.
int FindTargetByText(std::span<const TScanTarget> targets, const QString& text);

// The entry that stands for the same target as `target` in a rebuilt list: the same
// kind with the same root or device (a fixed entry: the same kind), whatever its text
// says now (a language switch renames the fixed entries); else the same text; -1.
int FindSameTarget(std::span<const TScanTarget> targets, const TScanTarget& target);

// The first entry of the given type; -1 when none.
int FindTargetByType(std::span<const TScanTarget> targets, TScanTargetType type);

// The device entry of a device path ("Phone\Internal storage": the device named before
// the first "\", without regard to case); -1 when none.
int FindDeviceTarget(std::span<const TScanTarget> targets, const QString& devicePath);

// The drive entry whose root is exactly path (a drive root picked as a folder); -1.
int FindDriveTarget(std::span<const TScanTarget> targets, const std::string& path);

// The first drive entry whose mount point was not among before (a newly arrived
// drive); -1 when none.
int FindNewDrive(std::span<const TScanTarget> before, std::span<const TScanTarget> after);

// The drives of a mount table (with their kinds and labels) and the handed-over lists
// not among them.
void AddDriveSources(const scan::TDriveTable& table, const scan::TDriveSwitchLists& handedOver,
                     TScanTargetSources& sources);

// The names of the portable devices of manager that speak MTP or PTP, as their root
// objects tell; a device that fails to open or answer is left out (it never takes the
// list down with it). Each device is open only while it is asked.
std::vector<QString> PortableDeviceNames(scan::TDeviceManager& manager);

// The drop-down shows every entry, at least 26 lines.
inline int DropDownLineCount(int entries) { return entries < 26 ? 26 : entries; }

}  // namespace veltrum::mainwindow
