// The freedesktop Trash: an item is moved, never copied and never deleted, into the
// Trash of its own file system (platform/removal/TrashFolder.h: the user's own folder there),
// with a .trashinfo file that records where it came from and when, so a file manager
// can restore it. When no Trash can take the item it stays where it is and the reason
// is returned; so does a folder that holds a mount point, which the move would carry
// along.
// (Qt's moveToTrash is not used: when it finds no Trash folder it moves items into
// "files" below the working folder.)
#pragma once

#include <string>

#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

struct TrashResult {
  bool moved = false;
  bool gone = false;      // not moved, as the item was gone already (SeenPath.h's FoundItem)
  std::string trashedAs;  // the item's path inside the Trash's files folder
  TMessageText reason;    // why not, when not moved
  // When it was not moved because the item, or a folder on its way, is not what the
  // scan saw: the path of that step.
  std::string changedAt;
};

// Moves the item a scan saw, reached as platform/removal/SeenPath.h walks to it; the info file
// records the path the steps spell. `dataFolder` is the user's data folder
// ($XDG_DATA_HOME); `deletionDate` the local time "yyyy-mm-ddThh:mm:ss" written to the
// info file (empty: now).
TrashResult MoveToTrashAsSeen(const SeenPath& seen, const std::string& dataFolder,
                              const std::string& deletionDate = {});

// Moves the item at a path the program names itself.
TrashResult MoveToTrash(const std::string& path, const std::string& dataFolder, const std::string& deletionDate = {});

}  // namespace veltrum::platform
