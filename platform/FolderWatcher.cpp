// inotify behind the folder monitor: one watch per folder of the subtree.
#include "platform/FolderWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <system_error>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"

namespace veltrum::platform {
namespace {

using namespace folder_watch;

constexpr std::uint32_t kNameKinds = FileName | DirName;
constexpr std::uint32_t kAttributeKinds = Attributes | Creation | Security;
constexpr std::uint32_t kWriteKinds = Size | LastWrite;

std::uint32_t KernelMask(std::uint32_t kinds, bool subtree) {
  std::uint32_t mask = IN_ONLYDIR;
  // Sub-folders are followed through their creation, moves and removal whatever is
  // reported, so a subtree watch always asks for the name events.
  if ((kinds & kNameKinds) || subtree) mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (kinds & kAttributeKinds) mask |= IN_ATTRIB;
  if (kinds & kWriteKinds) mask |= IN_MODIFY;
  if (kinds & LastAccess) mask |= IN_ACCESS;
  return mask;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder;
  path += '/';
  path += name;
  return path;
}

}  // namespace

bool IsExistingFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FolderWatcher::FolderWatcher(std::string folder, std::uint32_t kinds, bool subtree, Options options)
    : folder_(std::move(folder)), kinds_(kinds), subtree_(subtree), options_(std::move(options)),
      mask_(KernelMask(kinds, subtree)), queue_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), buffer_(64 * 1024) {
  if (!queue_ || !wake_) throw std::system_error(errno, std::generic_category(), "inotify");
  folder_.resize(WithoutTrailingSlashes(folder_).size());
}

std::string FolderWatcher::FullPath(const std::string& relative) const {
  if (relative.empty()) return folder_;
  return folder_ == "/" ? "/" + relative : folder_ + "/" + relative;
}

void FolderWatcher::Log(const std::string& text) const {
  if (options_.log) options_.log("FolderMon - " + folder_ + ": " + text);
}

void FolderWatcher::Start(std::vector<FolderChangeRecord>& out) {
  WatchTree("", out);
  if (unwatched_ > 0) {
    Log(std::to_string(unwatched_) + " folders are not watched: the inotify watch limit was reached after " +
        std::to_string(paths_.size()) + " watches (fs.inotify.max_user_watches)");
  }
}

void FolderWatcher::Stop() {
  stopped_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
}

int FolderWatcher::AddWatch(const std::string& relative) {
  int wd = -1;
  int error = ENOSPC;
  if (paths_.size() < options_.watchLimit) {
    // The watched folder itself may be a link to a folder; nothing below it is followed.
    const std::uint32_t follow = relative.empty() ? 0 : IN_DONT_FOLLOW;
    wd = ::inotify_add_watch(queue_.Get(), FullPath(relative).c_str(), mask_ | follow);
    error = errno;
  }
  if (wd >= 0) {
    paths_[wd] = relative;
    return 0;
  }
  if (error == ENOSPC) {
    ++unwatched_;
  } else {
    Log("cannot watch \"" + relative + "\": " + ErrorText(error));
  }
  return error;
}

// Watches the folder and, for a subtree watch, every folder below it on the same file
// system (as the scan, the monitor does not cross into other mounts).
void FolderWatcher::WatchTree(const std::string& relative, std::vector<FolderChangeRecord>& out) {
  // The file system the tree lies on; the watched folder itself may be a link to it.
  struct stat top {};
  if (::stat(FullPath(relative).c_str(), &top) != 0) {
    if (!relative.empty()) return;  // gone again before it could be watched
  }
  // Breadth first: when the watches run out, the levels nearest the top have them.
  std::deque<std::string> stack{relative};
  DirectoryReader reader;
  std::vector<RawDirEntry> entries;
  std::string names;
  while (!stack.empty() && !stopped_) {
    const std::string current = std::move(stack.front());
    stack.pop_front();
    if (const int error = AddWatch(current); error != 0) {
      if (current.empty()) {
        Log("the folder cannot be watched; no changes will be reported");
        out.push_back({std::u16string(), FolderChange::NotWatched});
      } else if (error == ENOSPC && !limitTold_) {
        limitTold_ = true;
        out.push_back({DecodeFileName(current), FolderChange::NotWatched});
      }
      continue;
    }
    if (!subtree_) continue;
    int error = 0;
    UniqueFd folder = OpenFolderAt(AT_FDCWD, FullPath(current).c_str(), error);
    if (!folder || reader.ReadAll(folder.Get(), entries, names) != 0) continue;
    for (const RawDirEntry& entry : entries) {
      if (entry.type != DT_DIR && entry.type != DT_UNKNOWN) continue;
      const std::string name(entry.Name(names));
      FileStatus status;
      if (StatAt(folder.Get(), name.c_str(), status) != 0 || !S_ISDIR(status.mode)) continue;
      if (status.device != top.st_dev) continue;
      stack.push_back(Join(current, name));
    }
  }
}

