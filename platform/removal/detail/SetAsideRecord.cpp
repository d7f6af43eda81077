#include "platform/removal/detail/SetAsideRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/DebugLog.h"
#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/removal/detail/RecordedPlace.h"

namespace veltrum::platform::detail {
namespace {

// Looks at the records a delete that ends takes when another's look holds one an instant,
// and the pause between them.
constexpr int kDoneRecordLooks = 3;
constexpr auto kDoneRecordPause = std::chrono::milliseconds(2);

std::optional<FileId> IdOfFields(const RecordLine& line, std::size_t first) {
  const std::optional<std::uint64_t> device = RecordNumberOf(line[first]);
  const std::optional<std::uint64_t> inode = RecordNumberOf(line[first + 1]);
  if (!device || !inode) return std::nullopt;
  return FileId{*device, *inode};
}

// Takes one line into the folder it names; false when it is no line of ours.
bool TakeLine(const RecordLine& line, RecordedAside& aside) {
  const std::string& kind = line[0];
  if (kind == "making" && line.size() == 7) {
    const std::optional<FileId> parent = IdOfFields(line, 2);
    const std::optional<std::uint64_t> after = RecordNumberOf(line[5]);
    if (!parent || !after) return false;
    aside.parentId = *parent;
    aside.mark = line[4];
    aside.madeAfter = std::int64_t(*after);
    aside.parentPath = line[6];
    return true;
  }
  if (kind == "made" && line.size() == 5) {
    aside.id = IdOfFields(line, 2);
    const std::optional<std::uint64_t> mark = RecordNumberOf(line[4]);
    aside.markInode = mark.value_or(0);
    return aside.id && mark;
  }
  if (kind == "item" && line.size() == 6) {
    const std::optional<FileId> id = IdOfFields(line, 2);
    if (!id) return false;
    aside.items[line[5]] = {*id, line[4] == "d"};
    aside.moving = line[5];
    return true;
  }
  if (kind == "left" && line.size() == 3) {
    aside.left.insert(line[2]);
    return true;
  }
  if (kind == "back" && line.size() == 3) {
    aside.items.erase(line[2]);
    return true;
  }
  if (kind == "closing" && line.size() == 2) return true;
  if (kind == "gone" && line.size() == 2) {
    aside.gone = true;
    return true;
  }
  return false;
}

// The item its run was moving when it ended, not left in the folder, lies in `parent`
// under its name (the run was killed before it moved it, or the parent is a copy of the
// folder from before the delete).
bool MovingStillIn(const RecordedAside& aside, int parent) {
  if (!aside.moving || aside.left.contains(*aside.moving) || parent < 0) return false;
  const auto item = aside.items.find(*aside.moving);
  if (item == aside.items.end()) return false;
  const FileFacts there = LinkStatusAt(parent, *aside.moving);
  return FileId{there.device, there.inode} == item->second.id;
}

// How many entries the folder may hold, by its record: what was left in it, and the item
// its run was moving when it ended unless that still lies in `parent` (-1: unknown).
std::size_t EntriesMaybeIn(const RecordedAside& aside, int parent) {
  const bool moving = aside.moving && !aside.left.contains(*aside.moving);
  return aside.left.size() + (moving && !MovingStillIn(aside, parent) ? 1 : 0);
}

// What the folder holds goes: the chosen entries for good, everything else back into
// the parent; what can go neither way is left in it, and so recorded. True when only the
// mark is left.
bool EmptyLeftAside(int parent, int aside, const RecordedAside& recorded, std::vector<DeletionFailure>& told,
                    ReadRecord& record) {
  std::vector<std::string> names;
  const int error = ReadNamesIn(aside, names);
  const std::string asidePath = JoinPath(recorded.parentPath, recorded.name);
  bool empty = true;
  for (const std::string& name : names) {
    if (name == recorded.mark) continue;
    const auto item = recorded.items.find(name);
    const FileFacts now = LinkStatusAt(aside, name);
    const bool chosen = item != recorded.items.end() && FileId{now.device, now.inode} == item->second.id &&
                        (now.kind == FileKind::Folder) == item->second.isFolder;
    if (chosen && ::unlinkat(aside, name.c_str(), item->second.isFolder ? AT_REMOVEDIR : 0) == 0) {
      DebugLog("An interrupted delete's entry was removed: " + JoinPath(recorded.parentPath, name));
      continue;
    }
    if (RenameNoReplaceAt(aside, name, parent, name)) {
      told.push_back(
          {JoinPath(recorded.parentPath, name), Said("an interrupted delete had set it aside; it was put back")});
      continue;
    }
    told.push_back({JoinPath(asidePath, name),
                    Said("an interrupted delete set it aside here, and it cannot go back (%1)").Text(ErrorText(errno))});
    record.Add({"left", recorded.name, name});
    empty = false;
  }
  if (error != 0) {
    told.push_back(
        {asidePath, Said("an interrupted delete left this folder, and it cannot be read: %1").Text(ErrorText(error))});
    return false;
  }
  return empty;
}

// Removes the emptied folder by its name, only while that name still is the folder.
void RemoveEmptiedAside(int parent, int aside, const RecordedAside& recorded, ReadRecord& record) {
  const FileFacts named = LinkStatusAt(parent, recorded.name);
  const FileFacts held = StatusOfOpen(aside);
  if (named.kind != FileKind::Folder || named.device != held.device || named.inode != held.inode) return;
  record.Add({"closing", recorded.name});
  ::unlinkat(aside, recorded.mark.c_str(), 0);
  ::unlinkat(parent, recorded.name.c_str(), AT_REMOVEDIR);
}

// The open folder is the recorded one (SetAsideRecord.h says how it is known).
bool IsRecordedAside(int aside, const RecordedAside& recorded) {
  const FileFacts facts = StatusOfOpen(aside);
  if (facts.kind != FileKind::Folder || facts.owner != EffectiveUserId() || (facts.mode & 077) != 0) return false;
  const FileFacts mark = LinkStatusAt(aside, recorded.mark);
  if (recorded.id) {
    if (*recorded.id != FileId{facts.device, facts.inode}) return false;
    if (mark.kind == FileKind::Regular && mark.inode == recorded.markInode) return true;
  } else if (mark.kind == FileKind::Regular && mark.owner == facts.owner) {
    return true;  // killed before it recorded its making whole: its mark, whose name no one else knows
  }
  // Killed before it marked the folder, or as it removed the folder: empty, and born since.
  const std::optional<MadeId> made = MadeIdOfOpen(aside);
  std::vector<std::string> names;
  return made && BornSince(*made, recorded.madeAfter) && ReadNamesIn(aside, names) == 0 && names.empty();
}

// The folder is not where it was made, and its parent is there (`parent`), or its
// file system is and the parent is not (-1): what it may hold is told, with where it was.
void TellNotFound(const RecordedAside& recorded, int parent, std::vector<DeletionFailure>& told) {
  const std::size_t entries = EntriesMaybeIn(recorded, parent);
  if (entries == 0) {
    // Whether the run moved it is for the folder to say, and the folder is not there: a
    // copy of the drive from before the delete shows the entry here just the same, while
    // the drive itself holds it set aside. Told, so that no record goes unseen.
    if (MovingStillIn(recorded, parent)) {
      told.push_back({JoinPath(recorded.parentPath, *recorded.moving),
                      Said("an interrupted delete was setting it aside in %1 when it ended; that folder was not "
                           "found, and this was left as it is")
                          .Text(recorded.name)});
    }
    return;  // else it held nothing of the user's when its run ended
  }
  if (parent < 0) {
    told.push_back({JoinPath(recorded.parentPath, recorded.name),
                    Said("an interrupted delete had set entries aside here, and %1 is not the folder it was; "
                         "they were not looked for elsewhere")
                        .Text(recorded.parentPath)});
    return;
  }
  told.push_back({recorded.parentPath,
                  Counted("an interrupted delete had set %1 entry aside in %2; it was not found",
                          "an interrupted delete had set %1 entries aside in %2; they were not found", entries)
                      .Text(recorded.name)});
}

// The recorded identities as the file system has them now, its drive perhaps back under
// another device number.
void NameAsNow(RecordedAside& recorded, const RecordedPlace& parent) {
  recorded.parentId = parent.Now(recorded.parentId);
  if (recorded.id) recorded.id = parent.Now(*recorded.id);
  for (auto& [name, item] : recorded.items) item.id = parent.Now(item.id);
}

// One folder; true when nothing of it is left to finish (its record learns so).
bool FinishLeftAside(RecordedAside& recorded, const RecordedFileSystems& fileSystems,
                     std::vector<DeletionFailure>& told, ReadRecord& record) {
  const std::string where = JoinPath(recorded.parentPath, recorded.name);
  const RecordedPlace parent = ReachRecordedFolder(recorded.parentPath, recorded.parentId, fileSystems);
  if (parent.now == PlaceNow::Reached) NameAsNow(recorded, parent);
  int error = parent.error;
  const UniqueFd aside = parent.folder ? OpenFolderAt(parent.folder.Get(), recorded.name.c_str(), error) : UniqueFd();
  if (parent.now == PlaceNow::Limit || IsDescriptorLimit(error)) {
    told.push_back({where, DescriptorLimitReason(error), false, true});
    return false;  // the next run tries again
  }
  if (parent.now == PlaceNow::Unreachable) {
    DebugLog("An interrupted delete's folder is kept for when its place can be reached again: " + where + ": " +
             ErrorText(error));
    return false;
  }
  if (aside && IsRecordedAside(aside.Get(), recorded)) {
    if (!EmptyLeftAside(parent.folder.Get(), aside.Get(), recorded, told, record)) return false;
    RemoveEmptiedAside(parent.folder.Get(), aside.Get(), recorded, record);
  } else if (parent.now == PlaceNow::Reached && !aside && error != ENOENT && error != ENOTDIR && error != ELOOP) {
    told.push_back(
        {where, Said("an interrupted delete left this folder, and it cannot be read: %1").Text(ErrorText(error))});
    return false;
  } else {
    // Taken away from its parent, or its parent with it; whatever lies there under its
    // name now is not it, and is left alone.
    TellNotFound(recorded, parent.folder ? parent.folder.Get() : -1, told);
  }
  record.Add({"gone", recorded.name});
  return true;
}

}  // namespace

const RecordedAside* RecordedAsides::Take(const RecordLine& line) {
  if (line.size() < 2) return nullptr;
  const auto [known, added] = byName_.try_emplace(line[1], asides_.size());
  if (added) {
    if (line[0] != "making") {  // a folder is recorded before anything of it
      byName_.erase(known);
      return nullptr;
    }
    asides_.emplace_back().name = line[1];
  }
  RecordedAside& aside = asides_[known->second];
  if (!TakeLine(line, aside)) return nullptr;
  if (line[0] != "item") aside.moving.reset();  // what it moved before was done with
  return &aside;
}

bool FinishLeftAsides(ReadRecord& record, std::vector<DeletionFailure>& told) {
  RecordedAsides asides;
  for (const RecordLine& line : record.lines) asides.Take(line);
  const RecordedFileSystems fileSystems(record.lines);
  bool finished = true;
  for (RecordedAside& aside : asides.TakeAll()) {
    if (!aside.gone && !FinishLeftAside(aside, fileSystems, told, record)) finished = false;
  }
  return finished;
}

void RemoveDoneRecords() {
  // A look of another delete that ends now holds a record's lock an instant: the records
  // it held are looked at again, a few times.
  for (int look = 0; look < kDoneRecordLooks; ++look) {
    bool held = false;
    ForEachRecord(kDeleteRecordKind, [&held](ReadRecord& record) {
      held = held || record.running;
      if (record.running || record.lockError != 0) return;
      RecordedAsides asides;
      for (const RecordLine& line : record.lines) asides.Take(line);
      const std::vector<RecordedAside>& all = asides.All();
      if (std::all_of(all.begin(), all.end(), [](const RecordedAside& aside) { return aside.gone; })) record.Finish();
    });
    if (!held) return;
    std::this_thread::sleep_for(kDoneRecordPause);
  }
}

}  // namespace veltrum::platform::detail
