#include "mainwindow/desktop/RunningDelete.h"

#include <cstdio>
#include <utility>

#include "platform/BackgroundTask.h"
#include "platform/DebugLog.h"
#include "platform/toolkit/QtMainThread.h"

namespace veltrum::mainwindow {

TRunningDelete::TRunningDelete(TBusyState& busy) : busy_(busy) {}

TRunningDelete::~TRunningDelete() {
  if (!task_) return;
  progress_.Cancel();
  task_.reset();  // the removal has ended once this returns
  if (!reported_) TellWithoutWindow(DeleteReport(result_));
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

void TellWithoutWindow(const QString& report) {
  if (report.isEmpty()) return;
  const std::string text = report.toStdString();
  platform::DebugLog("Delete: " + text);
  std::fprintf(stderr, "Veltrum: %s\n", text.c_str());  // its paths are shown escaped already
}

}  // namespace veltrum::mainwindow
