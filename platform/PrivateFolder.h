// Removing a selected item, or an entry the scan saw below a selected folder, where no
// other process can swap it for another. A name can be swapped in the instant between
// a check and an unlink by that name, so the item is first moved into a private folder
// of this program's user (MoveFoundItem in SeenPath.h), checked there, and removed
// there; what is not the item goes back.
//
// The private folder is made in the item's own folder (so on its file system, where a
// rename needs no copy), mode 0700, under a name fixed per user; items of one folder in
// a row share it, and it is removed when the removal moves on to another folder or
// ends. A run killed while an entry lay in it leaves the folder with that entry. The
// next delete in the same folder finds it by its name and first puts back what it
// holds, naming each item, so nothing of the user's stays hidden there; the name says
// what it is to a user who comes across it first.
//
// Where no private folder can be had (a full file system or quota, a file system that
// gives all files one owner, something else under the name) the item is removed by its
// name once that is checked again, as it is an empty folder the user may not write
// (which cannot move into another). No other user gains by that: whoever may swap names
// in a folder may remove its entries anyway.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDeletion.h"
#include "platform/SeenPath.h"

namespace veltrum::platform {

// The private folder's name for the user running this process.
std::string PrivateFolderName();

class SetAsideRemoval {
 public:
  // What an interrupted delete had left goes to `told`.
  explicit SetAsideRemoval(std::vector<DeletionFailure>& told);
  ~SetAsideRemoval();
  SetAsideRemoval(const SetAsideRemoval&) = delete;
  SetAsideRemoval& operator=(const SetAsideRemoval&) = delete;

  // Removes the checked item at `path` (a file, a link, or a folder emptied already)
  // when what is set aside is the item the walk checked and, with `seen`, the item the
  // scan saw. Nothing when it is gone, else why not (`changed` when another item took
  // its name).
  std::optional<DeletionFailure> Remove(const CheckedEntry& item, const SeenItem* seen, const std::string& path);

 private:
  class Folder;
  // Only here an instant is left between the check and the removal.
  std::optional<DeletionFailure> RemoveByCheckedName(const CheckedEntry& item, const SeenItem* seen,
                                                     const std::string& path);
  const Folder& FolderFor(const CheckedEntry& item, const std::string& path);

  std::vector<DeletionFailure>& told_;
  const std::string privateName_;
  std::unique_ptr<Folder> folder_;
};

}  // namespace veltrum::platform
