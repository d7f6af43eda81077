// The root of what a scan saw, opened again before a command acts on an item below it
// (platform/removal/SeenPath.h walks on from there).
//
// A root the scan read by its device and inode (a folder scan) is opened as it was
// named, a link given as the target followed as the scan followed it, and then known by
// that identity. A root known by no identity (a listing's, a table dump's, a volume
// table's) is named by a path alone, and whoever may write a folder on that path may
// have swapped a folder there for a link since: a delete would follow it into another
// folder and remove there what looks alike (a copy made with its size and time). So
// such a root is walked from "/" one name at a time, as a write walks its path
// (WriteTarget.h), and a symbolic link on the way is followed only where a write would
// follow it; any other is refused, and the refusal says which link and why.
#pragma once

#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

// The root folder `root` (SeenPath's first step), held to walk through; invalid when it
// cannot be opened: then `refusal` says why where a link was refused, else errno holds
// the system's reason.
UniqueFd OpenSeenRoot(const SeenItem& root, TMessageText& refusal);

}  // namespace veltrum::platform
