#include "platform/DirectoryReader.h"

#include "platform/Mounts.h"
#include "platform/pure/DayCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veltrum::platform {
namespace {

// The kernel's record layout for getdents64; glibc declares no wrapper type for it.
struct LinuxDirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

constexpr std::size_t kNameOffset = offsetof(LinuxDirent64, d_name);

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace

UniqueFd OpenFolder(const std::string& path, int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  error = fd < 0 ? errno : 0;
  return UniqueFd(fd);
}

UniqueFd OpenFolderAt(int parentFd, const char* name, int& error) {
  int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  error = fd < 0 ? errno : 0;
  return UniqueFd(fd);
}

DirectoryReader::DirectoryReader(std::size_t bufferSize) : buffer_(bufferSize) {}

int DirectoryReader::ReadNames(int folderFd, std::vector<std::string>& names) {
  std::vector<RawDirEntry> entries;
  std::string buffer;
  const int error = ReadAll(folderFd, entries, buffer);
  names.reserve(names.size() + entries.size());
  for (const RawDirEntry& entry : entries) names.emplace_back(entry.Name(buffer));
  return error;
}

int ReadNamesIn(int folder, std::vector<std::string>& names) {
  int error = 0;
  const UniqueFd listing = OpenFolderAt(folder, ".", error);
  if (!listing) return error;
  return DirectoryReader().ReadNames(listing.Get(), names);
}

template <typename Take>
int DirectoryReader::ForEachEntry(int folderFd, Take take) {
  for (;;) {
    long read = ::syscall(SYS_getdents64, folderFd, buffer_.data(), buffer_.size());
    if (read < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (read == 0) return 0;
    std::size_t position = 0;
    const std::size_t limit = static_cast<std::size_t>(read);
    while (position + kNameOffset < limit) {
      const char* record = buffer_.data() + position;
      unsigned short length;
      std::memcpy(&length, record + offsetof(LinuxDirent64, d_reclen), sizeof length);
      if (length <= kNameOffset || position + length > limit) break;
      const char* name = record + kNameOffset;
      if (!IsDotOrDotDot(name)) {
        std::uint64_t inode;
        std::memcpy(&inode, record + offsetof(LinuxDirent64, d_ino), sizeof inode);
        const std::string_view named(name, ::strnlen(name, length - kNameOffset));
        if (!take(named, static_cast<unsigned char>(record[offsetof(LinuxDirent64, d_type)]), inode)) return 0;
      }
      position += length;
    }
  }
}

int DirectoryReader::ReadAll(int folderFd, std::vector<RawDirEntry>& out, std::string& names) {
  out.clear();
  names.clear();
  return ForEachEntry(folderFd, [&](std::string_view name, unsigned char type, std::uint64_t) {
    out.push_back({static_cast<std::uint32_t>(names.size()), static_cast<std::uint16_t>(name.size()), type});
    names.append(name);
    names.push_back('\0');
    return true;
  });
}

int DirectoryReader::ReadInodes(int folderFd,
                                const std::function<void(std::string_view name, std::uint64_t inode)>& take) {
  return ForEachEntry(folderFd, [&](std::string_view name, unsigned char, std::uint64_t inode) {
    take(name, inode);
    return true;
  });
}

int ReadInodesIn(int folder, const std::function<void(std::string_view name, std::uint64_t inode)>& take) {
  int error = 0;
  const UniqueFd listing = OpenFolderAt(folder, ".", error);
  if (!listing) return error;
  return DirectoryReader().ReadInodes(listing.Get(), take);
}

namespace {

int StatWithFlags(int folderFd, const char* name, int flags, FileStatus& out) {
  struct statx info;
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE |
                        STATX_BLOCKS | STATX_MTIME | STATX_ATIME | STATX_BTIME;
  if (::statx(folderFd, name, flags | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT, mask, &info) != 0) {
    return errno;
  }
  out.size = info.stx_size;
  out.allocated = info.stx_blocks * 512;
  out.inode = info.stx_ino;
  out.device = makedev(info.stx_dev_major, info.stx_dev_minor);
  out.links = info.stx_nlink;
  out.mode = info.stx_mode;
  out.modifiedSec = info.stx_mtime.tv_sec;
  out.modifiedNsec = info.stx_mtime.tv_nsec;
  out.accessSec = info.stx_atime.tv_sec;
  out.accessNsec = info.stx_atime.tv_nsec;
  out.hasCreated = (info.stx_mask & STATX_BTIME) != 0;
  out.createdSec = out.hasCreated ? info.stx_btime.tv_sec : 0;
  out.createdNsec = out.hasCreated ? info.stx_btime.tv_nsec : 0;
  out.mountRoot = (info.stx_attributes_mask & info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return 0;
}

}  // namespace

int StatAt(int folderFd, const char* name, FileStatus& out) {
  return StatWithFlags(folderFd, name, AT_SYMLINK_NOFOLLOW, out);
}

bool IsFolderMode(std::uint32_t mode) { return S_ISDIR(mode); }
bool IsLinkMode(std::uint32_t mode) { return S_ISLNK(mode); }

std::uint32_t ModeOfEntryType(unsigned char type) {
  switch (type) {
    case DT_DIR: return S_IFDIR;
    case DT_LNK: return S_IFLNK;
    case DT_FIFO: return S_IFIFO;
    case DT_SOCK: return S_IFSOCK;
    case DT_CHR: return S_IFCHR;
    case DT_BLK: return S_IFBLK;
    default: return S_IFREG;
  }
}

int StatOpen(int fd, FileStatus& out) { return StatWithFlags(fd, "", AT_EMPTY_PATH, out); }

std::uint64_t EntriesInUseOnFileSystem(int folderFd) {
  struct statvfs info;
  if (::fstatvfs(folderFd, &info) != 0 || info.f_files < info.f_ffree) return 0;
  return info.f_files - info.f_ffree;
}

std::string FileSystemTypeOfFolder(int folderFd) {
  struct stat info;
  if (::fstat(folderFd, &info) == 0) {
    for (const MountEntry& mount : ReadMountInfo()) {
      if (mount.major == major(info.st_dev) && mount.minor == minor(info.st_dev)) {
        return mount.fsType;
      }
    }
  }
  struct statfs fs;
  if (::fstatfs(folderFd, &fs) != 0) return {};
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC: return "proc";
    case SYSFS_MAGIC: return "sysfs";
    case DEVPTS_SUPER_MAGIC: return "devpts";
    case CGROUP_SUPER_MAGIC: return "cgroup";
    case CGROUP2_SUPER_MAGIC: return "cgroup2";
    case SECURITYFS_MAGIC: return "securityfs";
    case DEBUGFS_MAGIC: return "debugfs";
    case TRACEFS_MAGIC: return "tracefs";
    case BPF_FS_MAGIC: return "bpf";
    case PSTOREFS_MAGIC: return "pstore";
    default: return {};
  }
}

double UnixTimeToDayCount(std::int64_t seconds, std::uint32_t nanoseconds) {
  const double dayCount =
      static_cast<double>(kUnixEpochDay) + (static_cast<double>(seconds) + nanoseconds * 1e-9) / 86400.0;
  if (dayCount >= 0) return dayCount;
  // Before 1899-12-30 a day count's time of day counts away from zero: a plain sum would
  // put 1800-01-01 12:00 on the next day.
  return DayCountOfMilliseconds((kUnixEpochDay * 86'400 + seconds) * 1000 + nanoseconds / 1'000'000);
}

}  // namespace veltrum::platform
