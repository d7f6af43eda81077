// Where a folder that a record of interrupted work names by its path and identity is
// now (platform/InterruptedWork.h). What cannot be reached may come back (a drive that
// was unplugged, a file system not mounted yet): its record is kept for a later run. What
// is gone where its file system still is (moved or removed by whoever may change the
// folder above it) will not come back to its place: that is told once, and the record is
// done with.
#pragma once

#include <string>

#include "platform/SeenPath.h"
#include "platform/UniqueFd.h"

namespace veltrum::platform::detail {

enum class PlaceNow {
  Reached,      // the path leads to the recorded folder, held open
  Elsewhere,    // its file system is there, but the path leads to another folder or none
  Unreachable,  // another file system is at the path now, or the path cannot be walked
  Limit,        // the limit of open files stopped the walk
};

struct RecordedPlace {
  PlaceNow now = PlaceNow::Unreachable;
  UniqueFd folder;  // Reached
  int error = 0;    // why not Reached
};

// The folder at `path` (walked as a write walks it, platform/WriteTarget.h) judged
// against the recorded identity `id`.
RecordedPlace ReachRecordedFolder(const std::string& path, const FileId& id);

}  // namespace veltrum::platform::detail
