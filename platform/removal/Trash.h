// The freedesktop Trash: an item is moved, never copied and never deleted, into the
// Trash of its own file system (platform/removal/TrashFolder.h: the user's own folder there),
// with a .trashinfo file that records where it came from and when, so a file manager
// can restore it. When no Trash can take the item it stays where it is and the reason
// is returned; so does a folder that holds a mount point, which the move would carry
// along.
// (Qt's moveToTrash is not used: when it finds no Trash folder it moves items into
// "files" below the working folder.)
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/removal/DeletionFailure.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

class DeletionProgress;

struct TrashResult {
  bool moved = false;
  // Not moved, as a delete of this program took the item already (SeenPath.h's FoundItem).
  bool gone = false;
  std::string trashedAs;  // the item's path inside the Trash's files folder
  TMessageText reason;    // why not, when not moved
  // When it was not moved because the item, or a folder on its way, is not what the
  // scan saw: the path of that step.
  std::string changedAt;
  // When it was not moved because the item, or a folder on its way, is no longer where
  // the scan saw it, and no delete of this program took it: the path of that step.
  std::string notFoundAt;
};

// Moves the item a scan saw, reached as platform/removal/SeenPath.h walks to it; the info file
// records the path the steps spell. `dataFolder` is the user's data folder
// ($XDG_DATA_HOME); `deletionDate` the local time "yyyy-mm-ddThh:mm:ss" written to the
// info file (empty: now).
TrashResult MoveToTrashAsSeen(const SeenPath& seen, const std::string& dataFolder,
                              const std::string& deletionDate = {});

// Moves the items a scan saw, one after another, each as above, what became of an item
// not where the scan saw it judged from all the moves have read
// (platform/removal/detail/ItemWhereabouts.h). What was not moved is appended to `failures`
// as it is met: at the step that is not what the scan saw (`changed`), the items no
// longer where the scan saw them (those below one folder that went in one line), or with
// the reason. Each item settled is counted in `progress`, and its Cancel stops the moves
// before the next item.
void MoveToTrashAsSeen(std::span<const SeenPath> items, const std::string& dataFolder, DeletionProgress& progress,
                       std::vector<DeletionFailure>& failures);

// Moves the item at a path the program names itself.
TrashResult MoveToTrash(const std::string& path, const std::string& dataFolder, const std::string& deletionDate = {});

}  // namespace veltrum::platform
