// The crash-safe replacement of a whole file: the bytes go to a temporary file in the
// same folder, are synced, and the temporary file is renamed over the target, so an
// interrupted or failed write never leaves a truncated file behind.
#pragma once

#include <string>
#include <string_view>

namespace veltrum::platform {

struct ReplaceFailure {
  std::string action;  // "Cannot write", "Cannot replace", ...; empty on success
  std::string path;    // the file the action failed on
  std::string reason;  // the system's reason
  explicit operator bool() const { return !action.empty(); }
};

// Replaces the file's contents. A symbolic link is written through to its target, and
// only a regular file (or a path that does not exist yet) is replaced: a link to a
// device node, a FIFO or a folder is refused. An existing file keeps its permission
// bits; a new one gets 0666 less the umask.
ReplaceFailure ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace veltrum::platform
