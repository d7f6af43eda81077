// The walk of the permanent delete (platform/removal/FileDeletion.h) through a selected
// folder: what the scan saw in each folder is removed, one entry at a time, each set
// aside first (platform/removal/PrivateFolder.h); whatever else lies there stays, with the
// folders holding it. Only the folder being worked on is held open, so no depth runs out
// of descriptors; the walk climbs back through ".." and checks that it arrived where it
// came from.
//
// An entry the scan saw that the walk does not find under its name (not listed, or gone
// when the walk came to it) is judged once its folder is done
// (platform/removal/detail/ItemWhereabouts.h): taken by another delete of this program,
// it counts as gone; in the folder under another name, the walk meets it there; else it
// was not deleted, and is told with the others of the selected folder in one line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/UniqueFd.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {
class DeletionProgress;
class SetAsideRemoval;
}  // namespace veltrum::platform

namespace veltrum::platform::detail {

class ItemWhereabouts;

// What the walk knows of an entry: what it is now, and which mounted file system holds
// it: the mount id where the kernel tells it (it tells bind mounts apart), else the
// device.
struct EntryIdentity {
  bool known = false;
  bool hasMountId = false;
  unsigned long long mountId = 0;
  ItemNow now;
  std::uint32_t owner = 0;
  std::uint32_t mode = 0;  // permission bits

  bool IsFolder() const { return now.kind == SeenKind::Folder; }
  bool SameMount(const EntryIdentity& other) const {
    if (hasMountId && other.hasMountId) return mountId == other.mountId;
    return now.id.device == other.now.id.device;
  }
};

// Of the entry `name` in the folder, or with an empty name of the open folder itself;
// unknown (errno set) when it cannot be examined.
EntryIdentity IdentityAt(int folderFd, const char* name);

// The user stopped the delete at `path`: what it had not removed yet stays.
DeletionFailure StoppedAt(const std::string& path);

// The entries the scan saw below a selected folder that are no longer where it saw them,
// and that no delete of this program took: not deleted. Each is counted once, however
// often the folder is taken again, in one line for the selected folder that names the
// first of them.
class NotFoundBelow {
 public:
  void Tell(const std::string& below);
  // The line, before the last one when the delete was stopped there (which the count of
  // items not tried joins).
  void AppendTo(std::vector<DeletionFailure>& failures, const std::string& top, bool stopped) const;

 private:
  std::unordered_set<std::string> told_;
  std::vector<std::string> named_;
};

// The context a walk works in, the run's: what it tells, how it removes and judges, and
// where it counts.
struct WalkContext {
  std::vector<DeletionFailure>& failures;
  SetAsideRemoval& removal;
  ItemWhereabouts& whereabouts;
  DeletionProgress* progress;
};

class TreeDeleter {
 public:
  TreeDeleter(const WalkContext& run, NotFoundBelow& notFound) : run_(run), notFound_(notFound) {}

  // Removes below the folder `name` of the open folder `parent`, when it is still the
  // folder `expected` names, what `seen` says the scan saw there (everything when it is
  // taken as it is now). True when it is empty now: the folder itself is the caller's
  // to remove.
  bool Empty(int parent, const std::string& name, const std::string& path, const FileId& expected,
             const SeenItem& seen);

  // The limit of open files, or the user, stopped the walk: nothing more may be tried.
  bool Stopped() const { return stopped_; }
  // The folder itself was not under its name when the walk came to it: what became of it
  // is the caller's to judge.
  bool TopVanished() const { return topVanished_; }

 private:
  // What the scan saw in one folder, by name, and whether the walk met it there.
  struct SeenEntry {
    SeenItem item;
    bool met = false;
  };
  using SeenByName = std::unordered_map<std::string, SeenEntry>;

  // A folder of the walk: what is still to remove from it and how to know it again.
  struct Frame {
    std::string name;  // in its parent
    std::string path;
    std::vector<std::string> pending;
    FileId id;
    bool keep = false;  // something below could not go, so the folder stays too
    int rereads = 0;
    // What the scan saw here; none when the folder goes with whatever it holds.
    std::optional<SeenByName> seen;
    std::uint64_t listing = 0;  // which listing `pending` comes from (SetAsideRemoval::Listed)
    // The names this run's listings of the folder gave its files, by inode.
    std::unordered_map<std::uint64_t, std::string> listed;
  };

  static SeenByName SeenIn(const SeenItem& folder);
  int List(int folder, Frame& frame);
  bool Enter(int from, const std::string& name, const std::string& path, const FileId& expected,
             const SeenItem* seen);
  void Step();
  void Act(Frame& frame, const std::string& name, const std::string& path, const EntryIdentity& item,
           const SeenItem* seen);
  bool SettledLeftover(Frame& frame, const std::string& name, const std::string& path, const EntryIdentity& item);
  bool ReadAgain(Frame& frame);
  void Leave();
  void RemoveEmptied(Frame& done);
  void JudgeUnmet(Frame& frame);
  bool TakeAgain(Frame& done);
  bool ClimbBack(const Frame& done);
  std::optional<std::string> WayBack(const Frame& done);
  bool Remove(const CheckedEntry& entry, const SeenItem* seen, const std::string& path, bool asSeen);
  bool Vanished(const std::string& name);
  void TakeFailure(DeletionFailure&& failure, const std::string& path);
  bool CountRemoved();
  void Fail(const std::string& path, TMessageText reason);
  bool NotEntered(const std::string& path, TMessageText reason, bool changed = false);
  bool StopAtLimit(const std::string& path, int error);
  void Keep(Frame& frame, const std::string& path, TMessageText reason);
  void KeepUnseen(Frame& frame, const std::string& path);
  void TellUnseen(const std::string& path);

  WalkContext run_;
  NotFoundBelow& notFound_;
  DirectoryReader reader_;
  UniqueFd current_;
  std::vector<Frame> frames_;
  EntryIdentity top_;
  UniqueFd topFolder_;  // to find the way again when a folder on it moved
  std::string topPath_;
  bool asSeen_ = false;     // only what the scan saw goes
  DeletionFailure unseen_;  // what the scan did not see, told once for the top
  bool topEmptied_ = false;
  bool topVanished_ = false;
  bool stopped_ = false;  // by the limit of open files, or the user
};

}  // namespace veltrum::platform::detail
