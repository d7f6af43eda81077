#include "platform/detail/SetAsideRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DebugLog.h"
#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform::detail {
namespace {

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
    return true;
  }
  if (kind == "gone" && line.size() == 2) {
    aside.gone = true;
    return true;
  }
  return false;
}

// The recorded parent, walked to by its path (the kernel's, which holds no link) and
// known by its device and inode.
UniqueFd OpenRecordedParent(const RecordedAside& aside) {
  WriteTarget place = OpenFolderChain(aside.parentPath, MissingFolders::Refused);
  if (!place.Found()) {
    errno = place.foreignLink.empty() ? place.error : ESTALE;  // reached through another user's link now
    return UniqueFd();
  }
  const FileFacts facts = StatusOfOpen(place.folder.Get());
  if (FileId{facts.device, facts.inode} != aside.parentId) {
    errno = ESTALE;  // another folder under its path now
    return UniqueFd();
  }
  return std::move(place.folder);
}

// What the folder holds goes: the chosen entries for good, everything else back into
// the parent. True when only the mark is left.
bool EmptyLeftAside(int parent, int aside, const RecordedAside& recorded, std::vector<DeletionFailure>& told) {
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
void RemoveEmptiedAside(int parent, int aside, const RecordedAside& recorded) {
  const FileFacts named = LinkStatusAt(parent, recorded.name);
  const FileFacts held = StatusOfOpen(aside);
  if (named.kind != FileKind::Folder || named.device != held.device || named.inode != held.inode) return;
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

// One folder; true when nothing of it is left to finish.
bool FinishLeftAside(const RecordedAside& recorded, std::vector<DeletionFailure>& told) {
  const UniqueFd parent = OpenRecordedParent(recorded);
  int error = parent ? 0 : errno;
  const UniqueFd aside = parent ? OpenFolderAt(parent.Get(), recorded.name.c_str(), error) : UniqueFd();
  if (IsDescriptorLimit(error)) {
    told.push_back({JoinPath(recorded.parentPath, recorded.name), DescriptorLimitReason(error), false, true});
    return false;  // the next run tries again
  }
  if (!aside) {
    // Removed before its removal was recorded, or taken away with its parent: nothing
    // of it can be reached to finish. A parent that is another folder now is told, once.
    const std::string where = JoinPath(recorded.parentPath, recorded.name);
    if (!parent && !recorded.items.empty() && error == ESTALE) {
      told.push_back({where, Said("an interrupted delete had set entries aside here, and %1 is not the folder it was; "
                                  "they were not looked for elsewhere")
                                 .Text(recorded.parentPath)});
    } else if (!recorded.items.empty()) {
      DebugLog("An interrupted delete's folder is not where it was made: " + where);
    }
    return true;
  }
  if (!IsRecordedAside(aside.Get(), recorded)) return true;  // something else under its name: left alone
  if (!EmptyLeftAside(parent.Get(), aside.Get(), recorded, told)) return false;
  RemoveEmptiedAside(parent.Get(), aside.Get(), recorded);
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
  return TakeLine(line, aside) ? &aside : nullptr;
}

std::vector<RecordedAside> AsidesOf(const std::vector<RecordLine>& lines) {
  RecordedAsides asides;
  for (const RecordLine& line : lines) asides.Take(line);
  return asides.TakeAll();
}

bool FinishLeftAsides(const std::vector<RecordedAside>& asides, std::vector<DeletionFailure>& told) {
  bool finished = true;
  for (const RecordedAside& aside : asides) {
    if (!aside.gone && !FinishLeftAside(aside, told)) finished = false;
  }
  return finished;
}

}  // namespace veltrum::platform::detail
