// Removing files for the user: to the Trash or for good. An interface, so tests of the
// commands that delete can count calls and fail on purpose; the Linux implementation is
// platform/desktop's SystemFileDisposal (the freedesktop Trash and DeletePermanently).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/removal/DeletionFailure.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {

class FileDisposal {
 public:
  virtual ~FileDisposal() = default;

  // Moves the item a scan saw to the Trash; true too when it was gone already. False
  // with a reason when it could not; the item is then left where it was (never deleted
  // instead). `changedAt` names the step that is not what the scan saw, when that was why.
  virtual bool MoveToTrash(const SeenPath& seen, TMessageText& reason, std::string& changedAt) = 0;
  // Deletes the items a scan saw for good, one after another (see DeleteAsSeen), each
  // entry removed counted in `progress`, until its Cancel; the failures, empty on success.
  virtual std::vector<DeletionFailure> Delete(std::span<const SeenPath> items, DeletionProgress& progress) = 0;
  // A file system is mounted at the path.
  virtual bool IsMountPoint(const std::string& path) = 0;
  // Finishes what deletes and moves to the Trash of this user that ended without
  // finishing left (platform/removal/InterruptedWork.h); what went back or could not be
  // finished, with where it lies. Called from any thread, alone or beside the others.
  virtual std::vector<DeletionFailure> FinishInterruptedWork() = 0;
};

}  // namespace veltrum::platform
