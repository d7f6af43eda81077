#include "platform/FileDeletion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Folders.h"
#include "platform/UniqueFd.h"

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

// One open folder of the walk, with the names still to remove from it.
struct Frame {
  UniqueFd fd;
  std::string path;
  std::vector<std::string> pending;
  bool keep = false;  // something below could not go, so the folder stays too
};

class TreeDeleter {
 public:
  TreeDeleter(std::vector<DeletionFailure>& failures, int parentOfTop)
      : failures_(failures), parentOfTop_(parentOfTop) {}

  // Removes the folder `name` inside `parentFd` with everything below it.
  bool DeleteFolder(int parentFd, const std::string& name, const std::string& path, const MountIdentity& top) {
    top_ = top;
    if (!Enter(parentFd, name, path)) return false;
    while (!frames_.empty()) Step();
    return removedTop_;
  }

 private:
  bool Enter(int parentFd, const std::string& name, const std::string& path) {
    Frame frame{OpenFolderAt(parentFd, name.c_str()), path, {}, false};
    if (!frame.fd || !ReadNames(frame.fd.Get(), frame.pending)) {
      Fail(path, std::strerror(errno));
      return false;
    }
    frames_.push_back(std::move(frame));
    names_.push_back(name);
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
    const MountIdentity item = IdentityAt(frame.fd.Get(), name.c_str());
    if (!item.known) {
      Keep(frame, path, std::strerror(errno));
    } else if (item.isFolder && !item.SameMount(top_)) {
      Keep(frame, path, "another file system is mounted there; it was not entered");
    } else if (item.isFolder) {
      const int parentFd = frame.fd.Get();
      if (!Enter(parentFd, name, path)) frames_.back().keep = true;  // `frame` may have moved
    } else if (::unlinkat(frame.fd.Get(), name.c_str(), 0) != 0) {
      Keep(frame, path, std::strerror(errno));
    }
  }

  void Leave() {
    const bool keep = frames_.back().keep;
    const std::string path = frames_.back().path;
    const std::string name = names_.back();
    frames_.pop_back();
    names_.pop_back();
    const int parentFd = frames_.empty() ? parentOfTop_ : frames_.back().fd.Get();
    bool removed = false;
    if (!keep) {
      removed = ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
      if (!removed) Fail(path, std::strerror(errno));
    }
    if (frames_.empty()) {
      removedTop_ = removed;
    } else if (!removed) {
      frames_.back().keep = true;
    }
  }

  void Fail(const std::string& path, std::string reason) { failures_.push_back({path, std::move(reason)}); }

  void Keep(Frame& frame, const std::string& path, std::string reason) {
    Fail(path, std::move(reason));
    frame.keep = true;
  }

  std::vector<DeletionFailure>& failures_;
  const int parentOfTop_;
  std::vector<Frame> frames_;
  std::vector<std::string> names_;
  MountIdentity top_;
  bool removedTop_ = false;
};

std::string ParentPart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::vector<DeletionFailure> DeletePermanently(const std::string& givenPath) {
  std::vector<DeletionFailure> failures;
  const std::string path = WithoutTrailingSeparators(givenPath);
  const std::string name = NamePart(path);
  if (path.empty() || path == "/" || name.empty() || name == "." || name == "..") {
    failures.push_back({givenPath, "not a path that can be deleted"});
    return failures;
  }
  const UniqueFd parent(::open(ParentPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent) {
    failures.push_back({path, std::strerror(errno)});
    return failures;
  }
  const MountIdentity top = IdentityAt(parent.Get(), name.c_str());
  if (!top.known) {
    failures.push_back({path, std::strerror(errno)});
  } else if (!top.isFolder) {
    if (::unlinkat(parent.Get(), name.c_str(), 0) != 0) failures.push_back({path, std::strerror(errno)});
  } else {
    TreeDeleter deleter(failures, parent.Get());
    deleter.DeleteFolder(parent.Get(), name, path, top);
  }
  return failures;
}

bool IsMountPoint(const std::string& givenPath) {
  const std::string path = WithoutTrailingSeparators(givenPath);
  if (path == "/") return true;
  const MountIdentity item = IdentityAt(AT_FDCWD, path.c_str());
  const MountIdentity parent = IdentityAt(AT_FDCWD, ParentPart(path).c_str());
  if (!item.known || !parent.known) return true;
  return item.isFolder && !item.SameMount(parent);
}

}  // namespace veltrum::platform
