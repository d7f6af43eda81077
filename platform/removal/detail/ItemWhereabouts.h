// What became of an item a scan saw that is not where the scan saw it: the one place
// that decides it, for the permanent delete and the move to the Trash alike, from all
// this run has read: what it removed itself, the records of this user's other deletes
// (LeftoverAsides.h), and the listings of the folders the items lay in.
//
// Only a delete of this program proves an item gone as asked: its record names the file,
// the folder and the name before it moves the entry, and says whether it went or went
// back. Anything else (moved into another folder, removed by another program, a folder
// on its way gone) leaves the item not removed, and the user is told so: a user told
// that an item went would think its space freed and its content gone. An item in its
// folder under another name was renamed (or, named twice, lost the name the scan saw):
// it is left, and told by the name it has.
//
// A folder's listing is read once in a run for every item it should hold, and again
// only when it still shows an item under the name that was just not found (a few times
// at most); the evidence of other deletes is read on as their records grow. So a
// selection of many items already gone costs what their walks cost, not a listing each.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/removal/SeenPath.h"
#include "platform/removal/detail/LeftoverAsides.h"
#include "platform/removal/detail/TakenEntries.h"

namespace veltrum::platform::detail {

enum class Whereabouts {
  Gone,       // this run removed it already
  Taken,      // another delete of this program took it: gone, as asked
  Renamed,    // in its folder under another name, its only one: left, told by that name
  OtherName,  // the name the scan saw is gone, the file is in its folder under another
  NotFound,   // not in its folder, and no delete of this program took it: not removed
};

struct Verdict {
  Whereabouts where = Whereabouts::NotFound;
  std::string name;  // the name it has now (Renamed, OtherName)
  int error = 0;     // the limit of open files kept its folder from being read
};

class ItemWhereabouts {
 public:
  explicit ItemWhereabouts(LeftoverAsides& others) : others_(others) {}

  // Asked before each wait for another delete that moves an item this instant: lets go
  // of what the other may wait on in turn (this run's private folder), and says whether
  // to wait (false: the user stopped the run).
  void BeforeWaiting(std::function<bool()> ready) { beforeWaiting_ = std::move(ready); }

  // This run removed the file `id`, the entry `name` of the folder `folder`; or moved it
  // elsewhere with whatever it holds.
  void Removed(const FileId& id, const FileId& folder, const std::string& name) { own_.Add(id, folder, name); }
  void MovedWhole(const FileId& id, const FileId& folder, const std::string& name) {
    own_.Add(id, folder, name);
    movedWhole_.Add(id, folder, name);
  }

  // What became of the item the scan saw as `seen` in the folder it knew as `folder`
  // (none: a listing's, known by no identity), not found under its name there.
  // `nameThere`: the name a listing of the folder this run read gives its file, if any.
  Verdict Judge(const std::optional<FileId>& folder, const SeenItem& seen, const std::string& nameThere);
  // The same for an item not found in the open folder `folder`, which the scan saw as
  // `holder`; its listing is read here (once in the run, see above).
  Verdict Missing(int folder, const SeenItem& holder, const SeenItem& seen);

  // Why an item renamed, or left under another name it had, is left (Renamed, OtherName).
  static TMessageText ChangeReason(const Verdict& verdict);

  // Walks to the item (FindAsSeen) and judges a step not found: `gone` when a delete of
  // this program took the item (`goneByThisRun` when this one did), `notFound` when it is
  // no longer where the scan saw it, `changed` with the name it has when it was renamed.
  FoundItem Find(const SeenPath& path);

 private:
  struct Listing {
    std::unordered_map<std::uint64_t, std::string> nameOf;  // by inode
    int reads = 0;
  };
  // Whether another delete of this program took it; one moving it this instant is
  // waited for while it makes headway, or the run's while.
  bool TakenByADelete(const FileId& id, const FileId& folder, const std::string& name);
  // Where in the open folder `folder` (known as `folderId`, seen by the scan as `holder`)
  // the file the scan saw as `seen` lies now: under another name, or not there.
  Verdict LookFor(int folder, const FileId& folderId, const SeenItem& seen, const SeenItem& holder);
  // The scan saw the file `inode` in the folder `holder` under `name` as well.
  bool SawNamed(const SeenItem& holder, const FileId& folderId, std::uint64_t inode, const std::string& name);
  // The name the listing of `folder` gives the file `inode` (empty: none), read for the
  // run, and read again where it still names the file `missingName`; 0 or errno.
  int NameIn(int folder, const FileId& folderId, std::uint64_t inode, const std::string& missingName,
             std::string& name);

  LeftoverAsides& others_;
  std::function<bool()> beforeWaiting_ = [] { return true; };
  TakenEntries own_;
  TakenEntries movedWhole_;
  std::unordered_map<FileId, Listing, FileIdHash> listings_;
  // By folder: the names the scan saw its files under, by inode.
  std::unordered_map<FileId, std::unordered_multimap<std::uint64_t, std::string>, FileIdHash> seenNames_;
};

}  // namespace veltrum::platform::detail
