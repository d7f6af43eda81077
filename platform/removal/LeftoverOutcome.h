// The names of the delete's private folders, and what a delete made of one it met: what
// the private folders (PrivateFolder.h) and the look at another run's leftovers
// (detail/LeftoverAsides.h) both speak of, below them both.
#pragma once

#include <string_view>

namespace veltrum::platform {

// How every private folder's name begins.
inline constexpr std::string_view kSetAsidePrefix = ".veltrum-deleting-";

// What became of an entry named like a private folder that a delete met.
enum class LeftoverOutcome {
  NotRecorded,  // no delete of this user recorded it there: an entry like any other
  Gone,         // finished, or its delete ended with it
  Stays,        // it still holds what could not go back, which was told
  Busy,         // its delete still works, longer than a delete waits
  Unknown,      // whether its delete still works could not be told (errno says why)
  Limit,        // the limit of open files stopped the look
};

}  // namespace veltrum::platform
