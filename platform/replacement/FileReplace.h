// The crash-safe replacement of a whole file: the bytes go to a temporary file in the
// same folder, are synced, and the temporary file is renamed over the target, so an
// interrupted or failed write never leaves a truncated file behind and a file the user
// keeps is never replaced by a worse one. Every whole-file write of the program (the
// settings, the registry file, the desktop entries, every export and dump) goes
// through here.
//
// A replaced file stays what it was to its users: the new file takes the old one's
// owner, group and mode before it takes its place (root saving onto a user's file
// leaves it the user's). Where that cannot be (the owner or group cannot be given to a
// new file), or where a rename would split the file from its other hard links, the
// complete new content is written into the existing file instead; see Commit. A file
// with other hard links is written into only where no other user can have put the name
// there (NamePlacement.h): elsewhere an old hard link of root's, renamed into the name by
// the owner of the folder, or lying in a folder of root's they renamed into the way,
// would have root's file written. There the write is refused, as another user's link is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/UniqueFd.h"
#include "platform/WorkRecords.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

struct ReplaceFailure {
  std::string action;  // "Cannot write", "Cannot create", ...; empty on success
  std::string path;    // the file asked for
  std::string reason;  // the system's reason, or the writer's own in English
  int error = 0;       // the system's error, where the reason is its text
  TMessageText why;    // the writer's own reason as a message; empty where the system gave it
  explicit operator bool() const { return !action.empty(); }
  // "Cannot write /out/a.csv: No space left on device", the path as messages show it.
  std::string Text() const;
  // The same as a message, put into the reader's language where it is shown.
  TMessageText Message() const;
  // The same naming the file as `shownPath` (the path quoted, as the settings name it).
  TMessageText MessageNaming(std::string shownPath) const;
  // The reason alone as a message: the writer's own, or the system's words looked up whole.
  TMessageText Reason() const;
};

// A replacement written in pieces, for files too large to hold in memory (exports,
// dumps). Only a regular file (or a path that does not exist yet) is replaced; a
// symbolic link is written through to its target when that is a regular file and the
// link is the writer's own or root's (OpenWriteTarget: another user's link is refused
// and named); a folder, device node, FIFO or socket is refused, never renamed over, and
// so is a file marked read-only (IsReadOnlyFile): "Cannot replace PATH: the file is
// read-only". An existing file keeps its owner, group and permission bits; a new one
// gets 0666 less the umask. The temporary file is named and locked as
// ReplacementTemporaries.h says, and those that killed writers left in the folder are
// removed first.
//
// With StreamTargets::WrittenInto (exports), a stream is written into as it comes,
// never replaced: the path "-" (standard output), a character device (/dev/null) or a
// FIFO, directly or through a symbolic link; that is how a run is timed or chained to
// another tool. Nothing is synced or renamed then.
//
// The first failure sticks: later writes do nothing and Commit reports it. A
// replacement not committed removes its temporary file when it goes, so the old file
// (or none) stays.
//
// With ExistingTarget::Kept the file is made new: a name taken when the replacement
// begins, or by the time it is committed (the commit never renames over anything), fails
// with "File exists" (EEXIST), and what lies there stays.
enum class StreamTargets { Refused, WrittenInto };
enum class ExistingTarget { Replaced, Kept };

class FileReplacement {
 public:
  explicit FileReplacement(std::string path, std::size_t bufferSize = 64 * 1024,
                           StreamTargets streams = StreamTargets::Refused,
                           ExistingTarget existing = ExistingTarget::Replaced);
  // Replaces `name` in a folder a walk already holds open (folderPath: its path as
  // walked, for messages).
  FileReplacement(UniqueFd folder, const std::string& folderPath, std::string name,
                  std::size_t bufferSize = 64 * 1024, ExistingTarget existing = ExistingTarget::Replaced);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once anything failed (see Failure).
  bool Write(std::string_view bytes);
  // Writes what is buffered, syncs, closes and renames over the target, or writes the
  // synced content into the target where the target must keep its inode (and, for other
  // hard links, no other user can have put its name there).
  ReplaceFailure Commit();

  // The new file takes the owner, group and mode of `facts` (a regular file's) instead
  // of the old file's: a copy kept aside is no more open than what it copies. An owner
  // this process cannot give is left as it is.
  void TakeAccessOf(const FileFacts& facts);

  const ReplaceFailure& Failure() const { return failure_; }
  const std::string& Path() const { return path_; }
  // Written into as a stream (standard output, a device, a FIFO), not replaced.
  bool IsStream() const { return stream_; }

 private:
  // Judges the target found in folder_ and makes the temporary file beside it.
  void Prepare(bool streamsWanted);
  bool Fail(std::string_view action, int error);
  // Fails for a reason of the writer's own, unless something failed before.
  void Refuse(std::string_view action, TMessageText why);
  bool Flush();
  void OpenStream(UniqueFd fd);
  // Gives the temporary file the old file's owner, group and mode; false (errno set)
  // when the owner or group cannot be given.
  bool TakeOldOwnership();
  void RenameOverTarget();
  // The target, with other hard links, may not be written into, as another user may
  // have put its name there: the failure says so. False when it may.
  bool RefusedInPlace();
  void WriteIntoTarget();
  // Renames the temporary file to the whole copy's name and syncs the folder.
  bool MarkWholeCopy();
  bool KeepTemporary();
  bool CopyTemporaryInto(int target);

  std::string path_;        // the name asked for
  std::string target_;      // the file replaced: the path, or the regular file it links to
  UniqueFd folder_;         // the folder holding the target, as OpenWriteTarget walked to it
  std::string folderPath_;  // its path as walked, for messages
  std::string name_;        // the target's name in it
  std::string temporaryName_;
  WorkRecord temporaryRecord_;  // which file the temporary is, while it bears the program's name
  bool wholeCopyKept_ = false;  // under the whole copy's name: its record stays for the next write
  UniqueFd fd_;
  std::string buffer_;
  std::size_t bufferSize_;
  std::uint32_t mode_ = 0;
  FileFacts old_;               // the target as found; kind Missing for a new file
  FileFacts access_;            // whose owner, group and mode to take, when not old_'s
  std::uint64_t written_ = 0;   // bytes in the temporary file
  ReplaceFailure failure_;
  bool committed_ = false;
  bool stream_ = false;  // written into directly: no temporary file, no sync, no rename
  bool keepExisting_ = false;  // ExistingTarget::Kept
};

// The path (after links) names an existing file marked read-only: its owner-write bit
// is clear, or this process may not write it. The bit counts for root too, whose access
// checks ignore it: a user who marked a file read-only meant it to stay. Every writer
// of whole files (exports, dumps, settings) keeps to this one rule.
bool IsReadOnlyFile(const std::string& path);
// Why IsReadOnlyFile holds, for the message: "the file is read-only" for the mark, else
// the system's reason ("Read-only file system", "Permission denied"); empty where the
// file may be replaced.
TMessageText ReadOnlyReason(const std::string& path);

// Replaces the file's contents in one go.
ReplaceFailure ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace veltrum::platform
