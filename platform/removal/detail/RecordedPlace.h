// Where a folder that a record of interrupted work names by its path and identity is
// now (platform/removal/InterruptedWork.h). What cannot be reached may come back (a drive that
// was unplugged, a file system not mounted yet, another drive under the device number
// the recorded one had): its record is kept for a later run. A drive that comes back is
// known by its file system (WorkRecords.h's RecordedFileSystems), whatever its device
// number now; the recorded identities then name its files under that number. What is
// gone where its file system still is (moved or removed by whoever may change the folder
// above it) will not come back to its place: that is told once, and the record is done
// with.
#pragma once

#include <cstdint>
#include <string>

#include "platform/UniqueFd.h"
#include "platform/WorkRecords.h"
#include "platform/removal/SeenPath.h"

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
  RecordedDevice device;  // Reached: the number its file system has now

  // What the record names `recorded` is this now.
  FileId Now(const FileId& recorded) const { return {device.Now(recorded.device), recorded.inode}; }
};

// The folder at `path` (walked as a write walks it, platform/WriteTarget.h) judged
// against the recorded identity `id`, its file system against `fileSystems`.
RecordedPlace ReachRecordedFolder(const std::string& path, const FileId& id, const RecordedFileSystems& fileSystems);

}  // namespace veltrum::platform::detail
