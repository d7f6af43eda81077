#include "platform/removal/SeenPath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/ListedWay.h"
#include "platform/removal/SeenRoot.h"

namespace veltrum::platform {
namespace {

// A name that stays inside its folder: one component, not a step up or in place.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

TMessageText Describe(SeenKind kind) {
  switch (kind) {
    case SeenKind::Folder: return Said("a folder");
    case SeenKind::Link: return Said("a symbolic link");
    default: return Said("a file");
  }
}

FileId IdOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Where the walk stopped and why: the system's error text, or a change since the scan.
FoundItem Stopped(std::string at, TMessageText reason, bool changed) {
  FoundItem found;
  found.stoppedAt = std::move(at);
  found.reason = std::move(reason);
  found.changed = changed;
  return found;
}

// Errors that say the step is no longer a folder reached without a link.
bool MeansChanged(int error) { return error == ELOOP || error == ENOTDIR || error == ENOENT; }

// Nothing lies under the name of the step the walk is at, in the open folder `folder`
// (-1 for the root): the folder is kept for the judgement of what became of it.
void NoteMissing(int folder, FoundItem& stop) {
  stop.missingStep = 0;
  if (folder < 0) return;
  stop.missingIn = UniqueFd(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!stop.missingIn) {
    stop.error = errno;
    stop.missingStep.reset();
  }
}

// Opens a folder of the way (the root as SeenRoot.h says, every other step relative to
// the last without following a link) and checks it is the one the scan saw.
UniqueFd OpenStep(int from, const SeenItem& step, bool isRoot, const std::string& at, FoundItem& stop,
                  FileId& opened) {
  if (!isRoot && !IsPlainName(step.name)) {
    stop = Stopped(at, Said("not a name inside its folder"), true);
    return UniqueFd(-1);
  }
  // O_PATH: a folder that may be searched but not read is still a step of the way.
  TMessageText refused;
  UniqueFd folder = isRoot ? OpenSeenRoot(step, refused)
                           : UniqueFd(::openat(from, step.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (!refused.Empty()) {
    stop = Stopped(at, std::move(refused), false);
    return folder;
  }
  if (!folder) {
    const int error = errno;
    stop = Stopped(at, MeansChanged(error) ? Said("it is no longer the folder the scan saw") : ErrorReason(error),
                   MeansChanged(error));
    stop.error = MeansChanged(error) ? 0 : error;
    if (error == ENOENT) NoteMissing(isRoot ? -1 : from, stop);
    return folder;
  }
  struct stat info {};
  if (::fstat(folder.Get(), &info) != 0) {
    stop = Stopped(at, ErrorReason(errno), false);
    return UniqueFd(-1);
  }
  if (TMessageText difference = DifferenceFrom(step, info); !difference.Empty()) {
    stop = Stopped(at, std::move(difference), true);
    return UniqueFd(-1);
  }
  opened = IdOf(info);
  return folder;
}

}  // namespace

bool SameModificationTime(double seconds, double otherSeconds) { return std::abs(seconds - otherSeconds) < 1.0; }

std::string TextOf(const SeenPath& path) {
  std::string text;
  for (const SeenItem& step : path) text = text.empty() ? step.name : JoinPath(text, step.name);
  return text;
}

SeenKind SeenKindOfMode(unsigned mode) {
  if (S_ISDIR(mode)) return SeenKind::Folder;
  if (S_ISLNK(mode)) return SeenKind::Link;
  return SeenKind::File;
}

ItemNow ItemNowOf(const struct stat& info) {
  return {SeenKindOfMode(info.st_mode), IdOf(info), static_cast<std::uint64_t>(info.st_size),
          double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9};
}

TMessageText DifferenceFrom(const SeenItem& seen, const ItemNow& now) {
  if (seen.kind != SeenKind::Unknown && seen.kind != now.kind) {
    return Said("it is %1 now, the scan saw %2").Part(Describe(now.kind)).Part(Describe(seen.kind));
  }
  if (seen.id && *seen.id != now.id) return Said("it is another item now (another device or inode than the scan saw)");
  if (seen.hasSizeAndTime) {
    if (now.kind != SeenKind::Folder && now.size != seen.size) return Said("its size is not the one the scan saw");
    if (!SameModificationTime(now.modifiedSeconds, seen.modifiedSeconds)) {
      return Said("its modification time is not the one the scan saw");
    }
  }
  return {};
}

TMessageText DifferenceFrom(const SeenItem& seen, const struct stat& info) {
  return DifferenceFrom(seen, ItemNowOf(info));
}

FoundItem FindAsSeen(const SeenPath& path) {
  if (path.size() < 2 || !IsPlainName(path.back().name)) {
    return Stopped(TextOf(path), Said("not a path that can be deleted"), false);
  }
  FoundItem stop;
  FileId folderId;
  std::string at = path.front().name;
  UniqueFd folder = OpenStep(AT_FDCWD, path.front(), true, at, stop, folderId);
  for (std::size_t step = 1; folder && step + 1 < path.size(); ++step) {
    at = JoinPath(at, path[step].name);
    folder = OpenStep(folder.Get(), path[step], false, at, stop, folderId);
    if (stop.missingStep) stop.missingStep = step;
  }
  if (!folder) return stop;
  const SeenItem& item = path.back();
  at = JoinPath(at, item.name);
  struct stat info {};
  if (::fstatat(folder.Get(), item.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    const int error = errno;
    FoundItem missing =
        Stopped(at, error == ENOENT ? Said("it is no longer there") : ErrorReason(error), error == ENOENT);
    if (error == ENOENT) {
      missing.missingStep = path.size() - 1;
      missing.missingIn = std::move(folder);
    }
    return missing;
  }
  if (TMessageText difference = DifferenceFrom(item, info); !difference.Empty()) {
    return Stopped(at, std::move(difference), true);
  }
  FoundItem found;
  found.parent = std::move(folder);
  found.parentId = folderId;
  found.name = item.name;
  found.isFolder = S_ISDIR(info.st_mode);
  found.id = IdOf(info);
  if (SwappableStep swappable = FirstSwappableStep(path, found); !swappable.at.empty()) {
    return Stopped(std::move(swappable.at), std::move(swappable.reason), false);
  }
  return found;
}

MovedItem MoveFoundItem(const CheckedEntry& item, const SeenItem* seen, int toFolder, const std::string& toName,
                        const std::string& shownAs) {
  MovedItem moved;
  if (!RenameNoReplaceAt(item.folder, item.name, toFolder, toName)) {
    moved.error = errno;
    moved.reason = ErrorReason(moved.error);
    return moved;
  }
  struct stat info {};
  TMessageText difference;
  if (::fstatat(toFolder, toName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    difference = Said("what took its place cannot be examined: %1").Text(ErrorText(errno));
  } else if (IdOf(info) != item.id || S_ISDIR(info.st_mode) != item.isFolder) {
    difference = Said("another item took its name just now");
  } else if (seen != nullptr) {
    difference = DifferenceFrom(*seen, info);
  }
  if (difference.Empty()) {
    moved.outcome = MoveOutcome::Moved;
  } else if (RenameNoReplaceAt(toFolder, toName, item.folder, item.name)) {
    moved.outcome = MoveOutcome::PutBack;
    moved.reason = std::move(difference);
  } else {
    moved.outcome = MoveOutcome::LeftThere;
    moved.reason = Said("%1; what took its place could not be put back (%2) and lies at %3")
                       .Part(std::move(difference))
                       .Text(ErrorText(errno))
                       .Text(shownAs);
  }
  return moved;
}

SeenPath SeenPathOf(const std::string& givenPath) {
  const std::string_view path = WithoutTrailingSlashes(givenPath);
  SeenPath seen(2);
  seen[0].name = std::string(FolderOf(path));
  seen[0].kind = SeenKind::Folder;
  seen[1].name = std::string(LastPartOf(path));
  return seen;
}

}  // namespace veltrum::platform
