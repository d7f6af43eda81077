#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/DesktopEntry.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/detail/LocalTm.h"
#include "platform/Mounts.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "platform/PathParts.h"
#include "platform/SeenPath.h"

namespace veltrum::platform {
namespace {

// Names tried before giving up: "name", "name.2", ... "name.999".
constexpr int kMaxNameAttempts = 999;

struct TrashPlace {
  std::string folder;    // holds files/ and info/
  std::string pathBase;  // info Path= is relative to this ("" for absolute paths)
};

// The folder a file system is mounted at, for the file system of an open folder: read
// from the mount table by the folder's mount id, so no path is resolved to find it.
std::string MountPointOf(int folderFd) {
  struct statx info {};
  if (::statx(folderFd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) != 0 || (info.stx_mask & STATX_MNT_ID) == 0) {
    return {};
  }
  for (const MountEntry& mount : ReadMountInfo()) {
    if (static_cast<std::uint64_t>(mount.mountId) == info.stx_mnt_id) return mount.mountPoint;
  }
  return {};
}

bool DeviceOf(const std::string& path, dev_t& device) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  device = info.st_dev;
  return true;
}

bool MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PrepareTrash(const std::string& folder) {
  return MakePrivateFolder(folder) && MakePrivateFolder(folder + "/files") && MakePrivateFolder(folder + "/info");
}

// The device of the folder or, while it does not exist yet, of its nearest ancestor.
bool DeviceOfFolderToBe(std::string folder, dev_t& device) {
  while (!DeviceOf(folder, device)) {
    if (folder == "/" || folder.empty() || folder.front() != '/') return false;
    folder = FolderOf(folder);
  }
  return true;
}

bool FindTrash(int parentFd, dev_t device, const std::string& dataFolder, TrashPlace& place, std::string& reason) {
  dev_t homeDevice = 0;
  if (!DeviceOfFolderToBe(dataFolder, homeDevice)) {
    reason = "the data folder " + dataFolder + " cannot be used";
    return false;
  }
  if (homeDevice == device) {
    // The user's own Trash; when it cannot be made, no other one is tried.
    place = {JoinPath(dataFolder, "Trash"), ""};
    if (MakeFolders(dataFolder) && PrepareTrash(place.folder)) return true;
    reason = "cannot create the Trash in " + dataFolder + ": " + ErrorText(errno);
    return false;
  }
  const std::string top = MountPointOf(parentFd);
  if (top.empty()) {
    reason = "cannot tell where its file system is mounted";
    return false;
  }
  const std::string uid = std::to_string(CurrentUserId());
  struct stat shared {};
  const std::string sharedTrash = JoinPath(top, ".Trash");
  if (::lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) != 0) {
    place = {JoinPath(sharedTrash, uid), top};
    if (PrepareTrash(place.folder)) return true;
  }
  place = {JoinPath(top, ".Trash-" + uid), top};
  if (PrepareTrash(place.folder)) return true;
  reason = "no Trash can be used on the file system of " + top;
  return false;
}

std::string Now() {
  const std::tm local = LocalTimeNow();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string InfoText(const std::string& path, const TrashPlace& place, const std::string& date) {
  std::string recorded = path;
  if (!place.pathBase.empty() && place.pathBase != "/" && path.starts_with(place.pathBase + "/")) {
    recorded = path.substr(place.pathBase.size() + 1);
  }
  return "[Trash Info]\nPath=" + FileUri(recorded).substr(7) + "\nDeletionDate=" + date + "\n";
}

// Reserves a name by creating its info file exclusively; the name, or empty.
std::string ReserveName(const TrashPlace& place, const std::string& name, const std::string& text) {
  const auto dot = name.find('.', 1);
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    std::string candidate = name;
    if (attempt > 1) {
      std::string number = ".";
      number += std::to_string(attempt);
      candidate = dot == std::string::npos ? name + number : name.substr(0, dot) + number + name.substr(dot);
    }
    if (LinkStatusOf(place.folder + "/files/" + candidate).kind != FileKind::Missing) continue;
    const std::string info = place.folder + "/info/" + candidate + ".trashinfo";
    UniqueFd fd(::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) || !CloseChecked(fd)) {
      ::unlink(info.c_str());
      return {};
    }
    return candidate;
  }
  return {};
}

}  // namespace

TrashResult MoveToTrashAsSeen(const SeenPath& seen, const std::string& dataFolder, const std::string& deletionDate) {
  TrashResult result;
  const FoundItem item = FindAsSeen(seen);
  if (!item.parent) {
    result.reason = item.stoppedAt + ": " + item.reason;
    result.changedAt = item.changed ? item.stoppedAt : std::string();
    return result;
  }
  const std::string absolute = TextOf(seen);
  TrashPlace place;
  if (!FindTrash(item.parent.Get(), static_cast<dev_t>(item.id.device), dataFolder, place, result.reason)) {
    return result;
  }
  if (absolute == place.folder || place.folder.starts_with(absolute + "/")) {
    result.reason = "the Trash itself cannot be moved to the Trash";
    return result;
  }
  const std::string reserved =
      ReserveName(place, item.name, InfoText(absolute, place, deletionDate.empty() ? Now() : deletionDate));
  if (reserved.empty()) {
    result.reason = "cannot write the Trash's information file: " + ErrorText(errno);
    return result;
  }
  const std::string files = place.folder + "/files";
  const UniqueFd filesFd(::open(files.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // Moved from the folder the walk holds: a folder on the way swapped since cannot
  // redirect it. Across file systems the kernel refuses the rename; nothing is copied.
  if (!filesFd || !RenameNoReplaceAt(item.parent.Get(), item.name, filesFd.Get(), reserved)) {
    result.reason = ErrorText(errno);
    ::unlink((place.folder + "/info/" + reserved + ".trashinfo").c_str());
    return result;
  }
  result.moved = true;
  result.trashedAs = files + "/" + reserved;
  return result;
}

TrashResult MoveToTrash(const std::string& path, const std::string& dataFolder, const std::string& deletionDate) {
  return MoveToTrashAsSeen(SeenPathOf(AbsolutePath(path)), dataFolder, deletionDate);
}

}  // namespace veltrum::platform
