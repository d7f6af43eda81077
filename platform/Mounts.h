// What the kernel says about mounted file systems: the mount table of
// /proc/self/mountinfo, the block device behind a mount (removable or optical, boot
// sector) and the size and free space of a file system.
//
// Everything reads from text or from paths handed in, so tests feed canned mount
// tables and a fake sysfs tree. Nothing here throws: a failed query gives an empty or
// false answer, as the callers' drive lists expect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct statvfs;

namespace veltrum::platform {

// One line of mountinfo, with the octal escapes (\040 for a blank, \011, \012, \134)
// of its path fields decoded.
struct MountEntry {
  int mountId = 0;
  int parentId = 0;
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the folder of the source file system shown at the mount point
  std::string mountPoint;  // where it is mounted
  std::string options;     // per-mount options ("rw,relatime")
  std::string fsType;      // "ext4", "nfs4", "fuse.sshfs", ...
  std::string source;      // "/dev/sda1", "server:/export", "//host/share"
  std::string superOptions;
};

// The lines of a mountinfo text in order; malformed lines are left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Reads and parses a mountinfo file (default: the process's own). Empty on failure.
std::vector<MountEntry> ReadMountInfo(const std::string& path = "/proc/self/mountinfo");

// Decodes mountinfo's octal escapes ("\040" -> " "); other backslashes stay.
std::string DecodeMountField(std::string_view field);

// File systems without storage of their own that no drive list shows and no scan enters
// (proc, sysfs, devtmpfs, devpts, cgroup, securityfs, ...).
bool IsPseudoFileSystem(std::string_view fsType);

// File systems reached over a network (nfs, nfs4, cifs, smb3, sshfs, 9p).
bool IsNetworkFileSystem(std::string_view fsType);

// The sysfs view of a block device given by its device numbers, under `sysRoot`
// (normally "/sys"). A partition is resolved to its disk first.
bool IsRemovableBlockDevice(unsigned major, unsigned minor, const std::string& sysRoot = "/sys");

// Whether the device node (or image file) at `path` starts with an NTFS boot sector.
// False when it cannot be read (a block device needs read permission).
bool HasNtfsBootSector(const std::string& path);

// The space of a file system as df counts it. Blocks reserved for root are neither
// used nor available: used is the total less every free block, and a share of the
// space is taken of used plus available, what the user's files can fill.
struct DiskSpace {
  bool known = false;
  std::uint64_t total = 0;      // bytes of the whole file system
  std::uint64_t used = 0;       // bytes in use: the total less all free blocks
  std::uint64_t available = 0;  // bytes free to an ordinary user
  std::uint64_t blockSize = 0;  // the fragment size the sizes are counted in
  // Free blocks only root may fill.
  std::uint64_t reserved() const { return total - used - available; }
};

// The space an answer of statvfs describes (a free count above the total, as a racing
// or odd file system may give, counts as all free).
DiskSpace DiskSpaceOf(const struct statvfs& info);

// statvfs of any path on the file system.
DiskSpace QueryDiskSpace(const std::string& path);

}  // namespace veltrum::platform
