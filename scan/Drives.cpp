#include "scan/Drives.h"
#include "platform/pure/PathParts.h"

#include <algorithm>
#include <utility>

namespace veltrum::scan {
namespace {

using platform::MountEntry;

// Mount points are compared without a trailing separator ("/media/usb/" is
// "/media/usb"); the root stays "/".
using platform::WithoutTrailingSlashes;

bool IsUnder(std::string_view path, std::string_view folder) {
  return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// The kernel's and the session's own mounts (/dev/shm, /run/user/1000, /sys/fs/...)
// are no drives a user scans; removable media mounted below /run/media are.
bool IsSystemMountPoint(std::string_view mountPoint) {
  if (IsUnder(mountPoint, "/run/media")) return false;
  return IsUnder(mountPoint, "/proc") || IsUnder(mountPoint, "/sys") || IsUnder(mountPoint, "/dev") ||
         IsUnder(mountPoint, "/run");
}

bool IsRamFileSystem(std::string_view fsType) { return fsType == "tmpfs" || fsType == "ramfs"; }

bool IsOpticalMount(const MountEntry& mount) {
  if (mount.fsType != "iso9660" && mount.fsType != "udf") return false;
  const std::string_view device = platform::LastPartOf(mount.source);
  constexpr unsigned kScsiCdromMajor = 11;
  return device.starts_with("sr") || mount.major == kScsiCdromMajor;
}

bool RootCovers(std::string_view outer, std::string_view inner) {
  return outer == "/" || IsUnder(inner, outer);
}

std::string JoinMountPath(std::string_view mountPoint, std::string_view rest) {
  if (rest.empty()) return std::string(mountPoint);
  if (mountPoint == "/") return std::string(rest);
  return std::string(mountPoint) + std::string(rest);
}

void AppendUnique(std::vector<std::string>& list, std::string_view entry) {
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.emplace_back(entry);
}

void ParseOneList(std::string_view text, std::vector<std::string>& roots, std::vector<std::string>& targets) {
  roots.clear();
  targets.clear();
  std::string value(text);
  for (;;) {
    const std::string drive = CutToken(value, '=');
    const std::string target = CutToken(value, '*');
    // A "*" before the "=" ends an entry that had no "=" (a value beginning with "*"
    // included): the value is malformed from there on.
    if (drive.empty() || target.empty() || drive.find('*') != std::string::npos) break;
    roots.emplace_back(WithoutTrailingSlashes(drive));
    targets.push_back(target);
  }
}

}  // namespace

std::string CutToken(std::string& source, char separator) {
  const std::size_t position = source.find(separator);
  if (position == std::string::npos) return std::exchange(source, std::string());
  std::string token = source.substr(0, position);
  source.erase(0, position + 1);
  return token;
}

TDriveSwitchLists ParseDriveSwitches(std::string_view substList, std::string_view networkList) {
  TDriveSwitchLists lists;
  ParseOneList(substList, lists.SubstDriveRoots, lists.SubstTargets);
  ParseOneList(networkList, lists.NetworkDriveRoots, lists.NetworkTargets);
  return lists;
}

TDriveTable::TDriveTable(std::vector<MountEntry> mounts, std::string sysRoot) : sysRoot_(std::move(sysRoot)) {
  drives_.reserve(mounts.size());
  for (MountEntry& mount : mounts) {
    Drive drive;
    drive.listed = !platform::IsPseudoFileSystem(mount.fsType) && !IsSystemMountPoint(mount.mountPoint);
    drive.mount = std::move(mount);
    drives_.push_back(std::move(drive));
  }
  // A mount whose root is a sub-folder is a bind mount when another mount of the same
  // file system shows a folder above it (or the same folder, mounted earlier). Without
  // such a mount the root is a subvolume (btrfs "/@home") or all this system sees of
  // the file system, and the mount is an ordinary drive.
  for (std::size_t i = 0; i < drives_.size(); ++i) {
    const MountEntry& mount = drives_[i].mount;
    if (mount.root == "/" || mount.root.empty()) continue;
    const MountEntry* best = nullptr;
    for (std::size_t j = 0; j < drives_.size(); ++j) {
      const MountEntry& other = drives_[j].mount;
      if (j == i || other.major != mount.major || other.minor != mount.minor) continue;
      if (!RootCovers(other.root, mount.root) || (other.root == mount.root && j > i)) continue;
      if (best == nullptr || other.root.size() > best->root.size()) best = &other;
    }
    if (best == nullptr) continue;
    drives_[i].bind = true;
    const std::string_view rest =
        best->root == "/" ? std::string_view(mount.root) : std::string_view(mount.root).substr(best->root.size());
    drives_[i].substTarget = JoinMountPath(best->mountPoint, rest);
  }
}

TDriveTable TDriveTable::Current() { return TDriveTable(platform::ReadMountInfo()); }

const TDriveTable::Drive* TDriveTable::Find(std::string_view mountPoint) const {
  mountPoint = WithoutTrailingSlashes(mountPoint);
  // A later mount on the same point hides the earlier ones.
  for (auto it = drives_.rbegin(); it != drives_.rend(); ++it) {
    if (it->mount.mountPoint == mountPoint) return &*it;
  }
  return nullptr;
}

TDriveKind TDriveTable::GetDriveKind(std::string_view mountPoint) const {
  const Drive* drive = Find(mountPoint);
  if (drive == nullptr) return dkNoRootDir;
  const MountEntry& mount = drive->mount;
  if (platform::IsPseudoFileSystem(mount.fsType)) return dkUnknown;
  if (platform::IsNetworkFileSystem(mount.fsType)) return dkRemote;
  if (IsRamFileSystem(mount.fsType)) return dkRamDisk;
  if (IsOpticalMount(mount)) return dkOptical;
  if (mount.major != 0 && platform::IsRemovableBlockDevice(mount.major, mount.minor, sysRoot_)) return dkRemovable;
  return dkFixed;
}

std::string TDriveTable::GetDriveFileSystemName(std::string_view mountPoint) const {
  const Drive* drive = Find(mountPoint);
  if (drive == nullptr) return {};
  const MountEntry& mount = drive->mount;
  if (mount.fsType == "ntfs" || mount.fsType == "ntfs3") return "NTFS";
  if (mount.fsType == "fuseblk" && platform::HasNtfsBootSector(mount.source)) return "NTFS";
  return mount.fsType;
}

std::vector<std::string> TDriveTable::GetDriveList(const TDriveSwitchLists& handedOver) const {
  std::vector<std::string> list;
  for (const Drive& drive : drives_) {
    if (drive.listed && Find(drive.mount.mountPoint) == &drive) AppendUnique(list, drive.mount.mountPoint);
  }
  for (const std::string& root : handedOver.SubstDriveRoots) AppendUnique(list, root);
  for (const std::string& root : handedOver.NetworkDriveRoots) AppendUnique(list, root);
  std::sort(list.begin(), list.end());
  return list;
}

std::string TDriveTable::GetSubstTarget(std::string_view mountPoint) const {
  const Drive* drive = Find(mountPoint);
  return drive != nullptr && drive->bind ? drive->substTarget : std::string();
}

bool TDriveTable::IsNotSubstDrive(std::string_view mountPoint) const {
  const Drive* drive = Find(mountPoint);
  return drive == nullptr || !drive->bind;
}

std::vector<std::string> TDriveTable::GetSubstDriveList() const {
  std::vector<std::string> entries;
  for (const std::string& mountPoint : GetDriveList({})) {
    const Drive* drive = Find(mountPoint);
    if (drive != nullptr && drive->bind) entries.push_back(mountPoint + "=" + drive->substTarget);
  }
  return entries;
}

std::vector<std::string> TDriveTable::GetNetworkDriveList() const {
  std::vector<std::string> entries;
  for (const std::string& mountPoint : GetDriveList({})) {
    const Drive* drive = Find(mountPoint);
    if (drive != nullptr && platform::IsNetworkFileSystem(drive->mount.fsType)) {
      entries.push_back(mountPoint + "=" + drive->mount.source);
    }
  }
  return entries;
}

std::vector<std::string> TDriveTable::MountPoints() const {
  std::vector<std::string> mountPoints;
  for (const Drive& drive : drives_) mountPoints.push_back(drive.mount.mountPoint);
  return mountPoints;
}

std::string TDriveTable::JoinDriveSwitchValue(const std::vector<std::string>& entries) {
  std::string value;
  for (const std::string& entry : entries) {
    if (!value.empty()) value += '*';
    value += entry;
  }
  return value;
}

TDriveKind GetDriveKind(std::string_view mountPoint) { return TDriveTable::Current().GetDriveKind(mountPoint); }

std::string GetDriveFileSystemName(std::string_view mountPoint) {
  return TDriveTable::Current().GetDriveFileSystemName(mountPoint);
}

void GetDriveList(std::vector<std::string>& list) { list = TDriveTable::Current().GetDriveList({}); }

std::string GetSubstTarget(std::string_view mountPoint) { return TDriveTable::Current().GetSubstTarget(mountPoint); }

bool IsNotSubstDrive(std::string_view mountPoint) { return TDriveTable::Current().IsNotSubstDrive(mountPoint); }

std::vector<std::string> GetSubstDriveList() { return TDriveTable::Current().GetSubstDriveList(); }

std::vector<std::string> GetNetworkDriveList() { return TDriveTable::Current().GetNetworkDriveList(); }

}  // namespace veltrum::scan
