#include "platform/FileDeletion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/UniqueFd.h"
#include "platform/PathParts.h"
#include "platform/SeenPath.h"

namespace veltrum::platform {
namespace {

// Which mounted file system an item belongs to: the mount id where the kernel tells
// it (it tells bind mounts apart), else the device number.
struct MountIdentity {
  bool known = false;
  bool isFolder = false;
  bool hasMountId = false;
  unsigned long long mountId = 0;
  unsigned long long device = 0;

  bool SameMount(const MountIdentity& other) const {
    if (hasMountId && other.hasMountId) return mountId == other.mountId;
    return device == other.device;
  }
};

MountIdentity IdentityAt(int folderFd, const char* name) {
  struct statx info {};
  const unsigned mask = STATX_TYPE | STATX_MNT_ID;
  if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &info) != 0) return {};
  MountIdentity identity;
  identity.known = true;
  identity.isFolder = S_ISDIR(info.stx_mode);
  identity.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
  identity.mountId = info.stx_mnt_id;
  identity.device = (static_cast<unsigned long long>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  return identity;
}

UniqueFd OpenFolderAt(int folderFd, const char* name) {
  return UniqueFd(::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names of a folder, read in one go so the folder can be changed while we work.
bool ReadNames(int folderFd, std::vector<std::string>& names) {
  const int copy = ::dup(folderFd);
  if (copy < 0) return false;
  DIR* folder = ::fdopendir(copy);
  if (folder == nullptr) {
    ::close(copy);
    return false;
  }
  ::rewinddir(folder);
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const bool complete = errno == 0;
  ::closedir(folder);
  return complete;
}

// A folder of the walk: what is still to remove from it and how to know it again.
// Only the folder being worked on is held open, so no depth runs out of descriptors;
// the walk climbs back through ".." and checks that it arrived where it came from.
struct Frame {
  std::string name;  // in its parent
  std::string path;
  std::vector<std::string> pending;
  dev_t device = 0;
  ino_t inode = 0;
  bool keep = false;  // something below could not go, so the folder stays too
};

bool IdentifyOpenFolder(int fd, dev_t& device, ino_t& inode) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  device = info.st_dev;
  inode = info.st_ino;
  return true;
}

class TreeDeleter {
 public:
  TreeDeleter(std::vector<DeletionFailure>& failures, UniqueFd parentOfTop)
      : failures_(failures), current_(std::move(parentOfTop)) {
    IdentifyOpenFolder(current_.Get(), topParentDevice_, topParentInode_);
  }

  // Removes the folder `name` inside the parent with everything below it, when it is
  // still the folder `expected` names.
  void DeleteFolder(const std::string& name, const std::string& path, const MountIdentity& top,
                    const FileId& expected) {
    top_ = top;
    if (!Enter(name, path)) return;
    if (frames_.back().device != expected.device || frames_.back().inode != expected.inode) {
      failures_.push_back({path, "it was replaced by another folder just now", true});
      return;
    }
    while (!frames_.empty() && !lost_) Step();
  }

 private:
  bool Enter(const std::string& name, const std::string& path) {
    UniqueFd child = OpenFolderAt(current_.Get(), name.c_str());
    Frame frame{name, path, {}, 0, 0, false};
    if (!child || !IdentifyOpenFolder(child.Get(), frame.device, frame.inode) ||
        !ReadNames(child.Get(), frame.pending)) {
      Fail(path, ErrorText(errno));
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
    const MountIdentity item = IdentityAt(current_.Get(), name.c_str());
    if (!item.known) {
      Keep(frame, path, ErrorText(errno));
    } else if (item.isFolder && !item.SameMount(top_)) {
      Keep(frame, path, "another file system is mounted there; it was not entered");
    } else if (item.isFolder) {
      if (!Enter(name, path)) frames_.back().keep = true;  // `frame` may have moved
    } else if (::unlinkat(current_.Get(), name.c_str(), 0) != 0) {
      Keep(frame, path, ErrorText(errno));
    }
  }

  // Climbs to the parent and removes the finished folder from it.
  void Leave() {
    const Frame done = std::move(frames_.back());
    frames_.pop_back();
    UniqueFd parent(::openat(current_.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    dev_t device = 0;
    ino_t inode = 0;
    const dev_t expectedDevice = frames_.empty() ? topParentDevice_ : frames_.back().device;
    const ino_t expectedInode = frames_.empty() ? topParentInode_ : frames_.back().inode;
    if (!parent || !IdentifyOpenFolder(parent.Get(), device, inode) || device != expectedDevice ||
        inode != expectedInode) {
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
    if (!removed && !frames_.empty()) frames_.back().keep = true;
  }

  void Fail(const std::string& path, std::string reason) { failures_.push_back({path, std::move(reason)}); }

  void Keep(Frame& frame, const std::string& path, std::string reason) {
    Fail(path, std::move(reason));
    frame.keep = true;
  }

  std::vector<DeletionFailure>& failures_;
  UniqueFd current_;
  dev_t topParentDevice_ = 0;
  ino_t topParentInode_ = 0;
  std::vector<Frame> frames_;
  MountIdentity top_;
  bool lost_ = false;
};

}  // namespace

std::vector<DeletionFailure> DeleteAsSeen(const SeenPath& seen) {
  std::vector<DeletionFailure> failures;
  FoundItem item = FindAsSeen(seen);
  if (!item.parent) {
    failures.push_back({item.stoppedAt, item.reason, item.changed});
    return failures;
  }
  const std::string path = TextOf(seen);
  const MountIdentity top = IdentityAt(item.parent.Get(), item.name.c_str());
  if (!top.known) {
    failures.push_back({path, ErrorText(errno)});
  } else if (!top.isFolder) {
    if (::unlinkat(item.parent.Get(), item.name.c_str(), 0) != 0) failures.push_back({path, ErrorText(errno)});
  } else {
    TreeDeleter deleter(failures, std::move(item.parent));
    deleter.DeleteFolder(item.name, path, top, item.id);
  }
  return failures;
}

std::vector<DeletionFailure> DeletePermanently(const std::string& path) { return DeleteAsSeen(SeenPathOf(path)); }

bool IsMountPoint(const std::string& givenPath) {
  const std::string path(WithoutTrailingSlashes(givenPath));
  if (path == "/") return true;
  const MountIdentity item = IdentityAt(AT_FDCWD, path.c_str());
  const MountIdentity parent = IdentityAt(AT_FDCWD, std::string(FolderOf(path)).c_str());
  if (!item.known || !parent.known) return true;
  return item.isFolder && !item.SameMount(parent);
}

}  // namespace veltrum::platform
