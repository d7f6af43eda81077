// Where the lock files that one user's processes share lie: in a folder only that user
// could have made. Whoever may write a folder may make names in it first, so a lock in a
// predictable place of /tmp is another user's to hold (stalling every save for ever) or
// to replace by a link. The folder `name` is taken
//   - in $XDG_RUNTIME_DIR, when that is the user's own folder, no link and closed to
//     everyone else (mode 0700), as the login manager makes it;
//   - otherwise in the user's configuration folder, reached as a write is (WriteTarget.h).
// It is made (mode 0700) when missing and used only when it is the user's own, no link
// and closed to everyone else. Where neither place serves there is no shared one: the
// caller keeps its locks to its own process (OpenPrivateLockFile in FileLock.h).
#pragma once

#include <string>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

struct LockFolder {
  UniqueFd folder;         // invalid when no place could be had
  std::string path;        // the folder, for messages
  std::string passedOver;  // why a place was passed over; empty when none was
  bool Found() const { return folder.Valid(); }
};

LockFolder OpenLockFolder(const std::string& name);

}  // namespace veltrum::platform
