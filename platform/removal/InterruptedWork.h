// What runs of this user that ended without finishing left in folders others may write,
// found by their records (platform/WorkRecords.h) wherever it lies, and finished: the
// entries a delete had set aside (platform/removal/PrivateFolder.h) are removed where the user
// chose them and the walk had checked them, and go back into their folder otherwise;
// a Trash information file whose move never happened is removed (platform/removal/Trash.h).
// Records of runs still at work are theirs. A temporary file a killed writer left is
// the next write's to remove (platform/replacement/ReplacementTemporaries.h).
#pragma once

#include <vector>

#include "platform/removal/DeletionFailure.h"

namespace veltrum::platform {

// Finishes it all; what went back, and what could not be finished with where it lies,
// is told (a record that cannot be finished stays, for the next run to try again), and
// so is what a delete had set aside in a folder no longer where it made it. A record
// whose place cannot be reached now (its drive unplugged, another drive under the device
// number it had) stays untold, to be finished once it can, under whatever device number
// its drive comes back. Takes time in proportion to the records, on whatever thread calls it.
std::vector<DeletionFailure> FinishInterruptedWork();

}  // namespace veltrum::platform
