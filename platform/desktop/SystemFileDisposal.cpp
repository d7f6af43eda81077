#include "platform/desktop/SystemFileDisposal.h"

#include "platform/Folders.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/InterruptedWork.h"
#include "platform/removal/Trash.h"

namespace veltrum::platform {

void SystemFileDisposal::MoveToTrash(std::span<const SeenPath> items, DeletionProgress& progress,
                                     std::vector<DeletionFailure>& failures) {
  MoveToTrashAsSeen(items, UserDataFolder(), progress, failures);
}

void SystemFileDisposal::Delete(std::span<const SeenPath> items, DeletionProgress& progress,
                                std::vector<DeletionFailure>& failures) {
  DeleteAsSeen(items, &progress, failures);
}

bool SystemFileDisposal::IsMountPoint(const std::string& path) { return platform::IsMountPoint(path); }

std::vector<DeletionFailure> SystemFileDisposal::FinishInterruptedWork() { return platform::FinishInterruptedWork(); }

}  // namespace veltrum::platform
