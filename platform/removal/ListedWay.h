// The folders on the way to an item that a scan knew by their names alone (a listing, a
// table dump, a volume's table: no device and inode to compare), judged before a delete
// acts on the item found there (platform/removal/SeenPath.h).
//
// Such a folder is known to be the one listed only by its name, and the name can have
// changed hands since: whoever may rename in the folder holding it can swap two folders
// of root's, the listed one and its backup made with sizes and times kept, and steer
// root's delete into the backup, where every file looks as the listing says. So a folder
// of the way (the item too, when it is a folder) that a user other than the writer,
// root and its own owner may have renamed into its name (NamePlacement.h) leaves the item
// in place, and the delete says why; a scan of the folder itself reads identities and
// can tell.
#pragma once

#include <string>

#include "platform/pure/MessageText.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

struct SwappableStep {
  std::string at;       // the folder's path, for the report; empty: none
  TMessageText reason;  // why it may not be the one listed
};

// Walks up from the item `found` (its parent held) to "/", judging each folder the scan
// knew by no identity in `path`, and the folders above a root it knew so.
SwappableStep FirstSwappableStep(const SeenPath& path, const FoundItem& found);

}  // namespace veltrum::platform
