#include "platform/removal/Trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/DesktopEntry.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/detail/LocalTm.h"
#include "platform/removal/detail/TrashRecord.h"
#include "platform/Mounts.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/TrashFolder.h"
#include "platform/removal/detail/ItemWhereabouts.h"
#include "platform/removal/detail/LeftoverAsides.h"
#include "platform/removal/detail/RunRecord.h"
#include "platform/UniqueFd.h"
#include "platform/WorkRecords.h"

namespace veltrum::platform {
namespace {

// Names tried before giving up: "name", "name.2", ... "name.999".
constexpr int kMaxNameAttempts = 999;
// An item's name in the Trash leaves room for ".trashinfo" in its information file's
// name (NAME_MAX, 255 bytes), and for the number a taken name gets.
constexpr std::size_t kMaxTrashNameBytes = 255 - detail::kInfoSuffix.size();
constexpr std::size_t kNumberRoom = 4;  // ".999"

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

// The name an item takes in the Trash at the given attempt: its own, numbered from the
// second attempt on ("a.2.txt"), and cut at a character's start where it would be too
// long (the information file keeps the whole path, so a restore brings the name back).
std::string CandidateName(const std::string& name, int attempt) {
  const std::size_t room = kMaxTrashNameBytes - (attempt > 1 ? kNumberRoom : 0);
  std::string base = name;
  if (base.size() > room) {
    std::size_t cut = kMaxTrashNameBytes - kNumberRoom;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  if (attempt == 1) return base;
  const auto dot = base.find('.', 1);
  std::string number = ".";
  number += std::to_string(attempt);
  return dot == std::string::npos ? base + number : base.substr(0, dot) + number + base.substr(dot);
}

// Reserves a name by creating its info file exclusively, recorded before it is filled;
// the name, or empty.
std::string ReserveName(const TrashFolder& trash, const std::string& name, const std::string& text,
                        WorkRecord& record) {
  const FileFacts infoFolder = StatusOfOpen(trash.info.Get());
  record.NoteFileSystem(trash.info.Get());
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    const std::string candidate = CandidateName(name, attempt);
    if (LinkStatusAt(trash.files.Get(), candidate).kind != FileKind::Missing) continue;
    const std::string info = candidate + std::string(detail::kInfoSuffix);
    record.Add({"info", RecordNumber(infoFolder.device), RecordNumber(infoFolder.inode), trash.path, candidate,
                RecordNumber(std::uint64_t(BirthClockNow()))});
    UniqueFd fd = CreateNewFileAt(trash.info.Get(), info);
    if (!fd) {
      if (errno == EEXIST) continue;
      return {};
    }
    const FileFacts made = StatusOfOpen(fd.Get());
    record.Add({"made", candidate, RecordNumber(made.device), RecordNumber(made.inode)});
    if (::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) || !CloseChecked(fd)) {
      const int error = errno;
      RemoveFileAt(trash.info.Get(), info);
      errno = error;
      return {};
    }
    return candidate;
  }
  return {};
}

// Why an open folder may not be moved: renaming a folder that holds a mount point
// would carry the mounted file system along into the Trash. Empty when it may.
TMessageText MountPointInside(int folder) {
  // The folder's path as the kernel knows it now, to compare with the mount table's.
  const std::string path = LinkTextAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(folder));
  if (path.empty()) return Said("cannot tell whether a file system is mounted inside it: %1").Text(ErrorText(errno));
  for (const MountEntry& mount : ReadMountInfo()) {
    if (IsStrictlyBelow(mount.mountPoint, path)) {
      return Said("a file system is mounted at %1 inside it; a folder holding a mount point stays").Text(mount.mountPoint);
    }
  }
  return {};
}

// The item the walk did not find as the scan saw it: gone (a delete of this program took
// it), not where the scan saw it, or not what the scan saw, each at the step the walk
// stopped at. The reason names that step unless `bare` (the caller tells it at the step).
TrashResult NotMoved(const FoundItem& item, bool bare) {
  TrashResult result;
  result.gone = item.gone;
  if (item.gone) return result;
  if (item.notFound) {
    result.notFoundAt = item.stoppedAt;
    return result;
  }
  result.changedAt = item.changed ? item.stoppedAt : std::string();
  result.reason = bare && item.changed ? item.reason : Said("%1: %2").Text(item.stoppedAt).Part(item.reason);
  return result;
}

// The found item was not under its name when the move came to it: what became of it.
void SettleVanished(const FoundItem& item, const SeenPath& seen, detail::ItemWhereabouts& whereabouts,
                    TrashResult& result) {
  const detail::Verdict verdict = whereabouts.Missing(item.parent.Get(), seen[seen.size() - 2], seen.back());
  switch (verdict.where) {
    case detail::Whereabouts::Gone:
    case detail::Whereabouts::Taken: result.gone = true; break;
    case detail::Whereabouts::NotFound: result.notFoundAt = TextOf(seen); break;
    default:
      result.reason = detail::ItemWhereabouts::ChangeReason(verdict);
      result.changedAt = TextOf(seen);
      break;
  }
}

// Why the found item may not go to the Trash; empty when it may. A folder that holds a
// mount point stays: the move would carry the mounted file system along.
TMessageText MayNotGo(const FoundItem& item, const std::string& absolute, std::string& changedAt) {
  if (!item.isFolder) return {};
  const UniqueFd folder = OpenPassageAt(item.parent.Get(), item.name);
  const FileFacts facts = folder ? StatusOfOpen(folder.Get()) : FileFacts{};
  if (FileId{facts.device, facts.inode} != item.id) {
    changedAt = absolute;
    return Said("another item took its name just now");
  }
  return MountPointInside(folder.Get());
}

