#include "platform/removal/FileDeletion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <unordered_map>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/PrivateFolder.h"
#include "platform/removal/SeenFolder.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {
namespace {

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

// Of the entry `name` in the folder, or with an empty name of the open folder itself.
EntryIdentity IdentityAt(int folderFd, const char* name) {
  struct statx info {};
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID | STATX_SIZE | STATX_MTIME;
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (::statx(folderFd, name, flags, mask, &info) != 0) return {};
  EntryIdentity identity;
  identity.known = true;
  identity.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
  identity.mountId = info.stx_mnt_id;
  identity.owner = info.stx_uid;
  identity.mode = info.stx_mode & 07777;
  identity.now = {SeenKindOfMode(info.stx_mode),
                  {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino},
                  info.stx_size,
                  double(info.stx_mtime.tv_sec) + double(info.stx_mtime.tv_nsec) * 1e-9};
  return identity;
}

// What a scan saw in one folder, by name.
using SeenByName = std::unordered_map<std::string, SeenItem>;

SeenByName SeenIn(const SeenItem& folder) {
  SeenByName byName;
  if (!folder.inside) return byName;
  for (SeenItem& entry : folder.inside->Entries()) {
    std::string name = entry.name;
    byName.try_emplace(std::move(name), std::move(entry));
  }
  return byName;
}

// The user stopped the delete at `path`: what it had not removed yet stays.
DeletionFailure StoppedAt(const std::string& path) {
  DeletionFailure failure{path, Said("the delete was stopped here")};
  failure.cancelled = true;
  return failure;
}

// Whether the folder `parent`, where a folder the walk emptied lies now, is a private
// folder of a delete in the folder `cameFrom` the walk took it from.
bool IsPrivateFolderIn(int parent, const FileId& cameFrom) {
  const UniqueFd above(::openat(parent, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!above || IdentityAt(above.Get(), "").now.id != cameFrom) return false;
  std::string name;
  return NameOfInodeIn(above.Get(), IdentityAt(parent, "").now.id.inode, name) == 0 &&
         name.starts_with(kSetAsidePrefix);
}

// The folder `id`, once `name` in the open folder `folder`, lies there under no name
// now: another delete of the same entries took it. One renamed there is not gone.
bool GoneFrom(int folder, const std::string& name, const FileId& id) {
  const EntryIdentity now = IdentityAt(folder, name.c_str());
  if (now.known && now.now.id == id) return false;
  if (IdentityAt(folder, "").now.id.device != id.device) return false;
  std::string found;
  return NameOfInodeIn(folder, id.inode, found) == 0 && found.empty();
}

// The removal of a folder this delete emptied failed as it does when another delete of
// the same entries is at work in it meanwhile: the folder held that one's private folder,
// or what it put back, or lay in its private folder for an instant.
bool MayBeAnotherDelete(const DeletionFailure& failure) {
  return !failure.limit && !failure.changed &&
         (failure.error == ENOTEMPTY || failure.error == EEXIST || failure.error == ENOENT);
}

// Times a finished folder is found holding what came into it meanwhile (put back, or
// another delete's private folder), or is taken again when it could not be removed,
// before it is left as it is.
constexpr int kMaxRereads = 4;

// Times the walk looks where a folder it leaves lies now, when that is not where it was.
constexpr int kMaxLooksBack = 4;

// A folder of the walk: what is still to remove from it and how to know it again.
// Only the folder being worked on is held open, so no depth runs out of descriptors;
// the walk climbs back through ".." and checks that it arrived where it came from.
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
};

class TreeDeleter {
 public:
  TreeDeleter(std::vector<DeletionFailure>& failures, SetAsideRemoval& removal, DeletionProgress* progress)
      : failures_(failures), removal_(removal), progress_(progress) {}

