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
#include "platform/removal/UntoldReports.h"

namespace veltrum::platform {

class FileDisposal {
 public:
  virtual ~FileDisposal() = default;

  // Moves the items a scan saw to the Trash, one after another (see MoveToTrashAsSeen),
  // each item settled counted in `progress`, until its Cancel. What was not moved is
  // appended to `failures` as it is met, so that an error raised part-way loses none of
  // it; an item not moved is left where it was (never deleted instead).
  virtual void MoveToTrash(std::span<const SeenPath> items, DeletionProgress& progress,
                           std::vector<DeletionFailure>& failures) = 0;
  // Deletes the items a scan saw for good, one after another (see DeleteAsSeen), each
  // entry settled counted in `progress`, until its Cancel; what could not be removed is
  // appended to `failures` as it is met.
  virtual void Delete(std::span<const SeenPath> items, DeletionProgress& progress,
                      std::vector<DeletionFailure>& failures) = 0;
  // A file system is mounted at the path.
  virtual bool IsMountPoint(const std::string& path) = 0;
  // Finishes what deletes and moves to the Trash of this user that ended without
  // finishing left (platform/removal/InterruptedWork.h); what went back or could not be
  // finished, with where it lies. Called from any thread, alone or beside the others.
  virtual std::vector<DeletionFailure> FinishInterruptedWork() = 0;
  // The report of a delete the window's close stopped, kept for the next start, and the
  // reports kept so, each taken once (platform/removal/UntoldReports.h).
  virtual bool KeepUntoldReport(const std::string& report) { return platform::KeepUntoldReport(report); }
  virtual std::vector<std::string> TakeUntoldReports() { return platform::TakeUntoldReports(); }
};

}  // namespace veltrum::platform
