#include "platform/Trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/DesktopEntry.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/detail/LocalTm.h"
#include "platform/Mounts.h"
#include "platform/PathParts.h"
#include "platform/SeenPath.h"
#include "platform/TrashFolder.h"
#include "platform/UniqueFd.h"

namespace veltrum::platform {
namespace {

// Names tried before giving up: "name", "name.2", ... "name.999".
constexpr int kMaxNameAttempts = 999;

std::string Now() {
  const std::tm local = LocalTimeNow();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string InfoText(const std::string& path, const TrashFolder& trash, const std::string& date) {
  std::string recorded = path;
  if (!trash.pathBase.empty() && trash.pathBase != "/" && path.starts_with(trash.pathBase + "/")) {
    recorded = path.substr(trash.pathBase.size() + 1);
  }
  return "[Trash Info]\nPath=" + FileUri(recorded).substr(7) + "\nDeletionDate=" + date + "\n";
}

// Reserves a name by creating its info file exclusively; the name, or empty.
std::string ReserveName(const TrashFolder& trash, const std::string& name, const std::string& text) {
  const auto dot = name.find('.', 1);
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    std::string candidate = name;
    if (attempt > 1) {
      std::string number = ".";
      number += std::to_string(attempt);
      candidate = dot == std::string::npos ? name + number : name.substr(0, dot) + number + name.substr(dot);
    }
    if (LinkStatusAt(trash.files.Get(), candidate).kind != FileKind::Missing) continue;
    const std::string info = candidate + ".trashinfo";
    UniqueFd fd = CreateNewFileAt(trash.info.Get(), info);
    if (!fd) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) || !CloseChecked(fd)) {
      RemoveFileAt(trash.info.Get(), info);
      return {};
    }
    return candidate;
  }
  return {};
}

// Why an open folder may not be moved: renaming a folder that holds a mount point
// would carry the mounted file system along into the Trash. Empty when it may.
std::string MountPointInside(int folder) {
  // The folder's path as the kernel knows it now, to compare with the mount table's.
  const std::string path = LinkTextAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(folder));
  if (path.empty()) return "cannot tell whether a file system is mounted inside it: " + ErrorText(errno);
  for (const MountEntry& mount : ReadMountInfo()) {
    if (IsStrictlyBelow(mount.mountPoint, path)) {
      return "a file system is mounted at " + mount.mountPoint + " inside it; a folder holding a mount point stays";
    }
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
  if (item.isFolder) {
    const UniqueFd folder = OpenPassageAt(item.parent.Get(), item.name);
    const FileFacts facts = folder ? StatusOfOpen(folder.Get()) : FileFacts{};
    if (FileId{facts.device, facts.inode} != item.id) {
      result.reason = "another item took its name just now";
      result.changedAt = absolute;
      return result;
    }
    result.reason = MountPointInside(folder.Get());
    if (!result.reason.empty()) return result;
  }
  const TrashFolder trash = OpenTrashFor(item.parent.Get(), item.id.device, dataFolder);
  if (!trash.Found()) {
    result.reason = trash.reason;
    return result;
  }
  if (absolute == trash.path || trash.path.starts_with(absolute + "/")) {
    result.reason = "the Trash itself cannot be moved to the Trash";
    return result;
  }
  const std::string reserved =
      ReserveName(trash, item.name, InfoText(absolute, trash, deletionDate.empty() ? Now() : deletionDate));
  if (reserved.empty()) {
    result.reason = "cannot write the Trash's information file: " + ErrorText(errno);
    return result;
  }
  // Moved from the folder the walk holds into the Trash's own "files", and checked
  // there: across file systems the kernel refuses the rename, and nothing is copied.
  const std::string trashedAs = trash.path + "/files/" + reserved;
  const MovedItem moved = MoveFoundItem(item.Entry(), &seen.back(), trash.files.Get(), reserved, trashedAs);
  if (moved.outcome == MoveOutcome::Moved) {
    result.moved = true;
    result.trashedAs = trashedAs;
    return result;
  }
  // What could not go back keeps its information file, so it can be restored.
  if (moved.outcome != MoveOutcome::LeftThere) RemoveFileAt(trash.info.Get(), reserved + ".trashinfo");
  result.reason = moved.reason;
  if (moved.outcome == MoveOutcome::PutBack) result.changedAt = absolute;
  return result;
}

TrashResult MoveToTrash(const std::string& path, const std::string& dataFolder, const std::string& deletionDate) {
  return MoveToTrashAsSeen(SeenPathOf(AbsolutePath(path)), dataFolder, deletionDate);
}

}  // namespace veltrum::platform
