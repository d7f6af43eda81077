#include "platform/removal/TrashFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Mounts.h"
#include "platform/OwnFolder.h"
#include "platform/Process.h"
#include "platform/WriteTarget.h"
#include "platform/pure/PathParts.h"

namespace veltrum::platform {
namespace {

// Folders climbed at most from an item's folder to the root of its file system.
constexpr int kMaxClimb = 4096;

// The Trash folder `name` of `holder`, with its files and info folders.
TrashFolder OpenTrashIn(int holder, const std::string& name, const std::string& shownPath,
                        const std::string& pathBase) {
  TrashFolder trash;
  trash.path = shownPath;
  trash.pathBase = pathBase;
  const UniqueFd folder = OpenOwnFolder(holder, name, shownPath, trash.reason);
  UniqueFd files = folder ? OpenOwnFolder(folder.Get(), "files", shownPath + "/files", trash.reason) : UniqueFd();
  if (files) trash.info = OpenOwnFolder(folder.Get(), "info", shownPath + "/info", trash.reason);
  if (trash.info) trash.files = std::move(files);
  return trash;
}

// The root of the mounted file system that holds the open folder, climbed to through
// "..": no path is resolved, so no link or rename on the way leads anywhere else.
UniqueFd MountRootOf(int folder) {
  UniqueFd current(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (int step = 0; current && step < kMaxClimb; ++step) {
    FileStatus status;
    if (StatOpen(current.Get(), status) != 0) return UniqueFd();
    if (status.mountRoot) return current;
    current = UniqueFd(::openat(current.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return UniqueFd();
}

// Where the file system of an open folder is mounted, as text: read from the mount
// table by the folder's mount id.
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

TrashFolder OpenTopTrash(int itemFolder) {
  const UniqueFd top = MountRootOf(itemFolder);
  const std::string topPath = MountPointOf(itemFolder);
  if (!top || topPath.empty()) {
    TrashFolder none;
    none.reason = Said("cannot tell where its file system is mounted");
    return none;
  }
  const std::string uid = std::to_string(CurrentUserId());
  TMessageText sharedReason;
  // Opened without following a link, and checked for the sticky bit on what was opened.
  const UniqueFd shared = OpenPassageAt(top.Get(), ".Trash");
  if (shared && (StatusOfOpen(shared.Get()).mode & S_ISVTX) != 0) {
    TrashFolder trash = OpenTrashIn(shared.Get(), uid, JoinPath(topPath, ".Trash/" + uid), topPath);
    if (trash.Found()) return trash;
    sharedReason = trash.reason;
  }
  TrashFolder own = OpenTrashIn(top.Get(), ".Trash-" + uid, JoinPath(topPath, ".Trash-" + uid), topPath);
  if (own.Found()) return own;
  if (sharedReason.Empty()) {
    own.reason = Said("no Trash can be used on the file system of %1: %2").Text(topPath).Part(std::move(own.reason));
  } else {
    own.reason = Said("no Trash can be used on the file system of %1: %2; %3")
                     .Text(topPath)
                     .Part(std::move(sharedReason))
                     .Part(std::move(own.reason));
  }
  return own;
}

TrashFolder OpenHomeTrash(const std::string& dataFolder) {
  TrashFolder none;
  if (!MakeFolders(dataFolder)) {
    none.reason = Said("cannot create the data folder %1: %2").Text(dataFolder).Text(ErrorText(errno));
    return none;
  }
  const WriteTarget target = OpenWriteTarget(dataFolder);
  const UniqueFd data = target.Found() ? OpenPassageAt(target.folder.Get(), target.name) : UniqueFd();
  if (!data) {
    none.reason = !target.foreignLink.empty()
                      ? Said("the data folder %1 is reached through %2, a link of another user")
                            .Text(dataFolder)
                            .Text(target.foreignLink)
                      : Said("the data folder %1 cannot be opened").Text(dataFolder);
    return none;
  }
  // The user's own Trash; when it cannot be used, no other one is tried.
  return OpenTrashIn(data.Get(), "Trash", JoinPath(dataFolder, "Trash"), "");
}

// The device of the folder or, while it does not exist yet, of its nearest ancestor.
bool DeviceOfFolderToBe(std::string folder, std::uint64_t& device) {
  FileFacts facts = StatusOf(folder);
  while (facts.kind != FileKind::Folder) {
    if (folder == "/" || folder.empty() || folder.front() != '/') return false;
    folder = std::string(FolderOf(folder));
    facts = StatusOf(folder);
  }
  device = facts.device;
  return true;
}

}  // namespace

TrashFolder OpenTrashFor(int itemFolder, std::uint64_t device, const std::string& dataFolder) {
  std::uint64_t homeDevice = 0;
  if (!DeviceOfFolderToBe(dataFolder, homeDevice)) {
    TrashFolder none;
    none.reason = Said("the data folder %1 cannot be used").Text(dataFolder);
    return none;
  }
  return homeDevice == device ? OpenHomeTrash(dataFolder) : OpenTopTrash(itemFolder);
}

}  // namespace veltrum::platform
