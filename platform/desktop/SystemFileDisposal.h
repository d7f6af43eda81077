// Removing files on Linux: the freedesktop Trash of platform/removal/Trash.h (under
// $XDG_DATA_HOME, or at the top of another file system) and the permanent deletion of
// platform/removal/FileDeletion.h.
#pragma once

#include "platform/removal/FileDisposal.h"

namespace veltrum::platform {

class SystemFileDisposal : public FileDisposal {
 public:
  void MoveToTrash(std::span<const SeenPath> items, DeletionProgress& progress,
                   std::vector<DeletionFailure>& failures) override;
  void Delete(std::span<const SeenPath> items, DeletionProgress& progress,
              std::vector<DeletionFailure>& failures) override;
  bool IsMountPoint(const std::string& path) override;
  std::vector<DeletionFailure> FinishInterruptedWork() override;
};

}  // namespace veltrum::platform
