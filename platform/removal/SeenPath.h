// The way a scan went from its root to one item, with what it saw of every step, and
// the walk that finds that same item on the disk again before a command acts on it.
//
// A path handed to the system is resolved afresh: a folder on the way that was swapped
// for a symbolic link since the scan would lead somewhere else, and whoever may write
// that folder could steer a delete into any folder of the machine. So the walk starts at
// the scanned root, opened again as SeenRoot.h says, and opens one component at a time
// relative to the folder it already holds, never following a link. A step that is not
// the folder the scan saw (a link now, or another folder by its device and inode where
// the scan read them), or an item that is not the one it saw (another kind, device and
// inode where known, a file's size or modification time), stops the walk: the
// caller leaves the item in place and says it changed since the scan.
//
// The walk checks the item by its name, and a name can be swapped for another's in the
// next instant. So an act does not remove by that name: it first moves the item out of
// its folder into one no other user may change (MoveFoundItem: the Trash's, or a
// delete's private folder, platform/removal/PrivateFolder.h), checks what arrived there, and
// puts back what is not the item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"

struct stat;

namespace veltrum::platform {

class SeenFolder;

// Which file a directory entry names on this machine.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileId&) const = default;
};

enum class SeenKind {
  Folder,
  Link,
  File,     // anything else but a folder or a link: a regular file, a FIFO, a device
  Unknown,  // not compared
};

struct SeenItem {
  std::string name;  // one component; the root's is its path as the scan was given it
  SeenKind kind = SeenKind::Unknown;
  std::optional<FileId> id;  // where the scan read it
  // A file's size and modification time (seconds since 1970, UTC): a file rewritten in
  // place keeps its id, and a listing knows no id. A folder's time moves with what it
  // holds, so only the selected folder of a listing carries it (its time alone, as the
  // listing's check before the question compares it); a folder on the way never does.
  bool hasSizeAndTime = false;
  std::uint64_t size = 0;
  double modifiedSeconds = 0.0;
  // A folder's: what the scan saw inside it (platform/removal/SeenFolder.h), for the selected
  // folder and for the folder that holds the selected item. A permanent delete of the
  // selected folder removes only that; without it, a folder the scan saw holds nothing
  // the delete may remove, and one taken as it is now (kind Unknown: SeenPathOf) goes
  // with whatever it holds. The holding folder's tells a file that lost one of its names
  // from one that was renamed.
  std::shared_ptr<const SeenFolder> inside = nullptr;
};

// The root first, the item last; at least the root and the item.
using SeenPath = std::vector<SeenItem>;

// The path the steps spell, for messages and the Trash's record of where an item was.
std::string TextOf(const SeenPath& path);

// An entry checked in a folder held open: what a move or a removal acts on.
struct CheckedEntry {
  int folder = -1;
  FileId folderId;  // which folder `folder` is
  const std::string& name;
  bool isFolder = false;
  FileId id;
};

// An item as found by the walk: its parent held open, its name in that parent, and
// what the disk holds there now.
struct FoundItem {
  UniqueFd parent;
  FileId parentId;
  std::string name;
  bool isFolder = false;
  FileId id;
  // Why the walk stopped, when `parent` is not held: the path of the step it stopped at
  // and the reason; `changed` when that step is not what the scan saw (the reason then
  // says how), otherwise the system refused (the reason is its error text).
  std::string stoppedAt;
  TMessageText reason;
  bool changed = false;
  int error = 0;  // the system's error, where a folder on the way could not be opened
  // The walk found nothing under the name of the step `missingStep` (its index in the
  // path) in the open folder `missingIn` (none for the root, which is opened as named).
  // Until what became of it is judged (platform/removal/detail/ItemWhereabouts.h, the one
  // place that decides it), it counts as a change.
  std::optional<std::size_t> missingStep;
  UniqueFd missingIn;
  // Judged: a delete of this program took the item, this run (`goneByThisRun`) or
  // another of this user's: gone, as a delete was asked.
  bool gone = false;
  bool goneByThisRun = false;
  // Judged: the item is no longer where the scan saw it, and no delete of this program
  // took it (moved away, or removed by something else): not removed, whatever the act.
  // `stoppedAt` is the item's path, or that of the folder on its way that is not there.
  bool notFound = false;

  CheckedEntry Entry() const { return {parent.Get(), parentId, name, isFolder, id}; }
};

// Walks from the root to the item of `path` and checks it against what the scan saw. A
// step not found is left for the caller to judge (`missingStep`).
FoundItem FindAsSeen(const SeenPath& path);

// A path named by the program itself (its own files, not a scan's): its folder is
// opened as named and the item is taken as it is now.
SeenPath SeenPathOf(const std::string& path);

// What lies under a name now, as far as it is compared with what a scan saw.
struct ItemNow {
  SeenKind kind = SeenKind::Unknown;
  FileId id;
  std::uint64_t size = 0;
  double modifiedSeconds = 0.0;  // since 1970, UTC
};

ItemNow ItemNowOf(const struct stat& info);
// The kind of a file of the mode `st_mode` (or statx's `stx_mode`).
SeenKind SeenKindOfMode(unsigned mode);

// Whether what lies there now is the item the scan saw; empty when it is, else how it
// differs.
TMessageText DifferenceFrom(const SeenItem& seen, const ItemNow& now);
TMessageText DifferenceFrom(const SeenItem& seen, const struct stat& info);

// What MoveFoundItem did.
enum class MoveOutcome {
  Moved,    // the item the walk checked lies at its new place
  Refused,  // nothing moved: `reason` is the system's error text
  // What arrived is not that item (another took its name since the check, or it
  // changed): `reason` says how, and it was put back under its name,
  PutBack,
  LeftThere,  // or it could not go back, and `reason` says where it lies
};

struct MovedItem {
  MoveOutcome outcome = MoveOutcome::Refused;
  int error = 0;  // Refused: errno of the move
  TMessageText reason;
};

// Moves the checked item to `toName` in `toFolder` (a folder no other user may change,
// on the item's file system) and checks what arrived: the device, inode and kind the
// walk checked and, with `seen`, what the scan saw of it. Anything else is put back
// under its name. `shownAs` is the new place's path, for the message when it cannot go
// back.
MovedItem MoveFoundItem(const CheckedEntry& item, const SeenItem* seen, int toFolder, const std::string& toName,
                        const std::string& shownAs);

// Two modification times count as the same within a second: a listing keeps whole
// seconds (CSV) or finer (dumps).
bool SameModificationTime(double seconds, double otherSeconds);

}  // namespace veltrum::platform
