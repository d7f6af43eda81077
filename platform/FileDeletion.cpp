#include "platform/FileDeletion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PathParts.h"
#include "platform/PrivateFolder.h"
#include "platform/SeenPath.h"
#include "platform/UniqueFd.h"

namespace veltrum::platform {
namespace {

// What the walk knows of an entry: which file it is, and which mounted file system
// holds it: the mount id where the kernel tells it (it tells bind mounts apart), else
// the device.
struct EntryIdentity {
  bool known = false;
  bool isFolder = false;
  bool hasMountId = false;
  unsigned long long mountId = 0;
  FileId id;

  bool SameMount(const EntryIdentity& other) const {
    if (hasMountId && other.hasMountId) return mountId == other.mountId;
    return id.device == other.id.device;
  }
};

// Of the entry `name` in the folder, or with an empty name of the open folder itself.
EntryIdentity IdentityAt(int folderFd, const char* name) {
  struct statx info {};
  const unsigned mask = STATX_TYPE | STATX_INO | STATX_MNT_ID;
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (::statx(folderFd, name, flags, mask, &info) != 0) return {};
  EntryIdentity identity;
  identity.known = true;
  identity.isFolder = S_ISDIR(info.stx_mode);
  identity.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
  identity.mountId = info.stx_mnt_id;
  identity.id = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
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

// A folder of the walk: what is still to remove from it and how to know it again.
// Only the folder being worked on is held open, so no depth runs out of descriptors;
// the walk climbs back through ".." and checks that it arrived where it came from.
struct Frame {
  std::string name;  // in its parent
  std::string path;
  std::vector<std::string> pending;
  FileId id;
  bool keep = false;  // something below could not go, so the folder stays too
};

class TreeDeleter {
 public:
  explicit TreeDeleter(std::vector<DeletionFailure>& failures) : failures_(failures) {}

  // Removes everything below the folder `name` of the open folder `parent`, when it is
  // still the folder `expected` names. True when it is empty now: the folder itself is
  // the caller's to remove.
  bool Empty(int parent, const std::string& name, const std::string& path, const FileId& expected) {
    if (!Enter(parent, name, path, expected)) return false;
    top_ = IdentityAt(current_.Get(), "");
    while (!frames_.empty() && !lost_) Step();
    return topEmptied_;
  }

 private:
  // Opens the folder and reads its names, when it is the folder `expected` names: one
  // swapped in since it was looked at is never entered.
  bool Enter(int from, const std::string& name, const std::string& path, const FileId& expected) {
    int error = 0;
    UniqueFd child = OpenFolderAt(from, name.c_str(), error);
    const EntryIdentity opened = child ? IdentityAt(child.Get(), "") : EntryIdentity{};
    if (!opened.known) {
      Fail(path, ErrorText(child ? errno : error));
      return false;
    }
    if (opened.id != expected) {
      failures_.push_back({path, "it was replaced by another folder just now", true});
      return false;
    }
    Frame frame{name, path, {}, opened.id, false};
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
    if (frame.pending.empty()) {
      Leave();
      return;
    }
    const std::string name = std::move(frame.pending.back());
    frame.pending.pop_back();
    const std::string path = JoinPath(frame.path, name);
    const EntryIdentity item = IdentityAt(current_.Get(), name.c_str());
    if (!item.known) {
      Keep(frame, path, ErrorText(errno));
    } else if (item.isFolder && !item.SameMount(top_)) {
      Keep(frame, path, "another file system is mounted there; it was not entered");
    } else if (item.isFolder) {
      if (!Enter(current_.Get(), name, path, item.id)) frames_.back().keep = true;  // `frame` may have moved
    } else if (::unlinkat(current_.Get(), name.c_str(), 0) != 0) {
      Keep(frame, path, ErrorText(errno));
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
    UniqueFd parent(::openat(current_.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const EntryIdentity arrived = parent ? IdentityAt(parent.Get(), "") : EntryIdentity{};
    if (!arrived.known || arrived.id != frames_.back().id) {
      Fail(done.path, "the folder was moved while it was being deleted; stopped");
      lost_ = true;
      return;
    }
    current_ = std::move(parent);
    bool removed = false;
    if (!done.keep) {
      removed = ::unlinkat(current_.Get(), done.name.c_str(), AT_REMOVEDIR) == 0;
      if (!removed) Fail(done.path, ErrorText(errno));
    }
    if (!removed) frames_.back().keep = true;
  }

  void Fail(const std::string& path, std::string reason) { failures_.push_back({path, std::move(reason)}); }

  void Keep(Frame& frame, const std::string& path, std::string reason) {
    Fail(path, std::move(reason));
    frame.keep = true;
  }

  std::vector<DeletionFailure>& failures_;
  DirectoryReader reader_;
  UniqueFd current_;
  std::vector<Frame> frames_;
  EntryIdentity top_;
  bool topEmptied_ = false;
  bool lost_ = false;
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
    if (item.isFolder && !TreeDeleter(failures).Empty(item.parent.Get(), item.name, path, item.id)) continue;
    // A folder emptied has a new modification time: only which folder it is counts then.
    removal.Remove(item, item.isFolder ? nullptr : &seen.back(), path);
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
  return item.isFolder && !item.SameMount(parent);
}

}  // namespace veltrum::platform
