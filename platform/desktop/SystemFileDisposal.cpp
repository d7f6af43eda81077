#include "platform/desktop/SystemFileDisposal.h"

#include "platform/Folders.h"
#include "platform/Trash.h"

namespace veltrum::platform {

bool SystemFileDisposal::MoveToTrash(const std::string& path, std::string& reason) {
  const TrashResult result = platform::MoveToTrash(path, UserDataFolder());
  if (!result.moved) reason = result.reason;
  return result.moved;
}

std::vector<DeletionFailure> SystemFileDisposal::Delete(const std::string& path) { return DeletePermanently(path); }

bool SystemFileDisposal::IsMountPoint(const std::string& path) { return platform::IsMountPoint(path); }

}  // namespace veltrum::platform
