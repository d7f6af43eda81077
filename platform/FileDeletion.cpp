#include "platform/FileDeletion.h"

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
#include "platform/PathParts.h"
#include "platform/PrivateFolder.h"
#include "platform/SeenFolder.h"
#include "platform/SeenPath.h"
#include "platform/UniqueFd.h"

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

  bool IsFolder() const { return now.kind == SeenKind::Folder; }
  bool SameMount(const EntryIdentity& other) const {
    if (hasMountId && other.hasMountId) return mountId == other.mountId;
    return now.id.device == other.now.id.device;
  }
};

// Of the entry `name` in the folder, or with an empty name of the open folder itself.
EntryIdentity IdentityAt(int folderFd, const char* name) {
  struct statx info {};
  const unsigned mask = STATX_TYPE | STATX_INO | STATX_MNT_ID | STATX_SIZE | STATX_MTIME;
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (::statx(folderFd, name, flags, mask, &info) != 0) return {};
  EntryIdentity identity;
  identity.known = true;
  identity.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
  identity.mountId = info.stx_mnt_id;
  identity.now = {SeenKindOfMode(info.stx_mode),
                  {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino},
                  info.stx_size,
                  double(info.stx_mtime.tv_sec) + double(info.stx_mtime.tv_nsec) * 1e-9};
  return identity;
}

