#include "platform/removal/SeenRoot.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/WriteTarget.h"

namespace veltrum::platform {

UniqueFd OpenSeenRoot(const SeenItem& root, TMessageText& refusal) {
  if (root.name.empty()) {
    errno = ENOENT;
    return UniqueFd();
  }
  // O_PATH: a folder that may be searched but not read is still a step of the way.
  if (root.id) return UniqueFd(::openat(AT_FDCWD, root.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  WriteTarget way = OpenFolderChain(root.name, MissingFolders::Refused);
  if (!way.foreignLink.empty()) {
    refusal = way.RefusalMessage();
  } else if (!way.Found()) {
    errno = way.error;
  }
  return std::move(way.folder);
}

}  // namespace veltrum::platform
