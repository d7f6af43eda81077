// A delete or a move to the Trash in the window, from the question to its end: the
// entries, the way the scan went to each, and the removal on a thread of its own
// (platform/BackgroundTask.h) while the window answers its user.
//
// Made once the user said Yes; the window is busy while it lives: no scan, drop or other
// delete starts, and nothing replaces the records the removal reads (the monitors'
// removals wait too, TFolderMonitors::HoldRemovals). Going, it stops the
// removal before its next entry and waits for it, a bound at most; an end not handed
// over by then (the window closed first) is told as TellAsTheWindowCloses tells it. UI
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "mainwindow/fileops/DeleteSelection.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/results/BusyState.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/FileDisposal.h"
#include "platform/removal/SeenPath.h"

namespace veltrum::platform {
class BackgroundTask;
}

namespace veltrum::mainwindow {

// The report of a delete that ends as the window closes, where no box can show it: on
// standard error and in the debug log, and kept for the next start to show
// (FileDisposal::KeepUntoldReport).
void TellAsTheWindowCloses(const QString& report, platform::FileDisposal& disposal);

class TRunningDelete {
 public:
  explicit TRunningDelete(TBusyState& busy);
  ~TRunningDelete();
  TRunningDelete(const TRunningDelete&) = delete;
  TRunningDelete& operator=(const TRunningDelete&) = delete;

  // Starts the removal of `entries` (`seen`: the way to each, parallel to them);
  // `total` is what it will count when all goes, for the progress. `ended` runs on the
  // window's thread once the removal is done, with the result at hand (Result()).
  void Start(std::vector<SelectionEntry> entries, std::vector<platform::SeenPath> seen, bool toTrash,
             std::uint64_t total, platform::FileDisposal& disposal, std::function<void()> ended);
  // Asks the removal to stop before its next entry.
  void Cancel() { progress_.Cancel(); }
  bool Cancelled() const { return progress_.Cancelled(); }

  bool ToTrash() const { return toTrash_; }
  // The entries settled so far, removed or not: how far the removal has come.
  std::uint64_t Done() const { return progress_.SettledCount(); }
  std::uint64_t Total() const { return total_; }
  const std::vector<SelectionEntry>& Entries() const { return entries_; }
  // Once ended: what the removal did, which the caller reports from then on.
  DeleteResult TakeResult();

 private:
  void Remove(platform::FileDisposal& disposal);

  TBusyScope busy_;
  std::vector<SelectionEntry> entries_;
  std::vector<platform::SeenPath> seen_;
  bool toTrash_ = false;
  std::uint64_t total_ = 0;
  platform::DeletionProgress progress_;
  platform::FileDisposal* disposal_ = nullptr;
  DeleteResult result_;
  bool outOfMemory_ = false;  // the removal stopped for want of memory
  bool reported_ = false;     // the result was taken for the report
  std::unique_ptr<platform::BackgroundTask> task_;  // last: goes first, waiting for the removal
};

}  // namespace veltrum::mainwindow
