// libntfs-3g is a C library with its own naming; it stays inside this file.
#include "tests/scan/ntfs/image/NtfsImageWriter.h"

#include "platform/pure/FileNames.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <vector>

#include <ctime>

extern "C" {
#include <ntfs-3g/types.h>
#include <ntfs-3g/attrib.h>
#include <ntfs-3g/dir.h>
#include <ntfs-3g/inode.h>
#include <ntfs-3g/volume.h>
}

// libntfs-3g keeps a few inodes of its own past unmounting; the leak checker of the
// sanitizer builds is told so (the function is unused elsewhere).
extern "C" const char* __lsan_default_suppressions() { return "leak:libntfs-3g.so\n"; }

namespace veltrum::testing {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw NtfsImageError(what + ": " + std::strerror(errno));
}

std::vector<ntfschar> Units(std::u16string_view name) {
  std::vector<ntfschar> out(name.size());
  if (!name.empty()) std::memcpy(out.data(), name.data(), name.size() * 2);
  return out;
}

// An open inode closed on scope exit.
struct Inode {
  ntfs_inode* ni = nullptr;
  Inode(ntfs_volume* volume, std::uint64_t ref) : ni(ntfs_inode_open(volume, MK_MREF(ref, 0))) {
    if (!ni) Fail("ntfs_inode_open " + std::to_string(ref));
  }
  explicit Inode(ntfs_inode* opened) : ni(opened) {}
  ~Inode() {
    if (ni) ntfs_inode_close(ni);
  }
  std::uint64_t Number() const { return MREF(ni->mft_no); }
};

std::uint64_t Create(ntfs_volume* volume, std::uint64_t parent, std::u16string_view name, mode_t type) {
  Inode dir(volume, parent);
  auto units = Units(name);
  Inode created(ntfs_create(dir.ni, const_cpu_to_le32(0), units.data(), std::uint8_t(units.size()), type));
  if (!created.ni) Fail("ntfs_create");
  return created.Number();
}

}  // namespace

std::u16string U16(std::string_view utf8) { return veltrum::platform::DecodeFileName(utf8); }

void NtfsImageWriter::Format(const std::string& image, const NtfsFormat& format) {
  int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + image);
  bool sized = ::ftruncate(fd, off_t(format.Bytes)) == 0;
  ::close(fd);
  if (!sized) Fail("truncate " + image);
  std::string cluster = std::to_string(format.ClusterSize);
  std::string sector = std::to_string(format.SectorSize);
  pid_t pid = ::fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    const char* mkntfs = ::access("/usr/sbin/mkntfs", X_OK) == 0 ? "/usr/sbin/mkntfs" : "/sbin/mkntfs";
    ::execl(mkntfs, "mkntfs", "-q", "-F", "-f", "-c", cluster.c_str(), "-s", sector.c_str(), image.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw NtfsImageError("mkntfs failed on " + image + " (status " + std::to_string(status) + ")");
}

NtfsImageWriter::NtfsImageWriter(const std::string& image) {
  volume_ = ntfs_mount(image.c_str(), NTFS_MNT_NONE);
  if (!volume_) Fail("ntfs_mount " + image);
  NVolSetCompression(volume_);
}

NtfsImageWriter::~NtfsImageWriter() {
  if (volume_) ntfs_umount(volume_, TRUE);
}

void NtfsImageWriter::Close() {
  if (volume_ && ntfs_umount(volume_, FALSE) != 0) {
    volume_ = nullptr;
    Fail("ntfs_umount");
  }
  volume_ = nullptr;
}

std::uint64_t NtfsImageWriter::Folder(std::uint64_t parent, std::u16string_view name) {
  return Create(volume_, parent, name, S_IFDIR);
}

std::uint64_t NtfsImageWriter::File(std::uint64_t parent, std::u16string_view name, std::uint64_t size) {
  std::uint64_t file = Create(volume_, parent, name, S_IFREG);
  if (size) Write(file, {}, 0, size, false);
  return file;
}

void NtfsImageWriter::Append(std::uint64_t file, std::uint64_t bytes) {
  Inode inode(volume_, file);
  ntfs_attr* na = ntfs_attr_open(inode.ni, AT_DATA, AT_UNNAMED, 0);
  if (!na) Fail("ntfs_attr_open");
  std::int64_t size = na->data_size;
  ntfs_attr_close(na);
  Write(file, {}, std::uint64_t(size), bytes, false);
}

