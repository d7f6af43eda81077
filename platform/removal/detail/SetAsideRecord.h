// A delete's record of the folders it set entries aside in (platform/removal/PrivateFolder.h)
// and of what it moved there, and the finishing of what a run that ended left in them.
//
// The lines, in the order a delete writes them (with a file system's identity before
// the first line naming its device, platform/WorkRecords.h):
//   making ASIDE PARENT-DEVICE PARENT-INODE MARK MADE-AFTER PARENT-PATH
//                          before the folder ASIDE is made in its parent
//   made ASIDE DEVICE INODE MARK-INODE
//                          once it is made, found empty and this user's, and holds the
//                          file MARK, whose random name only the record knows
//   item ASIDE DEVICE INODE f|d NAME
//                          before the checked entry NAME moves there; it is removed
//                          there before the next line of ASIDE is written, unless that
//                          line is its back or left line
//   left ASIDE NAME        the entry NAME stays in it: it could go neither on nor back
//   back ASIDE NAME        the entry NAME did not stay: it went back into the parent
//                          (it was not the entry checked, or could not be removed
//                          there), or it never came
//   closing ASIDE          before the folder is removed (it may hold what was left)
//   gone ASIDE             once the folder is removed, or when it was not made
// A run that finishes what another left writes the same lines into that record, so
// that whoever reads it next knows how far it came.
// A folder is the recorded one only when it lies in the recorded parent, is this
// user's, open to no one else, and holds the mark with its recorded inode (or, not yet
// recorded whole, the mark of the recorded name); one not marked yet, or no more, only
// when it is empty and was born after MADE-AFTER. Nothing else of that name is
// touched. In it, an entry the record names with its device, inode and kind is one the
// user chose and the walk checked: it is removed. Anything else goes back into the
// parent under its name, or is told where it lies.
// What the folder may hold is what was left in it, and the entry of its last line when
// that is an item line (the run ended as it moved it). A folder no longer where it was
// made, its parent's file system still there, is told with that count, and so is the
// entry of an item line that lies in the parent: whether it was moved only the folder
// could say, and a copy of the drive from before the delete shows it there too. A record
// is never dropped untold while what it set aside may lie anywhere. A parent that is
// another folder now (moved or removed, and another made under its name) is told once
// in the same words, and its record is done with; one whose place cannot be reached (its
// drive gone) keeps the record for a later run. Its drive back
// under another device number, the recorded devices name that number
// (platform/removal/detail/RecordedPlace.h).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/WorkRecords.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform::detail {

inline constexpr char kDeleteRecordKind[] = "delete";

struct RecordedItem {
  FileId id;
  bool isFolder = false;
};

struct RecordedAside {
  std::string name;
  FileId parentId;
  std::string parentPath;
  std::string mark;
  std::int64_t madeAfter = 0;  // nanoseconds since 1970
  std::optional<FileId> id;    // once made and marked
  std::uint64_t markInode = 0;
  std::unordered_map<std::string, RecordedItem> items;
  std::optional<std::string> moving;  // the item of the last line, when that is an item line
  std::set<std::string> left;         // entries that stay in it
  bool gone = false;
};

// The folders a record tells of, read line by line, so that a record read in pieces as
// it grows is read once in all. Each line costs the same, however many folders came
// before.
class RecordedAsides {
 public:
  // Takes one line; the folder it tells of, or null when it is no line of ours (valid
  // until the next line is taken).
  const RecordedAside* Take(const RecordLine& line);
  // In the order they were made.
  const std::vector<RecordedAside>& All() const { return asides_; }
  std::vector<RecordedAside> TakeAll() { return std::move(asides_); }

 private:
  std::vector<RecordedAside> asides_;
  std::unordered_map<std::string, std::size_t> byName_;  // index in asides_
};

// Finishes what a run that ended left in the folders its record tells of, telling what
// went back and what could not, and removes each folder it emptied; `record`, held,
// learns how far that came. True when none of them is left to finish: the record may go.
bool FinishLeftAsides(ReadRecord& record, std::vector<DeletionFailure>& told);

// Removes the records of deletes that ended with all their private folders gone, which
// they left for others at work to read (none is at work now).
void RemoveDoneRecords();

}  // namespace veltrum::platform::detail
