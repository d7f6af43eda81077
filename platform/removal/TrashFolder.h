// Which freedesktop Trash folder takes an item, found and opened:
//   - on the file system of the user's data folder: $XDG_DATA_HOME/Trash;
//   - elsewhere: $topdir/.Trash/$uid when the administrator prepared $topdir/.Trash (a
//     real folder, no link, with the sticky bit), else $topdir/.Trash-$uid.
// Whoever may write $topdir (a shared stick is often open to all) or the data folder
// may have made any of these names first: a folder of their own that they could then
// empty, rename or fill with information files, or a link to elsewhere. So a Trash
// folder, its "files" and its "info" are used only when the user owns them and none is
// a link; each is opened from the one above it (never joined as a path), $topdir is
// climbed to from the item's own folder, and the data folder is reached through links
// of the user's own or root's only. Missing folders are made, mode 0700.
#pragma once

#include <cstdint>
#include <string>

#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

struct TrashFolder {
  UniqueFd files;
  UniqueFd info;
  std::string path;      // the Trash folder, for messages and the trashed items' paths
  std::string pathBase;  // the information files' Path= is relative to this ("": absolute)
  TMessageText reason;   // why there is none, when `files` is not open

  bool Found() const { return files.Valid(); }
};

// The Trash for an item in the open folder `itemFolder`, on the device `device`;
// `dataFolder` is the user's data folder ($XDG_DATA_HOME).
TrashFolder OpenTrashFor(int itemFolder, std::uint64_t device, const std::string& dataFolder);

}  // namespace veltrum::platform
