// Low-level folder reading for the directory scanner: opening a folder relative to its
// parent without following links, listing its names with getdents64, and the status of
// one entry through statx, also relative and without following links.
//
// Nothing here walks a tree or keeps state between folders; the scanner decides the
// order. Errors come back as errno values, never as exceptions, because an unreadable
// folder is an ordinary event during a scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// Opens the folder `name` inside the folder `parentFd` (AT_FDCWD for a path). Refuses
// a symbolic link in the last component (O_NOFOLLOW) and anything that is not a folder.
// On failure the result is invalid and `error` holds errno.
UniqueFd OpenFolderAt(int parentFd, const char* name, int& error);

// Opens the folder at `path`, following symbolic links (a scan root given as a link is
// scanned as named). On failure the result is invalid and `error` holds errno.
UniqueFd OpenFolder(const std::string& path, int& error);

// One directory entry as getdents64 reports it; its name lies in the names buffer
// that ReadAll filled.
struct RawDirEntry {
  std::uint32_t nameOffset;
  std::uint16_t nameLength;
  unsigned char type;  // DT_DIR, DT_REG, DT_LNK, ... or DT_UNKNOWN

  std::string_view Name(std::string_view names) const {
    return names.substr(nameOffset, nameLength);
  }
};

// Lists an open folder in getdents64 batches through one reusable buffer.
class DirectoryReader {
 public:
  explicit DirectoryReader(std::size_t bufferSize = 64 * 1024);

  // Puts every entry of the folder except "." and "..", in the order the file system
  // returns them, into `out`, and their names, each followed by a zero byte, into
  // `names` (both are cleared first). Returns 0 or errno; on an error the entries read
  // so far stay in `out`.
  int ReadAll(int folderFd, std::vector<RawDirEntry>& out, std::string& names);
  // The same, the names alone, appended to `names`.
  int ReadNames(int folderFd, std::vector<std::string>& names);
  // Hands `take` every entry's name and the inode number the listing gives it (a mount
  // point's is the number of the folder it covers). Returns 0 or errno.
  int ReadInodes(int folderFd, const std::function<void(std::string_view name, std::uint64_t inode)>& take);

 private:
  // Hands each entry but "." and ".." to `take` (its name, type and inode number) until
  // `take` returns false or the listing ends; 0 or errno.
  template <typename Take>
  int ForEachEntry(int folderFd, Take take);

  std::vector<char> buffer_;
};

// The names in an open folder (one opened only to pass through will do: it is opened
// again to be read), read in one go so the folder can change while they are worked on.
// 0 or errno; on an error, the names read so far.
int ReadNamesIn(int folder, std::vector<std::string>& names);
// ReadInodes for an open folder, opened the same way.
int ReadInodesIn(int folder, const std::function<void(std::string_view name, std::uint64_t inode)>& take);

// What the scanner keeps of one entry's status.
struct FileStatus {
  std::uint64_t size = 0;       // apparent size in bytes
  std::uint64_t allocated = 0;  // st_blocks * 512
  std::uint64_t inode = 0;
  std::uint64_t device = 0;     // makedev(major, minor) of the holding file system
  std::uint32_t links = 0;
  std::uint32_t mode = 0;       // type and permission bits as in st_mode
  std::int64_t modifiedSec = 0, accessSec = 0, createdSec = 0;
  std::uint32_t modifiedNsec = 0, accessNsec = 0, createdNsec = 0;
  bool hasCreated = false;  // the file system reports a birth time
  // The root of a mount: for an entry of a folder, a mount point, where another file
  // system (or a folder bound there) covers it. False where the kernel does not tell.
  bool mountRoot = false;
};

// statx of `name` inside `folderFd` (or of the path when `folderFd` is AT_FDCWD)
// without following a symbolic link and without triggering an automount.
// Returns 0 or errno.
int StatAt(int folderFd, const char* name, FileStatus& out);

// statx of an open file or folder itself. Returns 0 or errno.
int StatOpen(int fd, FileStatus& out);

// How many files and folders the file system holding an open folder has in use (its
// inodes in use): more than a scan below the folder can meet, hard links aside. 0 when
// the file system does not count them.
std::uint64_t EntriesInUseOnFileSystem(int folderFd);

// The file-system type ("ext4", "proc", ...) of an open folder: by its device in
// /proc/self/mountinfo, else by the statfs magic number of the common pseudo file
// systems; empty when neither knows it. Decide with IsPseudoFileSystem (Mounts.h).
std::string FileSystemTypeOfFolder(int folderFd);

// The kind bits of FileStatus::mode.
bool IsFolderMode(std::uint32_t mode);
bool IsLinkMode(std::uint32_t mode);
// The kind bits for a RawDirEntry's type, for an entry whose status cannot be read
// (a regular file when the file system does not say).
std::uint32_t ModeOfEntryType(unsigned char type);

// Days since 1899-12-30 (fraction = time of day) of a Unix time, in UTC.
double UnixTimeToDayCount(std::int64_t seconds, std::uint32_t nanoseconds);

}  // namespace veltrum::platform
