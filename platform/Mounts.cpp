#include "platform/Mounts.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/pure/PathParts.h"

namespace veltrum::platform {
namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && line[position] == ' ') ++position;
    if (position == line.size()) break;
    const std::size_t end = std::min(line.find(' ', position), line.size());
    fields.push_back(line.substr(position, end - position));
    position = end;
  }
  return fields;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseMountLine(std::string_view line, MountEntry& entry) {
  const std::vector<std::string_view> fields = SplitBlanks(line);
  // id, parent, major:minor, root, mount point, options, optional fields..., "-",
  // type, source, super options.
  if (fields.size() < 9) return false;
  std::size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  if (dash + 2 >= fields.size()) return false;
  const std::string_view device = fields[2];
  const std::size_t colon = device.find(':');
  if (colon == std::string_view::npos) return false;
  if (!ReadNumber(fields[0], entry.mountId) || !ReadNumber(fields[1], entry.parentId) ||
      !ReadNumber(device.substr(0, colon), entry.major) ||
      !ReadNumber(device.substr(colon + 1), entry.minor)) {
    return false;
  }
  entry.root = DecodeMountField(fields[3]);
  entry.mountPoint = DecodeMountField(fields[4]);
  entry.options = std::string(fields[5]);
  entry.fsType = DecodeMountField(fields[dash + 1]);
  entry.source = DecodeMountField(fields[dash + 2]);
  entry.superOptions = dash + 3 < fields.size() ? std::string(fields[dash + 3]) : std::string();
  return true;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, FreeDeleter> resolved(realpath(path.c_str(), nullptr));
  return resolved ? std::string(resolved.get()) : std::string();
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

std::string DecodeMountField(std::string_view field) {
  std::string decoded;
  decoded.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      if (value <= 0xFF) {
        decoded.push_back(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    decoded.push_back(field[i]);
  }
  return decoded;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    MountEntry entry;
    if (ParseMountLine(text.substr(position, end - position), entry)) entries.push_back(std::move(entry));
    position = end + 1;
  }
  return entries;
}

std::vector<MountEntry> ReadMountInfo(const std::string& path) {
  return ParseMountInfo(ReadSmallFile(path));
}

bool IsPseudoFileSystem(std::string_view fsType) {
  static constexpr std::string_view kPseudo[] = {
      "proc",       "sysfs",       "devtmpfs",    "devpts",       "cgroup",     "cgroup2",
      "securityfs", "debugfs",     "tracefs",     "pstore",       "bpf",        "configfs",
      "fusectl",    "mqueue",      "hugetlbfs",   "autofs",       "binfmt_misc", "efivarfs",
      "rpc_pipefs", "nsfs",        "selinuxfs",   "nfsd",         "rootfs",     "sockfs",
      "pipefs",     "anon_inodefs", "cpuset",     "xenfs",        "fuse.gvfsd-fuse",
      "fuse.portal", "fuse.lxcfs"};
  for (std::string_view pseudo : kPseudo) {
    if (fsType == pseudo) return true;
  }
  return false;
}

bool IsNetworkFileSystem(std::string_view fsType) {
  static constexpr std::string_view kNetwork[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs",
                                                  "sshfs", "fuse.sshfs", "9p"};
  for (std::string_view network : kNetwork) {
    if (fsType == network) return true;
  }
  return false;
}

bool IsRemovableBlockDevice(unsigned major, unsigned minor, const std::string& sysRoot) {
  std::string device = RealPath(sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor));
  if (device.empty()) return false;
  // A partition's folder sits inside its disk's folder; only the disk says "removable".
  if (FileExists(device + "/partition")) {
    const std::string_view disk = FolderOf(device);
    if (disk == "." || disk == "/") return false;
    device = std::string(disk);
  }
  const std::string removable = ReadSmallFile(device + "/removable");
  return !removable.empty() && removable[0] == '1';
}

bool HasNtfsBootSector(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::array<char, 11> head{};
  const ssize_t got = pread(fd, head.data(), head.size(), 0);
  close(fd);
  return got == static_cast<ssize_t>(head.size()) && std::memcmp(head.data() + 3, "NTFS    ", 8) == 0;
}

DiskSpace DiskSpaceOf(const struct statvfs& info) {
  const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  const std::uint64_t blocks = info.f_blocks;
  const std::uint64_t free = std::min<std::uint64_t>(info.f_bfree, blocks);
  const std::uint64_t available = std::min<std::uint64_t>(info.f_bavail, free);
  DiskSpace space;
  space.known = true;
  space.blockSize = unit;
  space.total = blocks * unit;
  space.used = (blocks - free) * unit;
  space.available = available * unit;
  return space;
}

DiskSpace QueryDiskSpace(const std::string& path) {
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) return {};
  return DiskSpaceOf(info);
}

}  // namespace veltrum::platform
