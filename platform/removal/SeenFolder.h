// What a scan saw directly inside one of its folders, so that a permanent delete of the
// folder removes that and nothing else: an entry the scan did not see there, or one
// that is not what it saw (platform/removal/SeenPath.h compares them), stays, and so do the
// folders holding it (platform/removal/FileDeletion.h).
//
// The scan fills it from its records (scan/SeenPaths.cpp), so this library knows no
// record type; tests fill it from the disk as it was when they looked. It is asked one
// folder at a time as the delete goes down, and it lives no longer than the records
// it reads.
#pragma once

#include <vector>

#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

class SeenFolder {
 public:
  virtual ~SeenFolder() = default;
  // Every entry the scan saw in the folder, in no particular order; a folder among them
  // carries what the scan saw inside it (SeenItem::inside).
  virtual std::vector<SeenItem> Entries() const = 0;
};

}  // namespace veltrum::platform
