// Removing files on Linux: the freedesktop Trash of platform/removal/Trash.h (under
// $XDG_DATA_HOME, or at the top of another file system) and the permanent deletion of
// platform/removal/FileDeletion.h.
#pragma once

#include "platform/removal/FileDisposal.h"

namespace veltrum::platform {

class SystemFileDisposal : public FileDisposal {
 public:
  bool MoveToTrash(const SeenPath& seen, TMessageText& reason, std::string& changedAt) override;
  std::vector<DeletionFailure> Delete(std::span<const SeenPath> items, DeletionProgress& progress) override;
  bool IsMountPoint(const std::string& path) override;
  std::vector<DeletionFailure> FinishInterruptedWork() override;
};

}  // namespace veltrum::platform
