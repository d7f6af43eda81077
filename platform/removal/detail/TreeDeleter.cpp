#include "platform/removal/detail/TreeDeleter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/LeftoverOutcome.h"
#include "platform/removal/PrivateFolder.h"
#include "platform/removal/SeenFolder.h"
#include "platform/removal/detail/ItemWhereabouts.h"

namespace veltrum::platform::detail {
namespace {

// Whether the folder `parent`, where a folder the walk emptied lies now, is a private
// folder of a delete in the folder `cameFrom` the walk took it from.
bool IsPrivateFolderIn(int parent, const FileId& cameFrom) {
  const UniqueFd above(::openat(parent, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!above || IdentityAt(above.Get(), "").now.id != cameFrom) return false;
  const std::uint64_t inode = IdentityAt(parent, "").now.id.inode;
  bool named = false;
  ReadInodesIn(above.Get(), [&named, inode](std::string_view name, std::uint64_t entry) {
    named = named || (entry == inode && name.starts_with(kSetAsidePrefix));
  });
  return named;
}

// The removal of a folder this delete emptied failed as it does when another delete of
// the same entries is at work in it meanwhile: the folder held that one's private folder,
// or what it put back.
bool MayBeAnotherDelete(const DeletionFailure& failure) {
  return !failure.limit && !failure.changed && (failure.error == ENOTEMPTY || failure.error == EEXIST);
}

// Times a finished folder is found holding what came into it meanwhile (put back, or
// another delete's private folder), or is taken again when it could not be removed,
// before it is left as it is.
constexpr int kMaxRereads = 4;

// Times the walk looks where a folder it leaves lies now, when that is not where it was.
constexpr int kMaxLooksBack = 4;

}  // namespace

DeletionFailure StoppedAt(const std::string& path) {
  DeletionFailure failure{path, Said("the delete was stopped here")};
  failure.cancelled = true;
  return failure;
}

EntryIdentity IdentityAt(int folderFd, const char* name) {
  struct statx info {};
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID | STATX_SIZE | STATX_MTIME;
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (::statx(folderFd, name, flags, mask, &info) != 0) return {};
  EntryIdentity identity;
  identity.known = true;
  identity.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
  identity.mountId = info.stx_mnt_id;
  identity.owner = info.stx_uid;
  identity.mode = info.stx_mode & 07777;
  identity.now = {SeenKindOfMode(info.stx_mode),
                  {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino},
                  info.stx_size,
                  double(info.stx_mtime.tv_sec) + double(info.stx_mtime.tv_nsec) * 1e-9};
  return identity;
}

void NotFoundBelow::Tell(const std::string& below) {
  if (told_.insert(below).second && named_.size() < kUnseenNamed) named_.push_back(below);
}

void NotFoundBelow::AppendTo(std::vector<DeletionFailure>& failures, const std::string& top, bool stopped) const {
  if (told_.empty()) return;
  DeletionFailure line{top, Counted("%1 item the scan saw in it is no longer where it saw it; not deleted: %2",
                                    "%1 items the scan saw in it are no longer where it saw them; not deleted: %2",
                                    told_.size())
                                .List(named_, told_.size() - named_.size())};
  failures.insert(stopped && !failures.empty() ? failures.end() - 1 : failures.end(), std::move(line));
}

TreeDeleter::SeenByName TreeDeleter::SeenIn(const SeenItem& folder) {
  SeenByName byName;
  if (!folder.inside) return byName;
  for (SeenItem& entry : folder.inside->Entries()) {
    std::string name = entry.name;
    byName.try_emplace(std::move(name), SeenEntry{std::move(entry)});
  }
  return byName;
}

bool TreeDeleter::Empty(int parent, const std::string& name, const std::string& path, const FileId& expected,
                        const SeenItem& seen) {
  topPath_ = path;
  asSeen_ = seen.kind != SeenKind::Unknown;
  if (!Enter(parent, name, path, expected, asSeen_ ? &seen : nullptr)) return false;
  top_ = IdentityAt(current_.Get(), "");
  topFolder_ = UniqueFd(::openat(current_.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!topFolder_ && IsDescriptorLimit(errno)) StopAtLimit(path, errno);
  while (!frames_.empty()) Step();
  if (unseen_.unseenLeft > 0) {
    unseen_.path = path;
    // Before the line of a stop, the last one, which the count of items not tried joins.
    run_.failures.insert(stopped_ ? run_.failures.end() - 1 : run_.failures.end(), std::move(unseen_));
  }
  return topEmptied_ && !stopped_;
}

// The listing of the open folder, into its pending names; where the scan saw what it
// holds, with the name of each file, for the entries the walk will not find by theirs.
int TreeDeleter::List(int folder, Frame& frame) {
  if (!frame.seen) return reader_.ReadNames(folder, frame.pending);
  return reader_.ReadInodes(folder, [&frame](std::string_view name, std::uint64_t inode) {
    frame.pending.emplace_back(name);
    frame.listed.insert_or_assign(inode, std::string(name));
  });
}

// Opens the folder and reads its names, when it is the folder `expected` names: one
// swapped in since it was looked at is never entered. `seen`: what the scan saw of
// it, or none when it goes with whatever it holds. A folder below the top that is not
// entered keeps the one above, unless it went meanwhile.
bool TreeDeleter::Enter(int from, const std::string& name, const std::string& path, const FileId& expected,
                        const SeenItem* seen) {
  int error = 0;
  UniqueFd child = OpenFolderAt(from, name.c_str(), error);
  const EntryIdentity opened = child ? IdentityAt(child.Get(), "") : EntryIdentity{};
  if (!opened.known) {
    error = child ? errno : error;
    if (IsDescriptorLimit(error)) return StopAtLimit(path, error);
    if (error == ENOENT) return Vanished(name);
    return NotEntered(path, ErrorReason(error));
  }
  if (opened.now.id != expected) {
    if (seen && !frames_.empty()) {
      TellUnseen(path);
      return NotEntered({}, {});
    }
    return NotEntered(path, Said("it was replaced by another folder just now"), true);
  }
  Frame frame{name, path, {}, expected, false, 0, seen ? std::optional(SeenIn(*seen)) : std::nullopt, 0, {}};
  if (error = List(child.Get(), frame); error != 0) {
    if (IsDescriptorLimit(error)) return StopAtLimit(path, error);
    if (error == ENOENT) return Vanished(name);  // removed as it was opened
    return NotEntered(path, ErrorReason(error));
  }
  frame.listing = run_.removal.Listed();
  frames_.push_back(std::move(frame));
  current_ = std::move(child);
  return true;
}

void TreeDeleter::Step() {
  if (run_.progress && run_.progress->Cancelled()) {
    run_.failures.push_back(StoppedAt(topPath_));
    stopped_ = true;
    frames_.clear();
    return;
  }
  Frame& frame = frames_.back();
  if (frame.pending.empty()) return Leave();
  const std::string name = std::move(frame.pending.back());
  frame.pending.pop_back();
  const std::string path = JoinPath(frame.path, name);
  const EntryIdentity item = IdentityAt(current_.Get(), name.c_str());
  if (!item.known) {
    if (errno == ENOENT) return;  // not here now: judged once the folder is done (JudgeUnmet)
    return Keep(frame, path, ErrorReason(errno));
  }
  // What the scan saw under the name; a node of the map, which stays where it is when
  // frames_ grows.
  SeenEntry* seen = nullptr;
  if (frame.seen) {
    const auto found = frame.seen->find(name);
    seen = found != frame.seen->end() ? &found->second : nullptr;
    if (seen) seen->met = true;
  }
  if (item.IsFolder() && name.starts_with(kSetAsidePrefix) && !SettledLeftover(frame, name, path, item)) return;
  if (frame.seen && !seen) return KeepUnseen(frame, path);
  Act(frame, name, path, item, seen ? &seen->item : nullptr);
}

// Removes the entry `name` of the current folder, a folder by its walk, where it is what
// the scan saw as `seen` (none: it goes as it is).
void TreeDeleter::Act(Frame& frame, const std::string& name, const std::string& path, const EntryIdentity& item,
                      const SeenItem* seen) {
  if (seen && !DifferenceFrom(*seen, item.now).Empty()) return KeepUnseen(frame, path);
  if (item.IsFolder() && !item.SameMount(top_)) {
    return Keep(frame, path, Said("another file system is mounted there; it was not entered"));
  }
  if (item.IsFolder()) {
    Enter(current_.Get(), name, path, item.now.id, seen);
  } else if (!Remove(CheckedEntry{current_.Get(), frame.id, name, false, item.now.id}, seen, path, asSeen_) &&
             !stopped_) {
    frame.keep = true;
  }
}

// A private folder a delete of this user made here: finished when its delete ended,
// waited for while it works. True when the entry is none of those and goes by the
// usual rules.
bool TreeDeleter::SettledLeftover(Frame& frame, const std::string& name, const std::string& path,
                                  const EntryIdentity& item) {
  switch (run_.removal.SettleLeftover(current_.Get(), frame.id, name, frame.listing, run_.progress)) {
    case LeftoverOutcome::NotRecorded:
      // Unless it was a private folder, this user's and closed to others, which its delete
      // removed, and its record said so, since it was listed.
      return (item.mode & 077) != 0 || item.owner != EffectiveUserId() ||
             LinkStatusAt(current_.Get(), name).kind != FileKind::Missing;
    case LeftoverOutcome::Gone: break;
    case LeftoverOutcome::Stays: frame.keep = true; break;  // what could not go back is told
    case LeftoverOutcome::Busy:
      // Stopped by its user meanwhile: the next step tells where.
      if (run_.progress && run_.progress->Cancelled()) {
        frame.keep = true;
        break;
      }
      Keep(frame, path, Said("another delete is still at work in it"));
      break;
    case LeftoverOutcome::Unknown:
      Keep(frame, path, Said("whether another delete is still at work in it could not be told: %1").Text(ErrorText(errno)));
      break;
    case LeftoverOutcome::Limit: StopAtLimit(path, EMFILE); break;
  }
  return false;
}

// What came into a finished folder while it was worked on (put back by another
// delete, or its private folder) is read and taken in turn, so the folder can go.
// True when there is such.
bool TreeDeleter::ReadAgain(Frame& frame) {
  if (frame.keep || frame.rereads >= kMaxRereads) return false;
  run_.removal.Release();  // this run's own private folder there goes first
  if (::lseek(current_.Get(), 0, SEEK_SET) != 0) return false;
  if (const int error = List(current_.Get(), frame); IsDescriptorLimit(error)) {
    StopAtLimit(frame.path, error);
    return true;
  }
  if (frame.pending.empty()) return false;
  ++frame.rereads;
  frame.listing = run_.removal.Listed();
  return true;
}

// Climbs to the parent and removes the finished folder from it; the top is left.
void TreeDeleter::Leave() {
  if (ReadAgain(frames_.back())) return;
  JudgeUnmet(frames_.back());
  Frame done = std::move(frames_.back());
  frames_.pop_back();
  if (frames_.empty()) {
    topEmptied_ = !done.keep;
    return;
  }
  if (!ClimbBack(done)) return;
  if (done.keep) {
    frames_.back().keep = true;
    return;
  }
  RemoveEmptied(done);
}

// Removes the folder `done`, emptied, from the current folder.
void TreeDeleter::RemoveEmptied(Frame& done) {
  // Emptied, the folder has a new modification time: only which folder it is counts.
  const CheckedEntry emptied{current_.Get(), frames_.back().id, done.name, true, done.id};
  if (!asSeen_) {
    if (!Remove(emptied, nullptr, done.path, false) && !stopped_) frames_.back().keep = true;
    return;
  }
  std::optional<DeletionFailure> failure = run_.removal.Remove(emptied, nullptr, done.path);
  if (!failure) {
    CountRemoved();
    return;
  }
  if (SetAsideRemoval::Vanished(*failure)) {
    Vanished(done.name);
    return;
  }
  if (MayBeAnotherDelete(*failure) && TakeAgain(done)) return;
  TakeFailure(std::move(*failure), done.path);
  if (!stopped_) frames_.back().keep = true;
}

// The entries the scan saw in the finished folder that the walk did not find under their
// names: what became of each.
void TreeDeleter::JudgeUnmet(Frame& frame) {
  if (!frame.seen) return;
  for (auto& [name, entry] : *frame.seen) {
    if (entry.met) continue;
    entry.met = true;
    // The name its file has in the folder now, where a listing showed its inode under
    // another and what lies there is that file (not another that took the number of one
    // removed).
    std::string nameThere;
    if (entry.item.id) {
      if (const auto listed = frame.listed.find(entry.item.id->inode);
          listed != frame.listed.end() && listed->second != name) {
        const EntryIdentity now = IdentityAt(current_.Get(), listed->second.c_str());
        if (now.known && DifferenceFrom(entry.item, now.now).Empty()) nameThere = listed->second;
      }
    }
    switch (run_.whereabouts.Judge(frame.id, entry.item, nameThere).where) {
      case Whereabouts::Taken: CountRemoved(); break;
      case Whereabouts::NotFound:
        notFound_.Tell(JoinPath(frame.path, name).substr(topPath_.size() + 1));
        if (run_.progress) run_.progress->Passed();
        break;
      // Removed by this run, and counted then; or here under another name, where the
      // walk meets it.
      default: break;
    }
  }
}

// The emptied folder `done` of the current folder could not go while another delete
// of the same entries was at work in it (MayBeAnotherDelete). Not there since, it is
// judged with the folder it lay in; still there, it is entered again, to take in turn
// what it holds now (that delete's private folder is waited for, what it put back is
// taken) and to be removed again when it is left, a few times at most. True when it is
// not there or entered again (`done` is taken then).
bool TreeDeleter::TakeAgain(Frame& done) {
  if (done.rereads >= kMaxRereads) return false;
  int error = 0;
  UniqueFd child = OpenFolderAt(current_.Get(), done.name.c_str(), error);
  if (!child && IsDescriptorLimit(error)) return false;
  if (!child || IdentityAt(child.Get(), "").now.id != done.id) return !Vanished(done.name);
  done.pending.clear();
  if (const int readError = List(child.Get(), done); readError != 0) {
    return readError == ENOENT && !Vanished(done.name);
  }
  ++done.rereads;
  done.listing = run_.removal.Listed();
  frames_.push_back(std::move(done));
  current_ = std::move(child);
  return true;
}

// Back in the folder of the last frame once `done`, below it, is finished: through
// "..", when that is still where `done` lies. Else `done`, or a folder above it, was
// moved away while it was worked on: the walk goes down from the top again by the
// frames' names, each folder checked, and goes on with what is still in place; what
// moved away is told, and its folder stays. True when `done` is still in place.
bool TreeDeleter::ClimbBack(const Frame& done) {
  bool takenAway = false;
  for (int look = 0; look < kMaxLooksBack && !takenAway; ++look) {
    UniqueFd parent(::openat(current_.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent && IsDescriptorLimit(errno)) return StopAtLimit(done.path, errno);
    if (parent && IdentityAt(parent.Get(), "").now.id == frames_.back().id) {
      current_ = std::move(parent);
      return true;
    }
    // In a private folder on its way out, or removed meanwhile: another delete of the
    // same entries took it, or is putting it back. That delete removes the folder before
    // its private folder, or puts it back first, so looked at in this order either answer
    // holds; else it moved on between the looks, and is looked for again.
    takenAway = (parent && IsPrivateFolderIn(parent.Get(), frames_.back().id)) ||
                StatusOfOpen(current_.Get()).links == 0;
  }
  const std::optional<std::string> movedAway = WayBack(done);
  if (!movedAway) return false;
  if (takenAway && *movedAway == done.path) {
    Vanished(done.name);  // what became of it is judged with the folder it lay in
    return false;
  }
  // What moved away is not in the tree any more, with what the walk had not removed of
  // it yet: not where the scan saw it, and nothing that keeps the folder it left.
  if (asSeen_) {
    notFound_.Tell(movedAway->substr(topPath_.size() + 1));
    return false;
  }
  Fail(*movedAway, Said("it was moved while it was being deleted"));
  if (!frames_.empty()) frames_.back().keep = true;
  return false;
}

// The way down from the top again by the frames' names, each folder checked: the walk
// goes on in the deepest that is still in place. What moved away (`done`, or the folder
// above it that moved); none when the limit of open files stopped the walk.
std::optional<std::string> TreeDeleter::WayBack(const Frame& done) {
  UniqueFd folder(::openat(topFolder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder && IsDescriptorLimit(errno)) {
    StopAtLimit(done.path, errno);
    return std::nullopt;
  }
  std::string movedAway = done.path;
  for (std::size_t k = 1; folder && k < frames_.size(); ++k) {
    int error = 0;
    UniqueFd next = OpenFolderAt(folder.Get(), frames_[k].name.c_str(), error);
    if (!next && IsDescriptorLimit(error)) {
      StopAtLimit(frames_[k].path, error);
      return std::nullopt;
    }
    if (!next || IdentityAt(next.Get(), "").now.id != frames_[k].id) {
      movedAway = frames_[k].path;
      frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(k), frames_.end());
      break;
    }
    folder = std::move(next);
  }
  current_ = std::move(folder);
  if (!current_) frames_.clear();  // the top cannot be opened again: nothing more is done
  return movedAway;
}

// Removes the checked entry: one the scan saw through the private folder, where it
// is checked again; else by its name. True when it is gone, or not there to judge later.
bool TreeDeleter::Remove(const CheckedEntry& entry, const SeenItem* seen, const std::string& path, bool asSeen) {
  if (!asSeen) {
    if (::unlinkat(entry.folder, entry.name.c_str(), entry.isFolder ? AT_REMOVEDIR : 0) == 0) return CountRemoved();
    if (errno == ENOENT) return true;  // gone meanwhile, as a path the program names asks
    Fail(path, ErrorReason(errno));
    return false;
  }
  std::optional<DeletionFailure> failure = run_.removal.Remove(entry, seen, path);
  if (!failure) return CountRemoved();
  if (SetAsideRemoval::Vanished(*failure)) return !Vanished(entry.name);
  TakeFailure(std::move(*failure), path);
  return false;
}

// Nothing lay under `name` of the current folder when the walk came to it: judged once
// that folder is done (JudgeUnmet); the top's, by the caller. False, for the callers
// that return it.
bool TreeDeleter::Vanished(const std::string& name) {
  if (frames_.empty()) {
    topVanished_ = true;
  } else if (frames_.back().seen) {
    if (const auto entry = frames_.back().seen->find(name); entry != frames_.back().seen->end()) {
      entry->second.met = false;
    }
  }
  return false;
}

// A removal of the entry at `path` that failed: the limit stops the walk, a change is
// counted among what the scan did not see, anything else is told.
void TreeDeleter::TakeFailure(DeletionFailure&& failure, const std::string& path) {
  if (failure.limit) {
    run_.failures.push_back(std::move(failure));
    stopped_ = true;
    frames_.clear();
  } else if (failure.changed) {
    TellUnseen(path);
  } else {
    run_.failures.push_back(std::move(failure));
  }
}

// An entry removed, for the progress shown. True, for the callers that return it.
bool TreeDeleter::CountRemoved() {
  if (run_.progress) run_.progress->Done();
  return true;
}

void TreeDeleter::Fail(const std::string& path, TMessageText reason) {
  run_.failures.push_back({path, std::move(reason)});
}

// A folder not entered: told (unless told already) and kept with the one above it.
bool TreeDeleter::NotEntered(const std::string& path, TMessageText reason, bool changed) {
  if (!path.empty()) run_.failures.push_back({path, std::move(reason), changed});
  if (!frames_.empty()) frames_.back().keep = true;
  return false;
}

// The limit of open files ends the delete here; what is not deleted yet stays, and the
// folders on the way with it. False, for the callers that return it.
bool TreeDeleter::StopAtLimit(const std::string& path, int error) {
  run_.failures.push_back({path, DescriptorLimitReason(error), false, true});
  stopped_ = true;
  frames_.clear();
  return false;
}

// An entry that could not go, and why.
void TreeDeleter::Keep(Frame& frame, const std::string& path, TMessageText reason) {
  Fail(path, std::move(reason));
  frame.keep = true;
}

// An entry the scan did not see, or that changed since.
void TreeDeleter::KeepUnseen(Frame& frame, const std::string& path) {
  TellUnseen(path);
  frame.keep = true;
}

// Counted, and among the first named, in the one failure told for the top.
void TreeDeleter::TellUnseen(const std::string& path) {
  if (unseen_.unseenNamed.size() < kUnseenNamed) unseen_.unseenNamed.push_back(path.substr(topPath_.size() + 1));
  ++unseen_.unseenLeft;
}

}  // namespace veltrum::platform::detail
