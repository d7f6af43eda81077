// The removal of the two deletes, once the user said Yes (DesktopFileCommands.cpp): it
// runs off the window's thread (RunningDelete.h) while the status line counts what went
// and Cancel stands in for Scan; at its end the views strike out what went and the report
// tells what was left.
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/desktop/RunningDelete.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/scan/WorkControls.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/StatusLine.h"

namespace veltrum::mainwindow {
namespace {

// How often the status line counts again while a delete runs.
constexpr int kProgressMs = 100;
// How soon the end looks again while other work that lets events through holds the window.
constexpr int kEndRetryMs = 50;

}  // namespace

void TDesktopCommands::StartDelete(std::vector<SelectionEntry> entries, std::vector<platform::SeenPath> seen,
                                   bool toTrash, std::uint64_t total) {
  ShowCancelForWork(window_.TopPanel, banners_, true);
  window_.TopPanel.btnCancel->setEnabled(true);
  window_.ShowCommandStates();
  window_.TopPanel.scanProgress->setMaximum(100);
  window_.TopPanel.scanProgress->setValue(0);
  if (!deleteProgress_) {
    deleteProgress_ = std::make_unique<QTimer>();
    deleteProgress_->setInterval(kProgressMs);
    QObject::connect(deleteProgress_.get(), &QTimer::timeout, &receiver_, [this] { ShowDeleteProgress(); });
  }
  deleting_->Start(std::move(entries), std::move(seen), toTrash, total, *DesktopSeams().Disposal,
                   [this] { EndDelete(); });
  ShowDeleteProgress();
  deleteProgress_->start();
}

void TDesktopCommands::CancelDelete() {
  if (!deleting_) return;
  deleting_->Cancel();
  ShowDeleteProgress();
}

void TDesktopCommands::ShowDeleteProgress() {
  if (!deleting_) return;
  const TRunningDelete& run = *deleting_;
  const std::uint64_t done = run.Done();
  const std::uint64_t total = std::max(run.Total(), done);
  QProgressBar& bar = *window_.TopPanel.scanProgress;
  bar.setValue(total == 0 ? 0 : int(done * 100 / total));
  bar.update();  // Qt repaints a step smaller than its chunk only when asked, Fusion draws it all the same
  const QString what = run.Cancelled() ? T("Stopping") : run.ToTrash() ? T("Moving to the Trash") : T("Deleting");
  const QLocale locale;
  window_.StatusLine.ShowInterim(QStringLiteral("%1 (%2: %3 / %4)")
                                     .arg(what, T("Items"), locale.toString(static_cast<qulonglong>(done)),
                                          locale.toString(static_cast<qulonglong>(total))));
}

void TDesktopCommands::EndDelete() {
  if (!deleting_) return;
  // Other work that lets events through holds the window too (a file list being built, a
  // drawing): the views change once it has ended.
  if (window_.BusyState.Scanning || window_.BusyState.Depth > 1) {
    QTimer::singleShot(kEndRetryMs, &receiver_, [this] { EndDelete(); });
    return;
  }
  deleteProgress_->stop();
  const DeleteResult result = deleting_->TakeResult();
  const std::vector<SelectionEntry> entries = deleting_->Entries();
  deleting_.reset();  // no longer busy
  ShowCancelForWork(window_.TopPanel, banners_, false);
  window_.ShowCommandStates();
  window_.StatusLine.Refresh();
  MarkRemovedEntries(entries);
  window_.Monitors.ReleaseRemovals();
  const QString report = DeleteReport(result);
  if (window_.ClosePending) {
    if (!report.isEmpty()) TellAsTheWindowCloses(report, *DesktopSeams().Disposal);
    QTimer::singleShot(0, &window_.Window, &QWidget::close);
  } else if (!report.isEmpty()) {
    ShowMessageDialog(&window_.Window, report, TMsgDlgType::mtError, mbOK);
  }
}

}  // namespace veltrum::mainwindow
