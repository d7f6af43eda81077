// The drive lists the main window fills its scan-target list from, and how each drive
// is to be scanned.
//
// A drive is a mounted file system, named by its mount point ("/", "/media/usb"); the
// mount table comes from /proc/self/mountinfo without pseudo file systems. Bind mounts
// (a mount showing a sub-folder of its file system) take the place of subst drives,
// network mounts that of mapped network drives. Drive paths are native byte strings,
// as the OS takes them.
//
// An instance that restarts itself elevated hands its subst and network drives over
// with the switches --substlist and --networklist: entries "mount point=target" joined
// by "*". A mount point or target holding "=" or "*" cannot travel this way; since a
// restart through pkexec sees the same mounts, nothing relies on these lists.
//
// Nothing here throws: a failed query gives 0, an empty text or an entry left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Mounts.h"

namespace veltrum::scan {

// Drive kinds, numbered as the drive types the main window expects.
enum TDriveKind : int {
  dkUnknown = 0,
  dkNoRootDir = 1,  // not a mount point of this system
  dkRemovable = 2,
  dkFixed = 3,
  dkRemote = 4,
  dkOptical = 5,
  dkRamDisk = 6,
};

// Returns the text before the first `separator` and removes it and the separator from
// `source`; without a separator returns all of `source` and empties it.
std::string CutToken(std::string& source, char separator);

// The drives handed over on the command line; entry i of a roots list belongs to
// entry i of its targets list. Roots are mount points without a trailing "/".
struct TDriveSwitchLists {
  std::vector<std::string> SubstDriveRoots;
  std::vector<std::string> SubstTargets;
  std::vector<std::string> NetworkDriveRoots;
  std::vector<std::string> NetworkTargets;
};

// Parses the values of --substlist and --networklist; parsing stops at the first entry
// without "=" and a target.
TDriveSwitchLists ParseDriveSwitches(std::string_view substList, std::string_view networkList);

// A snapshot of the mount table with the answers the drive lists need. Mounts come
// and go (USB sticks), so the main window takes a fresh snapshot for each rebuild.
class TDriveTable {
 public:
  explicit TDriveTable(std::vector<platform::MountEntry> mounts, std::string sysRoot = "/sys");

  // The running system's mounts.
  static TDriveTable Current();

  TDriveKind GetDriveKind(std::string_view mountPoint) const;

  // "NTFS" for ntfs, ntfs3 and an fuseblk mount of an NTFS volume; otherwise the
  // mount's file-system type ("ext4", "vfat"); empty for an unknown mount point.
  std::string GetDriveFileSystemName(std::string_view mountPoint) const;

  // Every drive's mount point, then each handed-over subst and network root not yet in
  // the list; sorted.
  std::vector<std::string> GetDriveList(const TDriveSwitchLists& handedOver) const;

  // The folder a bind mount shows (as a path of this system when another mount shows
  // its file system, else its path inside that file system); empty for other drives.
  std::string GetSubstTarget(std::string_view mountPoint) const;
  bool IsNotSubstDrive(std::string_view mountPoint) const;

  // "mount point=target" for every bind mount, "mount point=remote name" for every
  // network mount, in drive order.
  std::vector<std::string> GetSubstDriveList() const;
  std::vector<std::string> GetNetworkDriveList() const;

  // Every mount point, those no drive list shows too: the places a folder scan stops.
  std::vector<std::string> MountPoints() const;

  // Joins entries of GetSubstDriveList/GetNetworkDriveList into a switch value.
  static std::string JoinDriveSwitchValue(const std::vector<std::string>& entries);

 private:
  struct Drive {
    platform::MountEntry mount;
    bool listed = false;    // shown in the drive list
    bool bind = false;      // plays a subst drive
    std::string substTarget;
  };
  const Drive* Find(std::string_view mountPoint) const;

  std::vector<Drive> drives_;
  std::string sysRoot_;
};

// The same questions about the running system.
TDriveKind GetDriveKind(std::string_view mountPoint);
std::string GetDriveFileSystemName(std::string_view mountPoint);
void GetDriveList(std::vector<std::string>& list);
std::string GetSubstTarget(std::string_view mountPoint);
bool IsNotSubstDrive(std::string_view mountPoint);
std::vector<std::string> GetSubstDriveList();
std::vector<std::string> GetNetworkDriveList();

}  // namespace veltrum::scan