// The names of a folder, read in one go so the folder can be changed while we work.
// 0 or errno.
int ReadNames(DirectoryReader& reader, int folderFd, std::vector<std::string>& names) {
  std::vector<RawDirEntry> entries;
  std::string buffer;
  const int error = reader.ReadAll(folderFd, entries, buffer);
  for (const RawDirEntry& entry : entries) names.emplace_back(entry.Name(buffer));
  return error;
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

// A folder of the walk: what is still to remove from it and how to know it again.
// Only the folder being worked on is held open, so no depth runs out of descriptors;
// the walk climbs back through ".." and checks that it arrived where it came from.
struct Frame {
  std::string name;  // in its parent
  std::string path;
  std::vector<std::string> pending;
  FileId id;
  bool keep = false;  // something below could not go, so the folder stays too
  // What the scan saw here; none when the folder goes with whatever it holds.
  std::optional<SeenByName> seen;
};

class TreeDeleter {
 public:
  TreeDeleter(std::vector<DeletionFailure>& failures, SetAsideRemoval& removal)
      : failures_(failures), removal_(removal) {}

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
    while (!frames_.empty()) Step();
    if (unseen_.unseenLeft > 0) {
      unseen_.path = path;
      unseen_.reason = std::to_string(unseen_.unseenLeft) +
                       " entries the scan did not see there, or that changed since, were left in it";
      failures_.push_back(std::move(unseen_));
    }
    return topEmptied_;
  }

 private:
  // Opens the folder and reads its names, when it is the folder `expected` names: one
  // swapped in since it was looked at is never entered. `seen`: what the scan saw of
  // it, or none when it goes with whatever it holds.
  bool Enter(int from, const std::string& name, const std::string& path, const FileId& expected,
             const SeenItem* seen) {
    int error = 0;
    UniqueFd child = OpenFolderAt(from, name.c_str(), error);
    const EntryIdentity opened = child ? IdentityAt(child.Get(), "") : EntryIdentity{};
    if (!opened.known) {
      Fail(path, ErrorText(child ? errno : error));
      return false;
    }
    if (opened.now.id != expected) {
      if (seen && !frames_.empty()) {
        TellUnseen(path);
      } else {
        failures_.push_back({path, "it was replaced by another folder just now", true});
      }
      return false;
    }
    Frame frame{name, path, {}, expected, false, seen ? std::optional(SeenIn(*seen)) : std::nullopt};
    if (error = ReadNames(reader_, child.Get(), frame.pending); error != 0) {
      Fail(path, ErrorText(error));
      return false;
    }
    frames_.push_back(std::move(frame));
    current_ = std::move(child);
    return true;
  }

  void Step() {
    Frame& frame = frames_.back();
    if (frame.pending.empty()) return Leave();
    const std::string name = std::move(frame.pending.back());
    frame.pending.pop_back();
    const std::string path = JoinPath(frame.path, name);
    const SeenItem* seen = nullptr;
    if (frame.seen) {
      const auto found = frame.seen->find(name);
      if (found == frame.seen->end()) return KeepUnseen(frame, path);
      seen = &found->second;  // a node of the map: it stays where it is when frames_ grows
    }
    const EntryIdentity item = IdentityAt(current_.Get(), name.c_str());
    if (!item.known) return Keep(frame, path, ErrorText(errno));
    if (seen && !DifferenceFrom(*seen, item.now).empty()) return KeepUnseen(frame, path);
    if (item.IsFolder() && !item.SameMount(top_)) {
      return Keep(frame, path, "another file system is mounted there; it was not entered");
    }
    if (item.IsFolder()) {
      if (!Enter(current_.Get(), name, path, item.now.id, seen)) frames_.back().keep = true;  // `frame` may have moved
    } else if (!Remove(CheckedEntry{current_.Get(), frame.id, name, false, item.now.id}, seen, path, asSeen_)) {
      frame.keep = true;
    }
  }

  // Climbs to the parent and removes the finished folder from it; the top is left.
  void Leave() {
    const Frame done = std::move(frames_.back());
    frames_.pop_back();
    if (frames_.empty()) {
      topEmptied_ = !done.keep;
      return;
    }
    if (!ClimbBack(done)) return;
    // Emptied, the folder has a new modification time: only which folder it is counts.
    const CheckedEntry emptied{current_.Get(), frames_.back().id, done.name, true, done.id};
    if (done.keep || !Remove(emptied, nullptr, done.path, asSeen_)) frames_.back().keep = true;
  }

  // Back in the folder of the last frame once `done`, below it, is finished: through
  // "..", when that is still where `done` lies. Else `done`, or a folder above it, was
  // moved away while it was worked on: the walk goes down from the top again by the
  // frames' names, each folder checked, and goes on with what is still in place; what
  // moved away is told, and its folder stays. True when `done` is still in place.
  bool ClimbBack(const Frame& done) {
    UniqueFd parent(::openat(current_.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent && IdentityAt(parent.Get(), "").now.id == frames_.back().id) {
      current_ = std::move(parent);
      return true;
    }
    UniqueFd folder(::openat(topFolder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string movedAway = done.path;
    for (std::size_t k = 1; folder && k < frames_.size(); ++k) {
      int error = 0;
      UniqueFd next = OpenFolderAt(folder.Get(), frames_[k].name.c_str(), error);
      if (!next || IdentityAt(next.Get(), "").now.id != frames_[k].id) {
        movedAway = frames_[k].path;
        frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(k), frames_.end());
        break;
      }
      folder = std::move(next);
    }
    current_ = std::move(folder);
    if (!current_) frames_.clear();  // the top cannot be opened again: nothing more is done
    if (asSeen_) {
      TellUnseen(movedAway);
    } else {
      Fail(movedAway, "it was moved while it was being deleted");
    }
    if (!frames_.empty()) frames_.back().keep = true;
    return false;
  }

  // Removes the checked entry: one the scan saw through the private folder, where it
  // is checked again; else by its name. True when it is gone.
  bool Remove(const CheckedEntry& entry, const SeenItem* seen, const std::string& path, bool asSeen) {
    if (!asSeen) {
      if (::unlinkat(entry.folder, entry.name.c_str(), entry.isFolder ? AT_REMOVEDIR : 0) == 0) return true;
      Fail(path, ErrorText(errno));
      return false;
    }
    std::optional<DeletionFailure> failure = removal_.Remove(entry, seen, path);
    if (!failure) return true;
    if (failure->changed) {
      TellUnseen(path);
    } else {
      failures_.push_back(std::move(*failure));
    }
    return false;
  }

  void Fail(const std::string& path, std::string reason) { failures_.push_back({path, std::move(reason)}); }

  // An entry that could not go, and why.
  void Keep(Frame& frame, const std::string& path, std::string reason) {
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
  DirectoryReader reader_;
  UniqueFd current_;
  std::vector<Frame> frames_;
  EntryIdentity top_;
  UniqueFd topFolder_;  // to find the way again when a folder on it moved
  std::string topPath_;
  bool asSeen_ = false;     // only what the scan saw goes
  DeletionFailure unseen_;  // what the scan did not see, told once for the top
  bool topEmptied_ = false;
};

}  // namespace

std::vector<DeletionFailure> DeleteAsSeen(std::span<const SeenPath> items) {
  std::vector<DeletionFailure> failures;
  SetAsideRemoval removal(failures);
  for (const SeenPath& seen : items) {
    const FoundItem item = FindAsSeen(seen);
    if (!item.parent) {
      failures.push_back({item.stoppedAt, item.reason, item.changed});
      continue;
    }
    const std::string path = TextOf(seen);
    if (item.isFolder && !TreeDeleter(failures, removal).Empty(item.parent.Get(), item.name, path, item.id,
                                                                seen.back())) {
      continue;
    }
    // A folder emptied has a new modification time: only which folder it is counts then.
    const SeenItem* compared = item.isFolder ? nullptr : &seen.back();
    if (std::optional<DeletionFailure> failure = removal.Remove(item.Entry(), compared, path)) {
      failures.push_back(std::move(*failure));
    }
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
