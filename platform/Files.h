// File-system facts and changes by path: what a path is, sizes and times, renames,
// deletes and the durable write of a whole file. Paths are the OS's own bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

enum class FileKind { Missing, Regular, Folder, BlockDevice, CharacterDevice, Fifo, Socket, Link, Other };

struct FileFacts {
  FileKind kind = FileKind::Missing;
  std::uint64_t size = 0;
  std::uint32_t mode = 0;     // permission bits (07777)
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::uint32_t owner = 0;  // user and group ids
  std::uint32_t group = 0;
  std::uint64_t links = 0;  // names the file has (hard links)
  std::uint64_t device = 0;  // with inode, which file it is
  std::uint64_t inode = 0;
};

// Facts of the path, following symbolic links; kind Missing when it cannot be asked.
FileFacts StatusOf(const std::string& path);
// Facts of the path itself: a symbolic link reports kind Link.
FileFacts LinkStatusOf(const std::string& path);
inline FileKind KindOf(const std::string& path) { return StatusOf(path).kind; }
// A short word for the kind ("a FIFO", "a socket"), as a message of its own for the
// texts a person reads ("it is %1"); English() for the debug log.
TMessageText KindWords(FileKind kind);

// The path from the root: a relative path joined to the current folder, with "." and
// ".." steps and repeated or trailing "/" taken out by their text (no link is
// resolved, so the path reads as the user named it); an absolute path is only tidied
// the same way.
std::string AbsolutePath(const std::string& path);

// The caller may read the path (access R_OK).
bool IsReadable(const std::string& path);
// The caller may make and rename files in the folder (access W_OK and X_OK).
bool MayWriteFolder(const std::string& folder);
// The caller may write the path, judged by its effective ids (faccessat W_OK).
bool IsWritable(const std::string& path);
// A block device as a reader finds it: opened for reading (and closed at once), else
// errno (EACCES for a device the user may not read, ENXIO for one whose driver has no
// disk behind it), and how many bytes it holds (0 for a loop device with nothing
// attached, a drive without its medium).
struct BlockDeviceState {
  int openError = 0;
  std::uint64_t size = 0;
};
BlockDeviceState ProbeBlockDevice(const std::string& path);

// rename(2); false with errno set.
bool RenamePath(const std::string& from, const std::string& to);
// Renames only when `to` does not exist yet (atomic where the file system allows).
bool RenameNoReplace(const std::string& from, const std::string& to);
// The same for names relative to open folders (AT_FDCWD: the working folder).
bool RenameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);
bool RemoveFile(const std::string& path);
// Both paths name the same file (after links).
bool SameFile(const std::string& a, const std::string& b);
bool RemoveFolder(const std::string& path);

// The process's file-creation mask.
std::uint32_t ProcessUmask();

bool SetFileMode(int fd, std::uint32_t mode);
// fchown(2): false with errno set (EPERM when this process may not give the file away).
bool SetFileOwner(int fd, std::uint32_t owner, std::uint32_t group);
bool SyncFile(int fd);
// Syncs the open folder itself, so that a rename in it is on disk; false with errno set.
bool SyncFolder(int folder);
// Facts of an open file (fstat); kind Missing when it cannot be asked.
FileFacts StatusOfOpen(int fd);
// Reserves the blocks for the first `size` bytes without changing the file's length,
// so that writing them in place cannot run out of space; true also where the file
// system cannot reserve (nothing is promised then). False with errno set (ENOSPC)
// otherwise.
bool ReserveSpace(int fd, std::uint64_t size);
// ftruncate(2): the file's length becomes `size`.
bool TruncateFile(int fd, std::uint64_t size);
// Closes now and reports the result, since close can report a failed write.
bool CloseChecked(UniqueFd& fd);

// Relative to an open folder (a descriptor from OpenWriteTarget or OpenFolderAt), so a
// write acts on the folder it checked, whatever is renamed on the way meanwhile. None
// follows a symbolic link in `name`.
FileFacts LinkStatusAt(int folder, const std::string& name);
// The text of the link `name`; empty with errno set when it is none or cannot be read.
std::string LinkTextAt(int folder, const std::string& name);
// Opens the folder `name` to walk through (search permission is enough, no listing);
// a link or anything but a folder is refused. Invalid descriptor with errno set.
UniqueFd OpenPassageAt(int folder, const std::string& name);
// A new file, mode 0600, that did not exist before (EEXIST when the name is taken).
UniqueFd CreateNewFileAt(int folder, const std::string& name);
bool RenameAt(int folder, const std::string& from, const std::string& to);
// mkdirat(2), mode 0777 less the umask; false with errno set (EEXIST when the name is taken).
bool MakeFolderAt(int folder, const std::string& name);
bool RemoveFileAt(int folder, const std::string& name);
// Opens an existing regular file to write into it, at its start, nothing truncated.
UniqueFd OpenForWritingIntoAt(int folder, const std::string& name);
// Opens a regular file to read (nothing waits on a FIFO); a link is refused.
UniqueFd OpenForReadingAt(int folder, const std::string& name);
// Opens a regular file to append to it, made (mode 0666 less the umask) when missing; a
// link is refused (ELOOP), and anything but a regular file too (EINVAL).
UniqueFd OpenForAppendingAt(int folder, const std::string& name);

// Opens a character device or FIFO to write a stream into (nothing is created or
// truncated; a FIFO waits for its reader). Anything else, judged on the opened
// descriptor, is refused: invalid descriptor with errno set (EINVAL when it was no
// device or FIFO).
UniqueFd OpenStreamTarget(const std::string& path);
// A descriptor of its own on the process's standard output: closing it leaves standard
// output open.
UniqueFd DuplicateStandardOutput();

}  // namespace veltrum::platform
