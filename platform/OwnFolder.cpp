#include "platform/OwnFolder.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace veltrum::platform {

UniqueFd OpenOwnFolder(int holder, const std::string& name, const std::string& shownPath, TMessageText& reason) {
  if (::mkdirat(holder, name.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = Said("cannot create %1: %2").Text(shownPath).Text(ErrorText(errno));
    return UniqueFd();
  }
  UniqueFd folder = OpenPassageAt(holder, name);
  if (!folder) {
    const int error = errno;
    const FileKind kind = LinkStatusAt(holder, name).kind;
    if (kind == FileKind::Link) {
      reason = Said("%1 is a symbolic link").Text(shownPath);
    } else if (kind != FileKind::Folder && kind != FileKind::Missing) {
      reason = Said("%1 is not a folder").Text(shownPath);
    } else {
      reason = Said("%1: %2").Text(shownPath).Text(ErrorText(error));
    }
    return UniqueFd();
  }
  if (const FileFacts facts = StatusOfOpen(folder.Get()); facts.owner != EffectiveUserId()) {
    reason = Said("%1 belongs to another user (%2)").Text(shownPath).Text(UserNameOf(facts.owner));
    return UniqueFd();
  }
  return folder;
}

}  // namespace veltrum::platform
