#include "platform/Files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/DataFile.h"
#include "platform/pure/PathParts.h"

namespace veltrum::platform {
namespace {

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISBLK(mode)) return FileKind::BlockDevice;
  if (S_ISCHR(mode)) return FileKind::CharacterDevice;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  if (S_ISLNK(mode)) return FileKind::Link;
  return FileKind::Other;
}

FileFacts FactsOf(int result, const struct stat& info) {
  if (result != 0) return {};
  FileFacts facts;
  facts.kind = KindOfMode(info.st_mode);
  facts.size = std::uint64_t(info.st_size);
  facts.mode = std::uint32_t(info.st_mode & 07777);
  facts.modifiedSeconds = std::int64_t(info.st_mtim.tv_sec);
  facts.modifiedNanoseconds = std::int64_t(info.st_mtim.tv_nsec);
  facts.owner = info.st_uid;
  facts.group = info.st_gid;
  facts.links = std::uint64_t(info.st_nlink);
  facts.device = std::uint64_t(info.st_dev);
  facts.inode = std::uint64_t(info.st_ino);
  return facts;
}

}  // namespace

FileFacts StatusOf(const std::string& path) {
  struct stat info {};
  return FactsOf(::stat(path.c_str(), &info), info);
}

FileFacts LinkStatusOf(const std::string& path) {
  struct stat info {};
  return FactsOf(::lstat(path.c_str(), &info), info);
}

TMessageText KindWords(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return Said("missing");
    case FileKind::Regular: return Said("a regular file");
    case FileKind::Folder: return Said("a folder");
    case FileKind::BlockDevice: return Said("a block device");
    case FileKind::CharacterDevice: return Said("a character device");
    case FileKind::Fifo: return Said("a FIFO");
    case FileKind::Socket: return Said("a socket");
    case FileKind::Link: return Said("a symbolic link");
    case FileKind::Other: break;
  }
  return Said("not a file");
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path full(path);
  if (full.is_relative()) full = std::filesystem::current_path(error) / full;
  std::string tidy = full.lexically_normal().string();
  tidy.resize(WithoutTrailingSlashes(tidy).size());
  return tidy;
}

bool IsReadable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

bool MayWriteFolder(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }
BlockDeviceState ProbeBlockDevice(const std::string& path) {
  BlockDeviceState state;
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    state.openError = errno;
    return state;
  }
  std::uint64_t bytes = 0;
  if (::ioctl(fd.Get(), BLKGETSIZE64, &bytes) == 0) state.size = bytes;
  return state;
}

bool IsWritable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

bool RenamePath(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

bool RenameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without the no-replace flag: test first (not atomic, but the best
  // that file system allows).
  struct stat existing {};
  if (::fstatat(toFolder, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }
bool RemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::uint32_t ProcessUmask() {
  // umask(2) can only be read by changing it, which would race with other threads
  // creating files; the kernel shows it in the process status instead.
  std::string status;
  if (ReadDataFile("/proc/self/status", status, 1 << 20) == DataFileFailure::None) {
    const auto at = status.find("\nUmask:");
    if (at != std::string::npos) return std::uint32_t(std::strtoul(status.c_str() + at + 7, nullptr, 8) & 0777);
  }
  return 022;
}

bool SetFileMode(int fd, std::uint32_t mode) { return ::fchmod(fd, mode_t(mode)) == 0; }
bool SetFileOwner(int fd, std::uint32_t owner, std::uint32_t group) { return ::fchown(fd, owner, group) == 0; }
bool SyncFile(int fd) { return ::fsync(fd) == 0; }

bool SyncFolder(int folder) {
  // The folder may be held for walking only (O_PATH), which cannot be synced.
  const UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return readable && ::fsync(readable.Get()) == 0;
}

FileFacts StatusOfOpen(int fd) {
  struct stat info {};
  return FactsOf(::fstat(fd, &info), info);
}

bool ReserveSpace(int fd, std::uint64_t size) {
  if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0) return true;
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

bool TruncateFile(int fd, std::uint64_t size) { return ::ftruncate(fd, off_t(size)) == 0; }

bool CloseChecked(UniqueFd& fd) { return ::close(fd.Release()) == 0; }

UniqueFd OpenStreamTarget(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) return fd;
  struct stat facts {};
  if (::fstat(fd.Get(), &facts) != 0) return UniqueFd();
  if (!S_ISCHR(facts.st_mode) && !S_ISFIFO(facts.st_mode)) {
    fd.Reset();
    errno = EINVAL;
  }
  return fd;
}

FileFacts LinkStatusAt(int folder, const std::string& name) {
  struct stat info {};
  return FactsOf(::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW), info);
}

std::string LinkTextAt(int folder, const std::string& name) {
  std::string text(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
  if (length < 0) return {};
  if (std::size_t(length) == text.size()) {
    errno = ENAMETOOLONG;
    return {};
  }
  text.resize(std::size_t(length));
  return text;
}

UniqueFd OpenPassageAt(int folder, const std::string& name) {
  return UniqueFd(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

UniqueFd CreateNewFileAt(int folder, const std::string& name) {
  return UniqueFd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
}

bool RenameAt(int folder, const std::string& from, const std::string& to) {
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool RemoveFileAt(int folder, const std::string& name) { return ::unlinkat(folder, name.c_str(), 0) == 0; }

bool MakeFolderAt(int folder, const std::string& name) { return ::mkdirat(folder, name.c_str(), 0777) == 0; }

UniqueFd OpenForWritingIntoAt(int folder, const std::string& name) {
  return UniqueFd(::openat(folder, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
}

UniqueFd OpenForReadingAt(int folder, const std::string& name) {
  return UniqueFd(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
}

UniqueFd OpenForAppendingAt(int folder, const std::string& name) {
  UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
                       0666));
  struct stat facts {};
  if (fd && (::fstat(fd.Get(), &facts) != 0 || !S_ISREG(facts.st_mode))) {
    fd.Reset();
    errno = EINVAL;
  }
  return fd;
}

UniqueFd DuplicateStandardOutput() { return UniqueFd(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)); }

}  // namespace veltrum::platform
