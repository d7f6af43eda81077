#include "mainwindow/desktop/RunningDelete.h"

#include <utility>

#include "mainwindow/shared/MessageDialogs.h"
#include "platform/BackgroundTask.h"
#include "platform/DebugLog.h"
#include "platform/toolkit/QtMainThread.h"

namespace veltrum::mainwindow {

void TellAsTheWindowCloses(const QString& report, platform::FileDisposal& disposal) {
  TellWithoutWindow(report, TMsgDlgType::mtError);
  if (!disposal.KeepUntoldReport(report.toStdString())) {
    platform::DebugLog("The report of a delete stopped by the close could not be kept for the next start");
  }
}

TRunningDelete::TRunningDelete(TBusyState& busy) : busy_(busy) {}

TRunningDelete::~TRunningDelete() {
  if (!task_) return;
  progress_.Cancel();
  task_.reset();  // the removal has ended once this returns
  if (reported_) return;
  const QString report = DeleteReport(TakeResult());
  if (!report.isEmpty()) TellAsTheWindowCloses(report, *disposal_);
}

void TRunningDelete::Start(std::vector<SelectionEntry> entries, std::vector<platform::SeenPath> seen, bool toTrash,
                           std::uint64_t total, platform::FileDisposal& disposal, std::function<void()> ended) {
  entries_ = std::move(entries);
  seen_ = std::move(seen);
  toTrash_ = toTrash;
  total_ = total;
  disposal_ = &disposal;
  task_ = std::make_unique<platform::BackgroundTask>(
      std::make_shared<toolkit::QtMainThread>(),
      [this, &disposal] { Remove(disposal); }, std::move(ended));
}

// On the removal's thread. What stops it by itself (no memory left) is told with the
// report, so its end reaches the window all the same and the window is its own again;
// running out of memory is only noted here, and put into words on the window's thread.
void TRunningDelete::Remove(platform::FileDisposal& disposal) {
  result_.toTrash = toTrash_;
  try {
    RunDelete(entries_, seen_, toTrash_, disposal, progress_, result_);
    return;
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  } catch (const std::exception& error) {
    try {
      result_.error = platform::FailureMessageOf(error);
    } catch (...) {
      outOfMemory_ = true;
    }
  }
  EndResult(progress_, result_);  // with what it had told before it stopped
}

DeleteResult TRunningDelete::TakeResult() {
  reported_ = true;
  if (outOfMemory_) result_.error = platform::Said("there was not enough memory");
  return std::move(result_);
}

}  // namespace veltrum::mainwindow
