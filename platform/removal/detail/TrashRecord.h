// A move to the Trash's record (platform/WorkRecords.h) of the information file it makes,
// so that the Trash never lists an item whose move did not happen (with the identity of
// the info folder's file system before the first line naming its device):
//   info INFO-FOLDER-DEVICE INFO-FOLDER-INODE TRASH-FOLDER NAME MADE-AFTER
//                        before NAME.trashinfo is made (again for each name tried),
//   made NAME DEVICE INODE
//                        once it is made, before it is filled.
#pragma once

#include <string_view>
#include <vector>

#include "platform/WorkRecords.h"

namespace veltrum::platform::detail {

inline constexpr char kTrashRecordKind[] = "trash";
inline constexpr std::string_view kInfoSuffix = ".trashinfo";

// Removes each information file the record names whose item never reached the Trash's
// files folder (the run ended before the move, or before it took back what it made).
// True when nothing of the record is left to do; false while the Trash cannot be
// reached (its drive may come back with the file on it, under whatever device number).
bool FinishLeftTrashMove(const std::vector<RecordLine>& lines);

}  // namespace veltrum::platform::detail
