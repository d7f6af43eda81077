#include "mainwindow/desktop/RunningDelete.h"

#include <utility>

#include "mainwindow/shared/MessageDialogs.h"
#include "platform/BackgroundTask.h"
#include "platform/toolkit/QtMainThread.h"

namespace veltrum::mainwindow {

TRunningDelete::TRunningDelete(TBusyState& busy) : busy_(busy) {}

TRunningDelete::~TRunningDelete() {
  if (!task_) return;
  progress_.Cancel();
  task_.reset();  // the removal has ended once this returns
  if (reported_) return;
  if (const QString report = DeleteReport(result_); !report.isEmpty()) TellWithoutWindow(report, TMsgDlgType::mtError);
}

void TRunningDelete::Start(std::vector<SelectionEntry> entries, std::vector<platform::SeenPath> seen, bool toTrash,
                           std::uint64_t total, platform::FileDisposal& disposal, std::function<void()> ended) {
  entries_ = std::move(entries);
  seen_ = std::move(seen);
  toTrash_ = toTrash;
  total_ = total;
  task_ = std::make_unique<platform::BackgroundTask>(
      std::make_shared<toolkit::QtMainThread>(),
      [this, &disposal] { result_ = RunDelete(entries_, seen_, toTrash_, disposal, progress_); }, std::move(ended));
}

DeleteResult TRunningDelete::TakeResult() {
  reported_ = true;
  return std::move(result_);
}

}  // namespace veltrum::mainwindow
