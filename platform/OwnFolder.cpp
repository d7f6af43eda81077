#include "platform/OwnFolder.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace veltrum::platform {

UniqueFd OpenOwnFolder(int holder, const std::string& name, const std::string& shownPath, std::string& reason) {
  if (::mkdirat(holder, name.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = "cannot create " + shownPath + ": " + ErrorText(errno);
    return UniqueFd();
  }
  UniqueFd folder = OpenPassageAt(holder, name);
  if (!folder) {
    const int error = errno;
    const FileKind kind = LinkStatusAt(holder, name).kind;
    if (kind == FileKind::Link) {
      reason = shownPath + " is a symbolic link";
    } else if (kind != FileKind::Folder && kind != FileKind::Missing) {
      reason = shownPath + " is not a folder";
    } else {
      reason = shownPath + ": " + ErrorText(error);
    }
    return UniqueFd();
  }
  if (const FileFacts facts = StatusOfOpen(folder.Get()); facts.owner != EffectiveUserId()) {
    reason = shownPath + " belongs to another user (" + UserNameOf(facts.owner) + ")";
    return UniqueFd();
  }
  return folder;
}

}  // namespace veltrum::platform
