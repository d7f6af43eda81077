// The scan-target list: what each entry of the target drop-down stands for.
//
// Every entry carries a structure (its type, its root path, its device); the text is
// only what the list shows and no handler reads a target back out of it. The list
// holds, in this order: the drives, the portable devices, the user folders, and the
// fixed entries (a folder, several targets, a table dump, a CSV export). What an entry
// of each kind asks for, and how the list and the drive-space panel name it, is one row
// of TargetKinds(); how it is read is scan::ChooseTargetSource's.
// Window-free: the window fills its drop-down from BuildScanTargets.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scan/ScanTargetType.h"

namespace veltrum::scan {
class TDriveTable;
class TDeviceManager;
struct TDriveSwitchLists;
}

namespace veltrum::mainwindow {

enum class TDialogFileKind;  // DialogFolders.h

using scan::TScanTargetType;
using enum scan::TScanTargetType;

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

// How an entry of a kind comes to the path it scans.
enum class TTargetPick {
  OwnPath,  // its own: a drive's mount point, a handed-over mount's target, a user folder
  Device,   // its portable device
  Folder,   // the folder picker (the Scan button), else the target scanned last
  File,     // the file picker for the row's kind of file, else the file dropped
  Several,  // the entries ticked in the multiple-target dialog
};

// Who asked for a scan: it decides how a target that needs a choice is resolved (the
// Scan button asks, the command takes the target scanned last, a drop its file).
enum class TScanSender { Action, Button, Drop };

// What the drive-space panel shows for an entry of a kind.
enum class TPanelLook {
  Drive,       // "[mount point]", the drive's label and its space
  HandedOver,  // the entry's bracketed mount point and the path it stands for
  Place,       // "<Folder>" and the path scanned
  Listing,     // "<" the kind of file ">", the file's path and the size it lists
  Multiple,    // "<" the several targets ">"
};

// One kind of entry. Texts are English, translated where they are shown.
struct TTargetKind {
  TScanTargetType Type;
  TTargetPick Pick = TTargetPick::OwnPath;
  TPanelLook Panel = TPanelLook::Place;
  std::optional<TDialogFileKind> FileKind = {};  // File: what the picker offers
  const char* FixedEntry = nullptr;      // a fixed entry's text ("Select CSV file"); none: no fixed entry
  const char* FixedEntryForm = nullptr;  // the entry as the list shows it, %1 for its text ("<%1>")
  const char* PanelName = nullptr;       // Listing, Multiple: what the panel calls the kind ("CSV file")
  const char* Command = nullptr;         // a fixed entry's: the window's command that picks it ("actSelectCSV")
};

// Every kind, one row each; the fixed entries end the list in the table's order.
std::span<const TTargetKind> TargetKinds();
const TTargetKind& TargetKindOf(TScanTargetType type);

// An entry that asks for its target when chosen (a folder or a file), and so always
// starts the scan and shows the target it stood for.
inline bool AsksForTarget(TScanTargetType type) {
  const TTargetPick pick = TargetKindOf(type).Pick;
  return pick == TTargetPick::Folder || pick == TTargetPick::File;
}

struct TScanTargetSources {
  std::vector<TDriveInfo> Drives;          // sorted by mount point
  std::vector<std::string> SubstRoots;     // handed-over bind mounts not among Drives
  std::vector<std::string> SubstTargets;
  std::vector<std::string> NetworkRoots;   // handed-over network mounts not among Drives
  std::vector<std::string> NetworkTargets;
  std::vector<QString> DeviceNames;        // portable devices (MTP or PTP)
  std::vector<QString> UserFolders;        // as stored, empty ones left out by the caller
  std::vector<std::string> MountPoints;    // every mount point, unlisted ones too: where a scan stops
};

// The entry text of a drive: "[/media/usb] LABEL".
QString DriveEntryText(const std::string& mountPoint, const QString& label);

// The whole list in its order; the fixed entries' texts through `translate` (none:
// English).
std::vector<TScanTarget> BuildScanTargets(const TScanTargetSources& sources,
                                          QString (*translate)(const char*) = nullptr);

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