  // Removes below the folder `name` of the open folder `parent`, when it is still the
  // folder `expected` names, what `seen` says the scan saw there (everything when it is
  // taken as it is now). True when it is empty now: the folder itself is the caller's
  // to remove.
  bool Empty(int parent, const std::string& name, const std::string& path, const FileId& expected,
             const SeenItem& seen) {
    topPath_ = path;
    asSeen_ = seen.kind != SeenKind::Unknown;
    if (!Enter(parent, name, path, expected, asSeen_ ? &seen : nullptr)) return false;
    top_ = IdentityAt(current_.Get(), "");
    topFolder_ = UniqueFd(::openat(current_.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!topFolder_ && IsDescriptorLimit(errno)) StopAtLimit(path, errno);
    while (!frames_.empty()) Step();
    if (unseen_.unseenLeft > 0) {
      unseen_.path = path;
      // Before the line of a stop, the last one, which the count of items not tried joins.
      failures_.insert(stopped_ ? failures_.end() - 1 : failures_.end(), std::move(unseen_));
    }
    return topEmptied_ && !stopped_;
  }

  // The limit of open files, or the user, stopped the walk: nothing more may be tried.
  bool Stopped() const { return stopped_; }

 private:
  // Opens the folder and reads its names, when it is the folder `expected` names: one
  // swapped in since it was looked at is never entered. `seen`: what the scan saw of
  // it, or none when it goes with whatever it holds. A folder below the top that is not
  // entered keeps the one above, unless it went meanwhile.
  bool Enter(int from, const std::string& name, const std::string& path, const FileId& expected,
             const SeenItem* seen) {
    int error = 0;
    UniqueFd child = OpenFolderAt(from, name.c_str(), error);
    const EntryIdentity opened = child ? IdentityAt(child.Get(), "") : EntryIdentity{};
    if (!opened.known) {
      error = child ? errno : error;
      if (IsDescriptorLimit(error)) return StopAtLimit(path, error);
      // Gone meanwhile, as asked: another delete took it.
      if (error == ENOENT && (!frames_.empty() || GoneFrom(from, name, expected))) return false;
      return NotEntered(path, ErrorReason(error));
    }
    if (opened.now.id != expected) {
      if (seen && !frames_.empty()) {
        TellUnseen(path);
        return NotEntered({}, {});
      }
      return NotEntered(path, Said("it was replaced by another folder just now"), true);
    }
    Frame frame{name, path, {}, expected, false, 0, seen ? std::optional(SeenIn(*seen)) : std::nullopt};
    if (error = reader_.ReadNames(child.Get(), frame.pending); error != 0) {
      if (IsDescriptorLimit(error)) return StopAtLimit(path, error);
      if (error == ENOENT && !frames_.empty()) return false;  // removed meanwhile, as asked
      return NotEntered(path, ErrorReason(error));
    }
    frame.listing = removal_.Listed();
    frames_.push_back(std::move(frame));
    current_ = std::move(child);
    return true;
  }

  void Step() {
    if (progress_ && progress_->Cancelled()) {
      failures_.push_back(StoppedAt(topPath_));
      stopped_ = true;
      frames_.clear();
      return;
    }
    Frame& frame = frames_.back();
    if (frame.pending.empty()) return Leave();
    const std::string name = std::move(frame.pending.back());
    frame.pending.pop_back();
    const std::string path = JoinPath(frame.path, name);
    const EntryIdentity item = IdentityAt(current_.Get(), name.c_str());
    if (!item.known) {
      if (errno == ENOENT) return;  // gone meanwhile, as asked (another delete took it)
      return Keep(frame, path, ErrorReason(errno));
    }
    if (item.IsFolder() && name.starts_with(kSetAsidePrefix) && !SettledLeftover(frame, name, path, item)) return;
    const SeenItem* seen = nullptr;
    if (frame.seen) {
      const auto found = frame.seen->find(name);
      if (found == frame.seen->end()) return KeepUnseen(frame, path);
      seen = &found->second;  // a node of the map: it stays where it is when frames_ grows
    }
    if (seen && !DifferenceFrom(*seen, item.now).Empty()) return KeepUnseen(frame, path);
    if (item.IsFolder() && !item.SameMount(top_)) {
      return Keep(frame, path, Said("another file system is mounted there; it was not entered"));
    }
    if (item.IsFolder()) {
      Enter(current_.Get(), name, path, item.now.id, seen);
    } else if (!Remove(CheckedEntry{current_.Get(), frame.id, name, false, item.now.id}, seen, path, asSeen_) &&
               !stopped_) {
      frame.keep = true;
    }
  }

  // A private folder a delete of this user made here: finished when its delete ended,
  // waited for while it works. True when the entry is none of those and goes by the
  // usual rules.
  bool SettledLeftover(Frame& frame, const std::string& name, const std::string& path, const EntryIdentity& item) {
    switch (removal_.SettleLeftover(current_.Get(), frame.id, name, frame.listing)) {
      case LeftoverOutcome::NotRecorded:
        // Unless it was a private folder, this user's and closed to others, which its delete
        // removed, and its record said so, since it was listed.
        return (item.mode & 077) != 0 || item.owner != EffectiveUserId() ||
               LinkStatusAt(current_.Get(), name).kind != FileKind::Missing;
      case LeftoverOutcome::Gone: break;
      case LeftoverOutcome::Stays: frame.keep = true; break;  // what could not go back is told
      case LeftoverOutcome::Busy: Keep(frame, path, Said("another delete is still at work in it")); break;
      case LeftoverOutcome::Unknown:
        Keep(frame, path, Said("whether another delete is still at work in it could not be told: %1").Text(ErrorText(errno)));
        break;
      case LeftoverOutcome::Limit: StopAtLimit(path, EMFILE); break;
    }
    return false;
  }

  // What came into a finished folder while it was worked on (put back by another
  // delete, or its private folder) is read and taken in turn, so the folder can go.
  // True when there is such.
  bool ReadAgain(Frame& frame) {
    if (frame.keep || frame.rereads >= kMaxRereads) return false;
    removal_.Release();  // this run's own private folder there goes first
    if (::lseek(current_.Get(), 0, SEEK_SET) != 0) return false;
    if (const int error = reader_.ReadNames(current_.Get(), frame.pending); IsDescriptorLimit(error)) {
      StopAtLimit(frame.path, error);
      return true;
    }
    if (frame.pending.empty()) return false;
    ++frame.rereads;
    frame.listing = removal_.Listed();
    return true;
  }

  // Climbs to the parent and removes the finished folder from it; the top is left.
  void Leave() {
    if (ReadAgain(frames_.back())) return;
    Frame done = std::move(frames_.back());
    frames_.pop_back();
    if (frames_.empty()) {
      topEmptied_ = !done.keep;
      return;
    }
    if (!ClimbBack(done)) return;
    if (done.keep) {
      frames_.back().keep = true;
      return;
    }
    // Emptied, the folder has a new modification time: only which folder it is counts.
    const CheckedEntry emptied{current_.Get(), frames_.back().id, done.name, true, done.id};
    if (!asSeen_) {
      if (!Remove(emptied, nullptr, done.path, false) && !stopped_) frames_.back().keep = true;
      return;
    }
    std::optional<DeletionFailure> failure = removal_.Remove(emptied, nullptr, done.path);
    if (!failure) {
      CountRemoved();
      return;
    }
    if (MayBeAnotherDelete(*failure) && TakeAgain(done)) return;
    TakeFailure(std::move(*failure), done.path);
    if (!stopped_) frames_.back().keep = true;
  }

  // The emptied folder `done` of the current folder could not go while another delete
  // of the same entries was at work in it (MayBeAnotherDelete). Gone since, it is gone
  // as asked; still there, it is entered again, to take in turn what it holds now (that
  // delete's private folder is waited for, what it put back is taken) and to be removed
  // again when it is left, a few times at most. True when it is gone or entered again
  // (`done` is taken then).
  bool TakeAgain(Frame& done) {
    if (done.rereads >= kMaxRereads) return false;
    int error = 0;
    UniqueFd child = OpenFolderAt(current_.Get(), done.name.c_str(), error);
    if (!child && IsDescriptorLimit(error)) return false;
    if (!child || IdentityAt(child.Get(), "").now.id != done.id) return GoneFrom(current_.Get(), done.name, done.id);
    std::vector<std::string> names;
    if (const int readError = reader_.ReadNames(child.Get(), names); readError != 0) return readError == ENOENT;
    ++done.rereads;
    done.pending = std::move(names);
    done.listing = removal_.Listed();
    frames_.push_back(std::move(done));
    current_ = std::move(child);
    return true;
  }

  // Back in the folder of the last frame once `done`, below it, is finished: through
  // "..", when that is still where `done` lies. Else `done`, or a folder above it, was
  // moved away while it was worked on: the walk goes down from the top again by the
  // frames' names, each folder checked, and goes on with what is still in place; what
  // moved away is told, and its folder stays. True when `done` is still in place.
  bool ClimbBack(const Frame& done) {
    bool takenAway = false;
    for (int look = 0; look < kMaxLooksBack && !takenAway; ++look) {
      UniqueFd parent(::openat(current_.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!parent && IsDescriptorLimit(errno)) return StopAtLimit(done.path, errno);
      if (parent && IdentityAt(parent.Get(), "").now.id == frames_.back().id) {
        current_ = std::move(parent);
        return true;
      }
      // In a private folder on its way out, or removed meanwhile: another delete of the
      // same entries took it, and it is gone, as asked. That delete removes the folder
      // before its private folder, or puts it back first, so looked at in this order
      // either answer holds; else it moved on between the looks, and is looked for again.
      takenAway = (parent && IsPrivateFolderIn(parent.Get(), frames_.back().id)) ||
                  StatusOfOpen(current_.Get()).links == 0;
    }
    UniqueFd folder(::openat(topFolder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder && IsDescriptorLimit(errno)) return StopAtLimit(done.path, errno);
    std::string movedAway = done.path;
    for (std::size_t k = 1; folder && k < frames_.size(); ++k) {
      int error = 0;
      UniqueFd next = OpenFolderAt(folder.Get(), frames_[k].name.c_str(), error);
      if (!next && IsDescriptorLimit(error)) return StopAtLimit(frames_[k].path, error);
      if (!next || IdentityAt(next.Get(), "").now.id != frames_[k].id) {
        movedAway = frames_[k].path;
        frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(k), frames_.end());
        break;
      }
      folder = std::move(next);
    }
    current_ = std::move(folder);
    if (!current_) frames_.clear();  // the top cannot be opened again: nothing more is done
    if (takenAway && movedAway == done.path) return false;
    if (asSeen_) {
      TellUnseen(movedAway);
    } else {
      Fail(movedAway, Said("it was moved while it was being deleted"));
    }
    if (!frames_.empty()) frames_.back().keep = true;
    return false;
  }

  // Removes the checked entry: one the scan saw through the private folder, where it
  // is checked again; else by its name. True when it is gone.
  bool Remove(const CheckedEntry& entry, const SeenItem* seen, const std::string& path, bool asSeen) {
    if (!asSeen) {
      if (::unlinkat(entry.folder, entry.name.c_str(), entry.isFolder ? AT_REMOVEDIR : 0) == 0) {
        return CountRemoved();
      }
      if (errno == ENOENT) return true;  // gone meanwhile, as asked
      Fail(path, ErrorReason(errno));
      return false;
    }
    std::optional<DeletionFailure> failure = removal_.Remove(entry, seen, path);
    if (!failure) return CountRemoved();
    TakeFailure(std::move(*failure), path);
    return false;
  }

  // A removal of the entry at `path` that failed: the limit stops the walk, a change is
  // counted among what the scan did not see, anything else is told.
  void TakeFailure(DeletionFailure&& failure, const std::string& path) {
    if (failure.limit) {
      failures_.push_back(std::move(failure));
      stopped_ = true;
      frames_.clear();
    } else if (failure.changed) {
      TellUnseen(path);
    } else {
      failures_.push_back(std::move(failure));
    }
  }

  // An entry removed, for the progress shown. True, for the callers that return it.
  bool CountRemoved() {
    if (progress_) progress_->Done();
    return true;
  }

  void Fail(const std::string& path, TMessageText reason) { failures_.push_back({path, std::move(reason)}); }

  // A folder not entered: told (unless told already) and kept with the one above it.
  bool NotEntered(const std::string& path, TMessageText reason, bool changed = false) {
    if (!path.empty()) failures_.push_back({path, std::move(reason), changed});
    if (!frames_.empty()) frames_.back().keep = true;
    return false;
  }

  // The limit of open files ends the delete here; what is not deleted yet stays, and the
  // folders on the way with it. False, for the callers that return it.
  bool StopAtLimit(const std::string& path, int error) {
    failures_.push_back({path, DescriptorLimitReason(error), false, true});
    stopped_ = true;
    frames_.clear();
    return false;
  }

  // An entry that could not go, and why.
  void Keep(Frame& frame, const std::string& path, TMessageText reason) {
    Fail(path, std::move(reason));
    frame.keep = true;
  }

  // An entry the scan did not see, or that changed since.
  void KeepUnseen(Frame& frame, const std::string& path) {
    TellUnseen(path);
    frame.keep = true;
  }

  // Counted, and among the first named, in the one failure told for the top.
  void TellUnseen(const std::string& path) {
    if (unseen_.unseenNamed.size() < kUnseenNamed) {
      unseen_.unseenNamed.push_back(path.substr(topPath_.size() + 1));
    }
    ++unseen_.unseenLeft;
  }

  std::vector<DeletionFailure>& failures_;
  SetAsideRemoval& removal_;
  DeletionProgress* progress_;
  DirectoryReader reader_;
  UniqueFd current_;
  std::vector<Frame> frames_;
  EntryIdentity top_;
  UniqueFd topFolder_;  // to find the way again when a folder on it moved
  std::string topPath_;
  bool asSeen_ = false;     // only what the scan saw goes
  DeletionFailure unseen_;  // what the scan did not see, told once for the top
  bool topEmptied_ = false;
  bool stopped_ = false;  // by the limit of open files, or the user
};

// Deletes one selected item; false when the limit of open files or the user stopped it,
// and with it the delete.
bool DeleteOne(const SeenPath& seen, SetAsideRemoval& removal, std::vector<DeletionFailure>& failures,
               DeletionProgress* progress) {
  const FoundItem item = FindAsSeen(seen);
  if (item.gone) return true;
  if (!item.parent) {
    const bool limit = IsDescriptorLimit(item.error);
    failures.push_back({item.stoppedAt, limit ? DescriptorLimitReason(item.error) : item.reason, item.changed, limit});
    return !limit;
  }
  const std::string path = TextOf(seen);
  // A folder emptied has a new modification time: only which folder it is counts then.
  const SeenItem* compared = item.isFolder ? nullptr : &seen.back();
  // A folder that could not go while another delete of the same entries was at work in
  // it is emptied again, and what that one left in it meanwhile taken, a few times at
  // most (as a folder below it is).
  for (int pass = 0;; ++pass) {
    if (item.isFolder) {
      TreeDeleter tree(failures, removal, progress);
      const bool emptied = tree.Empty(item.parent.Get(), item.name, path, item.id, seen.back());
      if (tree.Stopped()) return false;
      if (!emptied) return true;
    }
    std::optional<DeletionFailure> failure = removal.Remove(item.Entry(), compared, path);
    if (!failure) {
      if (progress) progress->Done();
      return true;
    }
    if (item.isFolder && pass + 1 < kMaxRereads && MayBeAnotherDelete(*failure)) continue;
    failures.push_back(std::move(*failure));
    return !failures.back().limit;
  }
}

}  // namespace

std::vector<DeletionFailure> DeleteAsSeen(std::span<const SeenPath> items, DeletionProgress* progress) {
  std::vector<DeletionFailure> failures;
  SetAsideRemoval removal(failures);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (progress && progress->Cancelled()) {
      failures.push_back(StoppedAt(TextOf(items[i])));
    } else if (DeleteOne(items[i], removal, failures, progress)) {
      continue;
    }
    failures.back().untried = items.size() - i - 1;
    break;
  }
  return failures;
}

std::vector<DeletionFailure> DeleteAsSeen(const SeenPath& seen) { return DeleteAsSeen(std::span(&seen, 1)); }

std::vector<DeletionFailure> DeletePermanently(const std::string& path) { return DeleteAsSeen(SeenPathOf(path)); }

bool IsMountPoint(const std::string& givenPath) {
  const std::string path(WithoutTrailingSlashes(givenPath));
  if (path == "/") return true;
  const EntryIdentity item = IdentityAt(AT_FDCWD, path.c_str());
  const EntryIdentity parent = IdentityAt(AT_FDCWD, std::string(FolderOf(path)).c_str());
  if (!item.known || !parent.known) return true;
  return item.IsFolder() && !item.SameMount(parent);
}

}  // namespace veltrum::platform
