#include "platform/removal/FileDeletion.h"

#include <fcntl.h>

#include <optional>

#include "platform/Files.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/PrivateFolder.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/detail/ItemWhereabouts.h"
#include "platform/removal/detail/LeftoverAsides.h"
#include "platform/removal/detail/TreeDeleter.h"

namespace veltrum::platform {
namespace {

using detail::IdentityAt;
using detail::ItemWhereabouts;
using detail::NotFoundBelow;
using detail::TreeDeleter;
using detail::Verdict;
using detail::Whereabouts;

// Times a selected folder is emptied again when it could not go while another delete of
// the same entries was at work in it.
constexpr int kMaxPasses = 4;

// What one delete knows and uses from its first item to its last: what it tells, the
// other deletes of this user, what became of each item, and its private folders.
// Declared in the order they may go: the private folders first.
struct DeleteRun {
  DeleteRun(std::vector<DeletionFailure>& told, DeletionProgress* counted)
      : failures(told),
        progress(counted),
        others(told),
        whereabouts(others),
        notWhereSeen(told, RemovalAct::Delete),
        removal(told, others, whereabouts) {
    // Two deletes that cross, each next to judge what the other moved just now, would
    // wait on each other's last move while holding their own.
    whereabouts.BeforeWaiting([this] {
      removal.Release();
      return progress == nullptr || !progress->Cancelled();
    });
  }
  DeleteRun(const DeleteRun&) = delete;
  DeleteRun& operator=(const DeleteRun&) = delete;

  detail::WalkContext Walk() { return {failures, removal, whereabouts, progress}; }

  std::vector<DeletionFailure>& failures;
  DeletionProgress* progress;
  detail::LeftoverAsides others;
  ItemWhereabouts whereabouts;
  NotWhereSeen notWhereSeen;
  SetAsideRemoval removal;
};

// The removal of a folder this delete emptied failed as it does when another delete of
// the same entries is at work in it meanwhile: the folder held that one's private folder,
// or what it put back.
bool MayBeAnotherDelete(const DeletionFailure& failure) {
  return !failure.limit && !failure.changed && (failure.error == ENOTEMPTY || failure.error == EEXIST);
}

// The selected item found by the walk was not under its name when the removal came to
// it: what became of it, told.
void SettleVanished(const FoundItem& item, const SeenPath& seen, DeleteRun& run) {
  const Verdict verdict = run.whereabouts.Missing(item.parent.Get(), seen[seen.size() - 2], seen.back());
  switch (verdict.where) {
    case Whereabouts::Gone: break;
    case Whereabouts::Taken:
      if (run.progress) run.progress->Done();
      break;
    case Whereabouts::NotFound:
      run.notWhereSeen.Tell(TextOf(seen), false);
      if (run.progress) run.progress->Passed();
      break;
    default:
      run.failures.push_back({TextOf(seen), ItemWhereabouts::ChangeReason(verdict), true});
      if (run.progress) run.progress->Passed();
      break;
  }
}

// An item the walk did not find where the scan saw it: told, unless a delete of this
// program took it. False when the limit of open files stopped the walk, and with it
// the delete.
bool SettleNotFound(const FoundItem& item, const SeenPath& seen, DeleteRun& run) {
  if (item.gone) {
    if (run.progress && !item.goneByThisRun) run.progress->Done();
    return true;
  }
  if (item.notFound) {
    run.notWhereSeen.Tell(item.stoppedAt, item.stoppedAt != TextOf(seen));
    if (run.progress) run.progress->Passed();
    return true;
  }
  const bool limit = IsDescriptorLimit(item.error);
  run.failures.push_back({item.stoppedAt, limit ? DescriptorLimitReason(item.error) : item.reason, item.changed, limit});
  if (run.progress && !limit) run.progress->Passed();
  return !limit;
}

// Removes the found item, a folder emptied first; true when it ended as it ends for every
// item, false when the limit of open files or the user stopped it.
bool RemoveFound(const FoundItem& item, const SeenPath& seen, DeleteRun& run, NotFoundBelow& below) {
  const std::string path = TextOf(seen);
  // A folder emptied has a new modification time: only which folder it is counts then.
  const SeenItem* compared = item.isFolder ? nullptr : &seen.back();
  // A folder that could not go while another delete of the same entries was at work in
  // it is emptied again, and what that one left in it meanwhile taken, a few times at
  // most (as a folder below it is).
  for (int pass = 0;; ++pass) {
    bool vanished = false;
    if (item.isFolder) {
      TreeDeleter tree(run.Walk(), below);
      const bool emptied = tree.Empty(item.parent.Get(), item.name, path, item.id, seen.back());
      if (tree.Stopped()) return false;
      vanished = tree.TopVanished();
      if (!emptied && !vanished) return true;
    }
    std::optional<DeletionFailure> failure;
    if (!vanished) {
      failure = run.removal.Remove(item.Entry(), compared, path);
      if (!failure) {
        if (run.progress) run.progress->Done();
        return true;
      }
      vanished = SetAsideRemoval::Vanished(*failure);
    }
    const bool again = item.isFolder && pass + 1 < kMaxPasses;
    if (vanished) {
      // Back under its name already: another delete could not remove it, and put it back.
      const detail::EntryIdentity now = IdentityAt(item.parent.Get(), item.name.c_str());
      if (again && now.known && now.now.id == item.id) continue;
      SettleVanished(item, seen, run);
      return true;
    }
    if (again && MayBeAnotherDelete(*failure)) continue;
    run.failures.push_back(std::move(*failure));
    if (run.progress && !run.failures.back().limit) run.progress->Passed();
    return !run.failures.back().limit;
  }
}

// Deletes one selected item; false when the limit of open files or the user stopped it,
// and with it the delete.
bool DeleteOne(const SeenPath& seen, DeleteRun& run) {
  const FoundItem item = run.whereabouts.Find(seen);
  if (!item.parent) return SettleNotFound(item, seen, run);
  NotFoundBelow below;
  const bool goOn = RemoveFound(item, seen, run, below);
  below.AppendTo(run.failures, TextOf(seen), !goOn);
  return goOn;
}

}  // namespace

void DeleteAsSeen(std::span<const SeenPath> items, DeletionProgress* progress, std::vector<DeletionFailure>& failures) {
  DeleteRun run(failures, progress);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (progress && progress->Cancelled()) {
      failures.push_back(detail::StoppedAt(TextOf(items[i])));
    } else if (DeleteOne(items[i], run)) {
      continue;
    }
    failures.back().untried = items.size() - i - 1;
    break;
  }
}

std::vector<DeletionFailure> DeleteAsSeen(std::span<const SeenPath> items, DeletionProgress* progress) {
  std::vector<DeletionFailure> failures;
  DeleteAsSeen(items, progress, failures);
  return failures;
}

std::vector<DeletionFailure> DeleteAsSeen(const SeenPath& seen) { return DeleteAsSeen(std::span(&seen, 1)); }

std::vector<DeletionFailure> DeletePermanently(const std::string& path) { return DeleteAsSeen(SeenPathOf(path)); }

bool IsMountPoint(const std::string& givenPath) {
  const std::string path(WithoutTrailingSlashes(givenPath));
  if (path == "/") return true;
  const detail::EntryIdentity item = IdentityAt(AT_FDCWD, path.c_str());
  const detail::EntryIdentity parent = IdentityAt(AT_FDCWD, std::string(FolderOf(path)).c_str());
  if (!item.known || !parent.known) return true;
  return item.IsFolder() && !item.SameMount(parent);
}

}  // namespace veltrum::platform
