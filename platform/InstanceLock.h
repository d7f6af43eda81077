// The program's instance lock: a lock file held with flock for the life of the process.
// Nothing decides on it (a second instance starts as normally as the first); it only
// marks that an instance runs.
#pragma once

#include <string>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// Opens (creating) the file and takes a shared lock on it. An invalid descriptor when
// the file cannot be opened; the lock itself may fail without changing the result.
UniqueFd HoldInstanceLock(const std::string& path);

}  // namespace veltrum::platform
