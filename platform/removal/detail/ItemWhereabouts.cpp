#include "platform/removal/detail/ItemWhereabouts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/SeenFolder.h"

namespace veltrum::platform::detail {
namespace {

// Times a folder's listing is read in a run, the first one included.
constexpr int kMaxListingReads = 3;

Verdict Is(Whereabouts where, std::string name = {}) { return {where, std::move(name), 0}; }

}  // namespace

bool ItemWhereabouts::TakenByADelete(const FileId& id, const FileId& folder, const std::string& name) {
  return others_.TookOnceSettled(id, folder, name, beforeWaiting_) == LeftoverAsides::Taken::Yes;
}

Verdict ItemWhereabouts::Judge(const std::optional<FileId>& folder, const SeenItem& seen,
                               const std::string& nameThere) {
  // A delete's record first: the inode of what it removed may be another entry's soon,
  // one it made among them.
  if (seen.id && folder) {
    if (own_.Holds(*seen.id, *folder, seen.name)) return Is(Whereabouts::Gone);
    if (TakenByADelete(*seen.id, *folder, seen.name)) return Is(Whereabouts::Taken);
  }
  if (nameThere.empty() || nameThere == seen.name) return Is(Whereabouts::NotFound);
  return Is(Whereabouts::Renamed, nameThere);
}

Verdict ItemWhereabouts::Missing(int folder, const SeenItem& holder, const SeenItem& seen) {
  const Verdict verdict = Judge(holder.id, seen, {});
  if (verdict.where != Whereabouts::NotFound || !seen.id || !holder.id) return verdict;
  return LookFor(folder, *holder.id, seen, holder);
}

Verdict ItemWhereabouts::LookFor(int folder, const FileId& folderId, const SeenItem& seen, const SeenItem& holder) {
  // Behind a mount point, or a listing's item known by no identity: not to be found here.
  if (!seen.id || StatusOfOpen(folder).device != seen.id->device) return Is(Whereabouts::NotFound);
  std::string name;
  if (const int error = NameIn(folder, folderId, seen.id->inode, seen.name, name); error != 0) {
    return {Whereabouts::NotFound, {}, IsDescriptorLimit(error) ? error : 0};
  }
  if (name.empty() || name == seen.name) return Is(Whereabouts::NotFound);
  // A file that is not what the scan saw under that name has the inode of the one that
  // went (a file system hands out the numbers of removed files again).
  struct stat now {};
  if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return Is(Whereabouts::NotFound);
  if (!DifferenceFrom(seen, now).Empty()) return Is(Whereabouts::NotFound);
  // Under a name the scan saw it have as well, it lost the one the scan saw; else it was
  // renamed.
  return Is(SawNamed(holder, folderId, seen.id->inode, name) ? Whereabouts::OtherName : Whereabouts::Renamed, name);
}

bool ItemWhereabouts::SawNamed(const SeenItem& holder, const FileId& folderId, std::uint64_t inode,
                               const std::string& name) {
  if (!holder.inside) return false;
  auto [names, added] = seenNames_.try_emplace(folderId);
  if (added) {
    for (const SeenItem& entry : holder.inside->Entries()) {
      if (entry.id) names->second.emplace(entry.id->inode, entry.name);
    }
  }
  const auto [first, last] = names->second.equal_range(inode);
  for (auto it = first; it != last; ++it) {
    if (it->second == name) return true;
  }
  return false;
}

int ItemWhereabouts::NameIn(int folder, const FileId& folderId, std::uint64_t inode, const std::string& missingName,
                            std::string& name) {
  Listing& listing = listings_[folderId];
  auto found = listing.nameOf.find(inode);
  // A listing read before the item left its name shows it there still.
  const bool stale = listing.reads == 0 || (found != listing.nameOf.end() && found->second == missingName);
  if (stale && listing.reads < kMaxListingReads) {
    ++listing.reads;
    listing.nameOf.clear();
    const int error = ReadInodesIn(folder, [&listing](std::string_view entry, std::uint64_t entryInode) {
      // Of a file named twice in the folder, a name other than the one just not found.
      listing.nameOf.insert_or_assign(entryInode, std::string(entry));
    });
    if (error != 0) return error;
    found = listing.nameOf.find(inode);
  }
  name = found != listing.nameOf.end() ? found->second : std::string();
  return 0;
}

FoundItem ItemWhereabouts::Find(const SeenPath& path) {
  FoundItem found = FindAsSeen(path);
  if (!found.missingStep) return found;
  const std::size_t missing = *found.missingStep;
  // The item itself first, whichever step the walk missed: a delete of this program
  // that took the folder holding it took the item with it, and its record names the
  // item too. Then the step in its folder under another name (the root, opened as named,
  // has no folder to look in).
  const Verdict item = Judge(path[path.size() - 2].id, path.back(), {});
  const Verdict taken =
      item.where != Whereabouts::NotFound || missing == 0 || !path[missing - 1].id
          ? item
          : LookFor(found.missingIn.Get(), *path[missing - 1].id, path[missing], path[missing - 1]);
  const bool wentWithFolder = missing > 0 && missing + 1 < path.size() && path[missing - 1].id && path[missing].id &&
                              movedWhole_.Holds(*path[missing].id, *path[missing - 1].id, path[missing].name);
  found.gone = taken.where == Whereabouts::Gone || taken.where == Whereabouts::Taken ||
               (taken.where == Whereabouts::NotFound && wentWithFolder);
  found.goneByThisRun = found.gone && taken.where != Whereabouts::Taken;
  found.changed = taken.where == Whereabouts::Renamed || taken.where == Whereabouts::OtherName;
  if (found.gone) return found;
  if (found.changed) {
    found.reason = ChangeReason(taken);
  } else if (taken.error != 0) {
    found.error = taken.error;
    found.reason = ErrorReason(taken.error);
  } else {
    found.notFound = true;
  }
  return found;
}

TMessageText ItemWhereabouts::ChangeReason(const Verdict& verdict) {
  if (verdict.where == Whereabouts::OtherName) {
    return Said("the name the scan saw is gone, but the file is still there as %1; left in place").Text(verdict.name);
  }
  return Said("renamed to %1 since the scan; left in place").Text(verdict.name);
}

}  // namespace veltrum::platform::detail
