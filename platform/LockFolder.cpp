#include "platform/LockFolder.h"

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/OwnFolder.h"
#include "platform/Process.h"
#include "platform/WriteTarget.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::platform {
namespace {

// Why the open folder is not the user's alone; empty when it is.
std::string WhyNotUsersAlone(int folder, const std::string& shownPath) {
  const FileFacts facts = StatusOfOpen(folder);
  if (facts.owner != EffectiveUserId()) return shownPath + " belongs to another user (" + UserNameOf(facts.owner) + ")";
  if ((facts.mode & 077) != 0) return shownPath + " is open to other users";
  return {};
}

// The folder `name` of the open folder `holder`, as a lock folder must be.
UniqueFd OpenLockFolderIn(int holder, const std::string& name, const std::string& shownPath, std::string& reason) {
  TMessageText notOwn;
  UniqueFd folder = OpenOwnFolder(holder, name, shownPath, notOwn);
  reason = folder ? WhyNotUsersAlone(folder.Get(), shownPath) : notOwn.English();
  return reason.empty() ? std::move(folder) : UniqueFd();
}

// The user's runtime folder when it is theirs alone; otherwise invalid, with `reason`
// set when the variable names a folder.
UniqueFd OpenRuntimeFolder(std::string& reason) {
  const std::string path = UserRuntimeFolder();
  if (path.empty()) return UniqueFd();
  const std::string shown = "the runtime folder " + ShownInput(path);
  const WriteTarget target = OpenWriteTarget(path);
  UniqueFd folder = target.Found() ? OpenPassageAt(target.folder.Get(), target.name) : UniqueFd();
  if (!folder) {
    reason = shown + ": " + (target.Found() ? ErrorText(errno) : target.Refusal());
    return UniqueFd();
  }
  reason = WhyNotUsersAlone(folder.Get(), shown);
  return reason.empty() ? std::move(folder) : UniqueFd();
}

}  // namespace

LockFolder OpenLockFolder(const std::string& name) {
  LockFolder place;
  std::string reason;
  if (const UniqueFd runtime = OpenRuntimeFolder(reason)) {
    place.path = JoinPath(UserRuntimeFolder(), name);
    place.folder = OpenLockFolderIn(runtime.Get(), name, ShownInput(place.path), reason);
    if (place.Found()) return place;
  }
  place.passedOver = reason;
  const std::string config = UserConfigFolder();
  place.path = JoinPath(config, name);
  const WriteTarget holder = OpenFolderChain(config, MissingFolders::Made);
  if (holder.Found()) {
    place.folder = OpenLockFolderIn(holder.folder.Get(), name, ShownInput(place.path), reason);
  } else {
    reason = "the configuration folder " + ShownInput(config) + ": " + holder.Refusal();
  }
  if (!place.Found()) place.passedOver += (place.passedOver.empty() ? "" : "; ") + reason;
  return place;
}

}  // namespace veltrum::platform
