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
// An entry already gone (another delete took it first) counts as deleted; one renamed
// since the scan is not gone, and is left and told (SeenPath.h). A folder emptied while
// another delete of the same entries is at work in it (its private folder there, what
// it put back, the folder in its private folder an instant) is taken again, a few times
// at most: only what the scan did not see keeps a folder, never what that delete took
// or finished. Every item that could not be removed is reported, and so is what an
// interrupted delete had set aside and this one put back; nothing fails silently. Works
// at any depth without recursion on the call stack.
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
// Empty when all is gone. With `progress` (platform/removal/DeletionProgress.h), every entry
// removed is counted there, and a Cancel stops the delete before the next entry: what
// it had not removed yet stays, told at the item it had come to (`cancelled`).
std::vector<DeletionFailure> DeleteAsSeen(std::span<const SeenPath> items, DeletionProgress* progress = nullptr);
std::vector<DeletionFailure> DeleteAsSeen(const SeenPath& seen);

// Deletes the file, link or folder tree at a path the program names itself.
std::vector<DeletionFailure> DeletePermanently(const std::string& path);

// True when a file system is mounted at `path` ("/" included), bind mounts too.
// A path that cannot be examined counts as a mount point, so callers refuse it.
bool IsMountPoint(const std::string& path);

}  // namespace veltrum::platform
