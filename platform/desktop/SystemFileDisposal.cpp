#include "platform/desktop/SystemFileDisposal.h"

#include "platform/Folders.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/InterruptedWork.h"
#include "platform/removal/Trash.h"

namespace veltrum::platform {

bool SystemFileDisposal::MoveToTrash(const SeenPath& seen, TMessageText& reason, std::string& changedAt) {
  const TrashResult result = MoveToTrashAsSeen(seen, UserDataFolder());
  if (result.moved || result.gone) return true;
  reason = result.reason;
  changedAt = result.changedAt;
  return false;
}

std::vector<DeletionFailure> SystemFileDisposal::Delete(std::span<const SeenPath> items, DeletionProgress& progress) {
  return DeleteAsSeen(items, &progress);
}

bool SystemFileDisposal::IsMountPoint(const std::string& path) { return platform::IsMountPoint(path); }

std::vector<DeletionFailure> SystemFileDisposal::FinishInterruptedWork() { return platform::FinishInterruptedWork(); }

}  // namespace veltrum::platform