void FolderWatcher::ForgetTree(const std::string& relative) {
  for (auto it = paths_.begin(); it != paths_.end();) {
    if (IsPathOrBelow(it->second, relative)) {
      ::inotify_rm_watch(queue_.Get(), it->first);
      it = paths_.erase(it);
    } else {
      ++it;
    }
  }
}

void FolderWatcher::RenameTree(const std::string& from, const std::string& to) {
  for (auto& [wd, path] : paths_) {
    if (IsPathOrBelow(path, from)) path = to + path.substr(from.size());
  }
}

bool FolderWatcher::Wait(std::vector<FolderChangeRecord>& out) {
  while (!stopped_) {
    pollfd fds[2] = {{wake_.Get(), POLLIN, 0}, {queue_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      // A poll that cannot wait must not spin: give up watching.
      Log(std::string("waiting for changes failed: ") + ErrorText(errno));
      return false;
    }
    if (stopped_ || (fds[0].revents & POLLIN)) return false;
    if (fds[1].revents & POLLIN) {
      ReadEvents(out);
      if (!out.empty()) return true;
    }
  }
  return false;
}

bool FolderWatcher::ReadEvents(std::vector<FolderChangeRecord>& out) {
  for (;;) {
    const ssize_t got = ::read(queue_.Get(), buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (pending_.cookie == 0) return true;
      // A move's first half ended the read: give the second half a moment to arrive.
      pollfd fd{queue_.Get(), POLLIN, 0};
      if (::poll(&fd, 1, options_.pairingWaitMs) > 0) continue;
      FlushPendingMove(out);
      return true;
    }
    std::size_t offset = 0;
    while (offset + sizeof(inotify_event) <= std::size_t(got)) {
      inotify_event header;
      std::memcpy(&header, buffer_.data() + offset, sizeof header);
      const std::size_t size = sizeof header + header.len;
      if (offset + size > std::size_t(got)) break;
      const char* name = buffer_.data() + offset + sizeof header;
      HandleEvent(header.wd, header.mask, header.cookie, std::string_view(name, ::strnlen(name, header.len)), out);
      offset += size;
    }
  }
}

void FolderWatcher::HandleEvent(int wd, std::uint32_t mask, std::uint32_t cookie, std::string_view name,
                                std::vector<FolderChangeRecord>& out) {
  if (mask & IN_Q_OVERFLOW) {
    Log("changes were lost: the notification queue overflowed");
    out.push_back({std::u16string(), FolderChange::ChangesLost});
    return;
  }
  const auto watched = paths_.find(wd);
  if (watched == paths_.end()) return;
  if (mask & IN_IGNORED) {
    if (watched->second.empty()) Log("the watched folder is gone; no further changes will be reported");
    paths_.erase(watched);
    return;
  }
  if (mask & (IN_DELETE_SELF | IN_MOVE_SELF)) return;  // its parent's watch reports it
  const std::string path = Join(watched->second, name);
  const bool isDir = (mask & IN_ISDIR) != 0;
  const bool secondHalf = (mask & IN_MOVED_TO) && pending_.cookie != 0 && pending_.cookie == cookie;
  if (pending_.cookie != 0 && !secondHalf) FlushPendingMove(out);

  if (mask & IN_MOVED_FROM) {
    pending_ = {cookie == 0 ? 1u : cookie, wd, path, isDir};
  } else if (secondHalf) {
    const PendingMove from = std::move(pending_);
    pending_ = {};
    const bool rename = from.wd == wd;
    Report(out, from.path, rename ? FolderChange::RenamedOld : FolderChange::Removed, isDir, 0);
    Report(out, path, rename ? FolderChange::RenamedNew : FolderChange::Added, isDir, 0);
    if (isDir && subtree_) RenameTree(from.path, path);
  } else if (mask & (IN_MOVED_TO | IN_CREATE)) {
    Report(out, path, FolderChange::Added, isDir, 0);
    if (isDir && subtree_) WatchTree(path, out);
  } else if (mask & IN_DELETE) {
    Report(out, path, FolderChange::Removed, isDir, 0);
  } else if (mask & IN_MODIFY) {
    Report(out, path, FolderChange::Modified, isDir, kWriteKinds);
  } else if (mask & IN_ATTRIB) {
    Report(out, path, FolderChange::Modified, isDir, kAttributeKinds);
  } else if (mask & IN_ACCESS) {
    Report(out, path, FolderChange::Modified, isDir, LastAccess);
  }
}

// The first half of a move whose second half never came: the item left the tree.
void FolderWatcher::FlushPendingMove(std::vector<FolderChangeRecord>& out) {
  PendingMove from = std::move(pending_);
  pending_ = {};
  Report(out, from.path, FolderChange::Removed, from.isDir, 0);
  if (from.isDir && subtree_) ForgetTree(from.path);
}

// kind 0: a name event, reported under FileName or DirName by what the item is.
void FolderWatcher::Report(std::vector<FolderChangeRecord>& out, const std::string& path, FolderChange action,
                           bool isDir, std::uint32_t kind) {
  if (kind == 0) kind = isDir ? DirName : FileName;
  if (kinds_ & kind) out.push_back({DecodeFileName(path), action});
}

}  // namespace veltrum::platform