std::uint64_t NtfsImageWriter::SparseFile(std::uint64_t parent, std::u16string_view name, std::uint64_t size) {
  std::uint64_t file = Create(volume_, parent, name, S_IFREG);
  Write(file, {}, size - volume_->cluster_size, volume_->cluster_size, false);
  return file;
}

std::uint64_t NtfsImageWriter::CompressedFile(std::uint64_t parent, std::u16string_view name, std::uint64_t size) {
  std::uint64_t file = Create(volume_, parent, name, S_IFREG);
  {
    Inode inode(volume_, file);
    if (ntfs_attr_set_flags(inode.ni, AT_DATA, AT_UNNAMED, 0, ATTR_IS_COMPRESSED, ATTR_COMPRESSION_MASK) != 0)
      Fail("ntfs_attr_set_flags");
    inode.ni->flags = FILE_ATTR_FLAGS(inode.ni->flags | FILE_ATTR_COMPRESSED);
    ntfs_inode_mark_dirty(inode.ni);
  }
  Write(file, {}, 0, size, true);
  return file;
}

void NtfsImageWriter::Stream(std::uint64_t file, std::u16string_view stream, std::uint64_t size) {
  {
    Inode inode(volume_, file);
    auto units = Units(stream);
    if (ntfs_attr_add(inode.ni, AT_DATA, units.data(), std::uint8_t(units.size()), nullptr, 0) != 0)
      Fail("ntfs_attr_add");
  }
  if (size) Write(file, stream, 0, size, false);
}

void NtfsImageWriter::Link(std::uint64_t file, std::uint64_t parent, std::u16string_view name) {
  Inode inode(volume_, file);
  Inode dir(volume_, parent);
  auto units = Units(name);
  if (ntfs_link(inode.ni, dir.ni, units.data(), std::uint8_t(units.size())) != 0) Fail("ntfs_link");
}

void NtfsImageWriter::ShortName(std::uint64_t file, std::uint64_t parent, std::string_view name) {
  // ntfs_set_ntfs_dos_name closes both inodes, whatever it returns.
  Inode inode(volume_, file);
  Inode dir(volume_, parent);
  const std::string text(name);
  if (ntfs_set_ntfs_dos_name(std::exchange(inode.ni, nullptr), std::exchange(dir.ni, nullptr), text.c_str(),
                             text.size(), 0) != 0)
    Fail("ntfs_set_ntfs_dos_name");
}

void NtfsImageWriter::Remove(std::uint64_t file, std::uint64_t parent, std::u16string_view name) {
  // ntfs_delete closes both inodes, whatever it returns.
  Inode inode(volume_, file);
  Inode dir(volume_, parent);
  auto units = Units(name);
  const int removed = ntfs_delete(volume_, nullptr, std::exchange(inode.ni, nullptr), std::exchange(dir.ni, nullptr),
                                  units.data(), std::uint8_t(units.size()));
  if (removed != 0) Fail("ntfs_delete");
}

void NtfsImageWriter::Write(std::uint64_t file, std::u16string_view stream, std::uint64_t offset,
                            std::uint64_t bytes, bool compressible) {
  Inode inode(volume_, file);
  auto units = Units(stream);
  ntfs_attr* na = ntfs_attr_open(inode.ni, AT_DATA, stream.empty() ? AT_UNNAMED : units.data(),
                                 std::uint32_t(units.size()));
  if (!na) Fail("ntfs_attr_open");
  std::vector<char> chunk(std::min<std::uint64_t>(bytes, 1 << 20));
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = compressible ? 'a' : char('A' + (i * 7 + i / 97) % 26);
  std::uint64_t done = 0;
  while (done < bytes) {
    std::uint64_t take = std::min<std::uint64_t>(chunk.size(), bytes - done);
    if (ntfs_attr_pwrite(na, std::int64_t(offset + done), std::int64_t(take), chunk.data()) != std::int64_t(take)) {
      ntfs_attr_close(na);
      Fail("ntfs_attr_pwrite");
    }
    done += take;
  }
  ntfs_attr_close(na);
}

}  // namespace veltrum::testing
