// Permanent deletion of files and folder trees, and the mount-point test that guards it.
//
// A tree is deleted without ever leaving it: a symbolic link is removed itself, never
// followed, and a folder on another mounted file system (a mount point inside the
// tree, bind mounts included) is not entered; it stays, with its parents, and is
// reported. A folder is entered only when it is the one just looked at, so a folder
// swapped in meanwhile is never emptied.
//
// A folder a scan saw loses only what the scan saw in it (SeenItem::inside), at every
// level: an entry of the same name, kind and identity (platform/removal/SeenPath.h compares
// them). Whatever else lies there when the walk arrives (made since, moved in, swapped
// for what the scan saw) stays, and so do the folders holding it; one failure per
// selected folder counts and names it. Every entry, the selected item too, is removed
// in a private folder it was moved to and checked in (platform/removal/PrivateFolder.h), not
// by its name, so a name swapped in the last instant goes back. A folder the program
// names itself (SeenPathOf) goes with whatever it holds.
//
// What became of an item not found where the scan saw it is judged in one place
// (platform/removal/detail/ItemWhereabouts.h): one another delete of this program took counts
// as deleted; one moved away, or removed by anything else, was not deleted, and is told
// so (the selected items below one folder that went, in one line); one renamed since the
// scan is left and told. Another delete of this user at work in a folder this one
// empties is waited for while it makes headway (this one's private folder goes first, so
// two never wait on each other), and a folder emptied while it worked there is taken
// again, a few times at most: only what the scan did not see keeps a folder, never what
// that delete took or finished. Every item that could not be removed is reported, and so
// is what an interrupted delete had set aside and this one put back; nothing fails
// silently. Works at any depth without recursion on the call stack.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/removal/DeletionFailure.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

class DeletionProgress;

// Deletes the files, links or folder trees a scan saw, one after another, each reached
// as platform/removal/SeenPath.h walks to it; an item that changed since the scan is left.
// What could not be removed is appended to `failures` as it is met, so that an error
// raised part-way (no memory left) loses none of it; nothing is appended when all is
// gone. With `progress` (platform/removal/DeletionProgress.h), every entry is counted there
// as it is settled, and a Cancel stops the delete before the next entry: what it had
// not removed yet stays, told at the item it had come to (`cancelled`).
void DeleteAsSeen(std::span<const SeenPath> items, DeletionProgress* progress, std::vector<DeletionFailure>& failures);
std::vector<DeletionFailure> DeleteAsSeen(std::span<const SeenPath> items, DeletionProgress* progress = nullptr);
std::vector<DeletionFailure> DeleteAsSeen(const SeenPath& seen);

// Deletes the file, link or folder tree at a path the program names itself.
std::vector<DeletionFailure> DeletePermanently(const std::string& path);

// True when a file system is mounted at `path` ("/" included), bind mounts too.
// A path that cannot be examined counts as a mount point, so callers refuse it.
bool IsMountPoint(const std::string& path);

}  // namespace veltrum::platform
