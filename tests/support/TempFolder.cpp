#include "tests/support/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace veltrum::testing {
namespace {

std::string BaseFolder(TempFolder::Backing backing) {
  constexpr const char* kMemory = "/dev/shm";
  struct stat memory {};
  if (backing == TempFolder::Backing::Memory && ::stat(kMemory, &memory) == 0 && S_ISDIR(memory.st_mode) &&
      ::access(kMemory, W_OK) == 0) {
    return kMemory;
  }
  return std::filesystem::temp_directory_path().string();
}

void Tell(const std::string& path, const char* what) {
  std::fprintf(stderr, "temporary folder: cannot %s %s: %s\n", what, path.c_str(), std::strerror(errno));
}

// One open folder, closed when it goes.
class OpenFolder {
 public:
  explicit OpenFolder(int fd = -1) : fd_(fd) {}
  ~OpenFolder() { Reset(); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int Fd() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A folder on the way down: its name in its parent, who it is (so the way back up is
// checked to lead where it came from), and its sub-folders still to remove.
struct Level {
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<std::string> folders;
};

// Opens the folder `name` below parent as the folder it is, never through a link and
// never onto another file system; gives the owner back the rights a test may have
// taken away. -1 when it cannot.
int EnterFolder(int parent, const char* name, dev_t device, Level& level) {
  struct stat facts {};
  if (::fstatat(parent, name, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(facts.st_mode)) return -1;
  if (facts.st_dev != device) return -1;  // a mount point: its file system is not ours to clear
  if ((facts.st_mode & S_IRWXU) != S_IRWXU) {
    ::fchmodat(parent, name, (facts.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
  }
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != facts.st_dev || opened.st_ino != facts.st_ino) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  level = {name, opened.st_dev, opened.st_ino, {}};
  return fd;
}

// Removes every entry of the open folder but its sub-folders, which it lists in level.
void ClearFiles(int fd, Level& level, const std::string& where) {
  DIR* listing = ::fdopendir(::dup(fd));
  if (listing == nullptr) return Tell(where, "list");
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat facts {};
    if (::fstatat(fd, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(facts.st_mode)) {
      level.folders.push_back(name);
    } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
      Tell(where + "/" + name, "remove");
    }
  }
  ::closedir(listing);
}

// The path of the current folder, for messages only.
std::string Where(const std::string& root, const std::vector<Level>& levels) {
  std::string path = root;
  for (std::size_t i = 1; i < levels.size(); ++i) path += "/" + levels[i].name;
  return path;
}

// Walks down one folder at a time and back up through "..", checked against the
// folder it came from, so neither the depth of a chain nor the number of open files
// limits it, and a folder swapped for a link on the way is never followed.
void ClearFolder(const std::string& root, int rootFd, const struct stat& rootFacts) {
  std::vector<Level> levels{{"", rootFacts.st_dev, rootFacts.st_ino, {}}};
  OpenFolder current(::dup(rootFd));
  ClearFiles(current.Fd(), levels.back(), root);
  while (true) {
    if (!levels.back().folders.empty()) {
      const std::string name = levels.back().folders.back();
      levels.back().folders.pop_back();
      Level below;
      const int fd = EnterFolder(current.Fd(), name.c_str(), rootFacts.st_dev, below);
      if (fd < 0) {
        if (::unlinkat(current.Fd(), name.c_str(), AT_REMOVEDIR) != 0) Tell(Where(root, levels) + "/" + name, "enter");
        continue;
      }
      current.Reset(fd);
      levels.push_back(std::move(below));
      ClearFiles(current.Fd(), levels.back(), Where(root, levels));
      continue;
    }
    if (levels.size() == 1) return;
    const std::string name = levels.back().name;
    levels.pop_back();
    const int parent = ::openat(current.Fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat facts {};
    if (parent < 0 || ::fstat(parent, &facts) != 0 || facts.st_dev != levels.back().device ||
        facts.st_ino != levels.back().inode) {
      if (parent >= 0) ::close(parent);
      errno = ESTALE;
      return Tell(Where(root, levels), "return to");
    }
    current.Reset(parent);
    if (::unlinkat(current.Fd(), name.c_str(), AT_REMOVEDIR) != 0) Tell(Where(root, levels) + "/" + name, "remove");
  }
}

// Removes path and everything below it; what cannot be removed is told on standard
// error and left.
void RemoveTree(const std::string& path) {
  struct stat facts {};
  if (::lstat(path.c_str(), &facts) != 0) return;
  if (!S_ISDIR(facts.st_mode)) {
    if (::unlink(path.c_str()) != 0) Tell(path, "remove");
    return;
  }
  if ((facts.st_mode & S_IRWXU) != S_IRWXU) {
    ::fchmodat(AT_FDCWD, path.c_str(), (facts.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
  }
  OpenFolder root(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (root.Fd() < 0 || ::fstat(root.Fd(), &opened) != 0) return Tell(path, "open");
  ClearFolder(path, root.Fd(), opened);
  if (::rmdir(path.c_str()) != 0) Tell(path, "remove");
}

}  // namespace

TempFolder::TempFolder(Backing backing) {
  // Short: the windows' tests show these paths, and a long one is elided there.
  std::string pattern = BaseFolder(backing) + "/veltrum-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make the temporary folder " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

TempFolder::~TempFolder() { RemoveTree(path_); }

void TempFolder::OpenToOthers() const {
  if (::chmod(path_.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot open " + path_ + " to others: " + std::strerror(errno));
  }
}

}  // namespace veltrum::testing
