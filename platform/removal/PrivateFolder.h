// Removing a selected item, or an entry the scan saw below a selected folder, where no
// other process can swap it for another. A name can be swapped in the instant between
// a check and an unlink by that name, so the item is first moved into a private folder
// of this program's user (MoveFoundItem in SeenPath.h), checked there, and removed
// there; what is not the item goes back.
//
// The private folder is made in the item's own folder (so on its file system, where a
// rename needs no copy), fresh for each delete and each folder it works in: mode 0700,
// named ".veltrum-deleting-PID-RANDOM" so a user who comes across it sees what it is,
// found empty and this user's once made, and marked inside by a file whose random name
// only the delete's record knows (platform/removal/detail/SetAsideRecord.h, kept where only the
// user can write: platform/WorkRecords.h). Two deletes at once, in one folder or one
// inside the other, never share one. It is removed when the removal moves on to
// another folder or ends. Nothing found under such a name is ever taken for one by its
// name or owner: only what a record names and the disk still shows as recorded.
//
// A run killed while an entry lay in it leaves the folder and its record. The next run
// finishes it (platform/removal/InterruptedWork.h): the entries the record names as chosen and
// checked are removed, anything else goes back into the folder, each told. A delete
// that meets such a folder in what it deletes finishes it first; one that meets the
// folder of a delete still at work waits a while for it to go.
//
// Where no private folder can be had (no records folder of the user's own, a full file
// system or quota, a file system that gives all files one owner) the item is removed
// by its name once that is checked again, as it is an empty folder the user may not
// write (which cannot move into another). No other user gains by that: whoever may
// swap names in a folder may remove its entries anyway.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WorkRecords.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/LeftoverOutcome.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/detail/RunRecord.h"

namespace veltrum::platform {
class DeletionProgress;
namespace detail {
class ItemWhereabouts;
class LeftoverAsides;
}

class SetAsideRemoval {
 public:
  // What went back or could not is told in `told`; `others`: what this run knows of the
  // user's other deletes; `whereabouts` learns what this run removed.
  SetAsideRemoval(std::vector<DeletionFailure>& told, detail::LeftoverAsides& others,
                  detail::ItemWhereabouts& whereabouts);
  ~SetAsideRemoval();
  SetAsideRemoval(const SetAsideRemoval&) = delete;
  SetAsideRemoval& operator=(const SetAsideRemoval&) = delete;

  // Removes the checked item at `path` (a file, a link, or a folder emptied already)
  // when what is set aside is the item the walk checked and, with `seen`, the item the
  // scan saw. Nothing when it is gone by this hand, else why not (`changed` when another
  // item took its name, `limit` when the limit of open files stopped it). Nothing under
  // its name any more is no removal: a failure whose error is ENOENT (Vanished), for the
  // caller to judge what became of it.
  std::optional<DeletionFailure> Remove(const CheckedEntry& item, const SeenItem* seen, const std::string& path);
  // The failure says nothing lay under the entry's name when the removal came to it.
  static bool Vanished(const DeletionFailure& failure);

  // The private folder in use goes now, so that its folder reads as it will be left.
  void Release();

  // A folder's entries were just read, which SettleLeftover may be asked about: the
  // number of that listing.
  std::uint64_t Listed();
  // The entry `name` of the open folder `folder` (known as `folderId`), which is there,
  // named like a private folder and found in the listing `listing`: one a delete of this
  // user that ended left there is finished; one of a delete still at work is waited
  // for while it makes headway, a while else, and not after `progress` is cancelled.
  // This run's own private folder goes before it waits, so two deletes never wait on each
  // other.
  LeftoverOutcome SettleLeftover(int folder, const FileId& folderId, const std::string& name, std::uint64_t listing,
                                 const DeletionProgress* progress);

 private:
  class Folder;
  // Only here an instant is left between the check and the removal.
  std::optional<DeletionFailure> RemoveByCheckedName(const CheckedEntry& item, const SeenItem* seen,
                                                     const std::string& path);
  // The private folder for the item's folder; none (with the errno why) when there can be none.
  const Folder* FolderFor(const CheckedEntry& item, const std::string& path, int& error);

  std::vector<DeletionFailure>& told_;
  detail::LeftoverAsides& leftovers_;
  detail::ItemWhereabouts& whereabouts_;
  detail::RunRecord record_;  // begun before the run's first look
  int foldersLeft_ = 0;  // made and not removed again: the record must stay for the next run
  std::unique_ptr<Folder> folder_;
};

}  // namespace veltrum::platform