// Moves the item the walk found into the Trash of its file system.
TrashResult MoveFound(const FoundItem& item, const SeenPath& seen, const std::string& dataFolder,
                      const std::string& deletionDate, detail::ItemWhereabouts& whereabouts) {
  TrashResult result;
  const std::string absolute = TextOf(seen);
  if (result.reason = MayNotGo(item, absolute, result.changedAt); !result.reason.Empty()) return result;
  const TrashFolder trash = OpenTrashFor(item.parent.Get(), item.id.device, dataFolder);
  if (!trash.Found()) {
    result.reason = trash.reason;
    return result;
  }
  if (absolute == trash.path || trash.path.starts_with(absolute + "/")) {
    result.reason = Said("the Trash itself cannot be moved to the Trash");
    return result;
  }
  // Should this run end before the move, the next one removes the information file.
  WorkRecord record = WorkRecord::Begin(detail::kTrashRecordKind);
  const std::string reserved =
      ReserveName(trash, item.name, InfoText(absolute, trash, deletionDate.empty() ? Now() : deletionDate), record);
  if (reserved.empty()) {
    result.reason = Said("cannot write the Trash's information file: %1").Text(ErrorText(errno));
    record.Finish();
    return result;
  }
  // Moved from the folder the walk holds into the Trash's own "files", and checked
  // there: across file systems the kernel refuses the rename, and nothing is copied.
  const std::string trashedAs = trash.path + "/files/" + reserved;
  const MovedItem moved = MoveFoundItem(item.Entry(), &seen.back(), trash.files.Get(), reserved, trashedAs);
  if (moved.outcome == MoveOutcome::Moved) {
    record.Finish();
    whereabouts.MovedWhole(item.id, item.parentId, item.name);
    result.moved = true;
    result.trashedAs = trashedAs;
    return result;
  }
  // What could not go back keeps its information file, so it can be restored.
  if (moved.outcome != MoveOutcome::LeftThere) {
    RemoveFileAt(trash.info.Get(), reserved + std::string(detail::kInfoSuffix));
  }
  record.Finish();
  if (moved.outcome == MoveOutcome::Refused && moved.error == ENOENT &&
      LinkStatusAt(item.parent.Get(), item.name).kind == FileKind::Missing) {
    SettleVanished(item, seen, whereabouts, result);
    return result;
  }
  result.reason = moved.reason;
  if (moved.outcome == MoveOutcome::PutBack) result.changedAt = absolute;
  return result;
}

// `bare`: a change found on the way is told by its reason alone (NotMoved).
TrashResult MoveOne(const SeenPath& seen, const std::string& dataFolder, const std::string& deletionDate,
                    detail::ItemWhereabouts& whereabouts, bool bare) {
  const FoundItem item = whereabouts.Find(seen);
  if (!item.parent) return NotMoved(item, bare);
  return MoveFound(item, seen, dataFolder, deletionDate, whereabouts);
}

// The user stopped the moves before the item at `path`.
DeletionFailure StoppedBefore(const std::string& path, std::size_t untried) {
  DeletionFailure failure{path, Said("the move to the Trash was stopped before it")};
  failure.untried = untried;
  failure.cancelled = true;
  return failure;
}

}  // namespace

TrashResult MoveToTrashAsSeen(const SeenPath& seen, const std::string& dataFolder, const std::string& deletionDate) {
  std::vector<DeletionFailure> told;
  detail::LeftoverAsides others(told);
  const detail::RunRecord judging(others);
  detail::ItemWhereabouts whereabouts(others);
  return MoveOne(seen, dataFolder, deletionDate, whereabouts, false);
}

void MoveToTrashAsSeen(std::span<const SeenPath> items, const std::string& dataFolder, DeletionProgress& progress,
                       std::vector<DeletionFailure>& failures) {
  detail::LeftoverAsides others(failures);
  // Held while the moves judge by what this user's deletes took.
  const detail::RunRecord judging(others);
  detail::ItemWhereabouts whereabouts(others);
  whereabouts.BeforeWaiting([&progress] { return !progress.Cancelled(); });
  NotWhereSeen notWhereSeen(failures, RemovalAct::MoveToTrash);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (progress.Cancelled()) {
      failures.push_back(StoppedBefore(TextOf(items[i]), items.size() - i - 1));
      return;
    }
    TrashResult result = MoveOne(items[i], dataFolder, {}, whereabouts, true);
    if (result.moved || result.gone) {
      progress.Done();
    } else if (!result.notFoundAt.empty()) {
      notWhereSeen.Tell(result.notFoundAt, result.notFoundAt != TextOf(items[i]));
      progress.Passed();
    } else {
      const bool changed = !result.changedAt.empty();
      failures.push_back({changed ? result.changedAt : TextOf(items[i]), std::move(result.reason), changed});
      progress.Passed();
    }
  }
}

TrashResult MoveToTrash(const std::string& path, const std::string& dataFolder, const std::string& deletionDate) {
  return MoveToTrashAsSeen(SeenPathOf(AbsolutePath(path)), dataFolder, deletionDate);
}

}  // namespace veltrum::platform
