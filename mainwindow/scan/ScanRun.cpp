// Starting, waiting for and finishing a scan: a target becomes engines, one scan thread
// each, while the window stays live; then the results are loaded, or the errors shown.
#include "mainwindow/results/BusyState.h"
#include "mainwindow/scan/ScanRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "scan/FolderMon.h"
#include "scan/ScanError.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/results/SavedPath.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/scan/StartedScan.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/scan/WorkControls.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/shared/WindowSeams.h"
#include "platform/DebugLog.h"

namespace veltrum::mainwindow {

namespace {

// Raises a flag for the scope and lowers it after.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

TScanRun::TScanRun(TScanRunWindow window)
    : window_(std::move(window)),
      topPanel_(window_.TopPanel),
      banners_(window_.Banners),
      timers_(window_.Timers) {}

TScanRun::~TScanRun() = default;

void TScanRun::TakeOver(std::unique_ptr<TStartedScan> scan) { startupScan_ = std::move(scan); }

std::unique_ptr<TStartedScan> TScanRun::TakeStartupScan() { return std::move(startupScan_); }

void TScanRun::Start(TScanSender sender) {
  platform::DebugLog(QStringLiteral("actScan \"%1\"").arg(topPanel_.cbDrive->currentText()).toStdU16String());
  // One scan at a time: F5, the menu, a drop or a selection during a scan are ignored.
  if (window_.BusyState.Busy()) return;
  const TScanTarget* selected = window_.SelectedTarget();
  if (!selected) return;
  const TScanTarget target = *selected;
  const TViewPlaces places = AnnounceAboutToChange();
  std::vector<TScanTarget> targets;
  {
    TFlagScope resolving(window_.BusyState.Scanning);  // a picker's own loop must not start a second scan
    targets = ResolvedTargets(sender, target);
  }
  if (targets.empty()) {
    KeepShownResults();
    window_.Results.Announcements.Settled(places, false);
    return;
  }
  Run(targets, places, nullptr);
}

void TScanRun::ScanDroppedListing() {
  const TScanTarget* target = window_.SelectedTarget();
  if (target && scan::IsListingType(target->Type)) Start(TScanSender::Drop);
}

void TScanRun::RunTargets(std::span<const TScanTarget> targets, std::unique_ptr<TStartedScan> started) {
  for (const TScanTarget& target : targets) LogScanKind(target.Type, false);
  Run(targets, AnnounceAboutToChange(), std::move(started));
}

void TScanRun::Cancel() {
  if (scanning_ != nullptr) scanning_->Cancel();
}

TViewPlaces TScanRun::AnnounceAboutToChange() {
  TViewPlaces places;
  window_.Results.Announcements.AboutToChange(places);
  return places;
}

// While scanning, Cancel stands in for Scan and what would start another scan rests.
void TScanRun::ShowScanControls(bool scanning) { ShowCancelForWork(topPanel_, banners_, scanning); }

void TScanRun::EnterScanningState() {
  topPanel_.scanProgress->setMaximum(100);
  topPanel_.scanProgress->setValue(0);
  ShowScanControls(true);
  topPanel_.btnCancel->setEnabled(false);  // until the scan's threads run
  window_.ShowCommandStates();
  QCoreApplication::processEvents();
}

void TScanRun::ScanFinished() {
  if (topPanel_.panTop) topPanel_.panTop->setEnabled(true);
  ShowScanControls(false);
  window_.BusyState.Scanning = false;
  window_.ShowCommandStates();
  window_.Window.update();
  platform::DebugLog("Scan complete");
}

void TScanRun::ShowScanProgress(const TCombinedProgress& progress) {
  static const QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  const std::int64_t now = started.elapsed();
  QProgressBar& bar = *topPanel_.scanProgress;
  if (!progressThrottle_.ShouldShow(progress.Percent, bar.value(), now)) return;
  if (progress.Percent < bar.maximum()) {
    bar.setValue(progress.Percent + 1);
    bar.setValue(progress.Percent);
  } else {
    bar.setMaximum(progress.Percent + 1);
    bar.setValue(progress.Percent + 1);
    bar.setMaximum(progress.Percent);
  }
  progressThrottle_.Shown(now);
  window_.StatusLine.Show([folders = progress.Folders, files = progress.Files] {
    const QLocale locale;
    return QStringLiteral("%1 (%2: %3  %4: %5)")
        .arg(T("Scanning"), T("Folders"), locale.toString(static_cast<qlonglong>(folders)), T("Files"),
             locale.toString(static_cast<qlonglong>(files)));
  });
}

TEngineOptions TScanRun::EngineOptions() const {
  const TWindowSeams& seams = window_.Seams;
  TEngineOptions options;
  options.Volumes = seams.VolumeAccess;
  options.Devices = seams.PortableDevices;
  // Here, on the UI thread: no scan thread ever asks the keyboard.
  options.ShiftHeld = seams.ShiftHeldNow && seams.ShiftHeldNow();
  options.ShiftBeep = seams.ShiftBeep;
  options.ShowMaxModifiedDate = window_.ShowMaxModifiedDate;
  options.AfterProgress = seams.AfterScanProgress;
  return options;
}

// The results and the paths of the last target, held apart from the results shown until
// the scan has succeeded.
void TScanRun::TakeEngines(TStartedScan& scan, TFreshResults& fresh) const {
  std::vector<std::unique_ptr<scan::TFinishedScan>> results = scan.TakeResults();
  fresh.Targets.resize(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) fresh.Targets[i].Scan = std::move(results[i]);
  const std::span<const TScanPlan> plans = scan.Plans();
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const TScanPlan& plan = plans[i];
    fresh.CurrentDrive = plan.CurrentDrive;
    if (i >= fresh.Targets.size()) continue;
    const bool listing = fresh.Targets[i].Scan && fresh.Targets[i].Scan->IsListing();
    fresh.Targets[i].ListingName = listing ? plan.CurrentDrive : QString();
  }
  const std::span<const TScanTarget> targets = scan.Targets();
  fresh.PercentOfFolder = std::all_of(targets.begin(), targets.end(),
                                      [](const TScanTarget& target) { return scan::IsFolderEntryType(target.Type); });
}

void TScanRun::Run(std::span<const TScanTarget> targets, const TViewPlaces& places,
                   std::unique_ptr<TStartedScan> started) {
  window_.BusyState.Scanning = true;
  // An entry that asked for its target names the one being read while it is read; the
  // end of the scan shows what the results then stand for.
  if (targets.size() == 1 && AsksForTarget(targets[0].Type) && !targets[0].RootPath.empty())
    topPanel_.cbDrive->SetShownTarget(PathFromNative(targets[0].RootPath));
  EnterScanningState();
  bool loaded = false;
  bool adopted = false;
  TFreshResults fresh;
  try {
    // The sizes before any thread runs: a device answers one session at a time. A scan
    // started before the window was built reads no device.
    for (const TScanTarget& target : targets) fresh.Targets.emplace_back().Size = window_.TargetSizeInfo(target);
    if (!started) {
      std::vector<TScanTarget> list(targets.begin(), targets.end());
      started = std::make_unique<TStartedScan>(std::move(list), EngineOptions());
    }
    scanning_ = started.get();
    topPanel_.btnCancel->setEnabled(true);
    progressThrottle_ = {};
    started->Wait([this](const TCombinedProgress& progress) { ShowScanProgress(progress); });
    scanning_ = nullptr;
    TakeEngines(*started, fresh);
    bool anyFailed = false;
    ReportFailedTargets(fresh, anyFailed);
    if (!anyFailed) {
      // A cancelled scan shows what it read: the folders it left unread, and those
      // above them, carry the marks of figures that fall short, and the status says so.
      const bool cancelled = AnyCancelled(fresh);
      AdoptResults(fresh);
      adopted = true;
      LoadResults(started->ElapsedMs(), cancelled, places.Zoom);
      loaded = true;
    }
  } catch (const std::exception& error) {
    window_.StatusLine.Show([message = scan::FailureMessage(error)] {
      return QStringLiteral("%1: %2").arg(T("Error"), l10n::TranslateMessage(message));
    });
  }
  scanning_ = nullptr;
  started.reset();  // its threads end before the engines they ran
  ScanFinished();
  if (!adopted) KeepShownResults();
  window_.Results.Announcements.Settled(places, loaded);
  if (window_.ClosePending) {
    QTimer::singleShot(0, &window_.Window, &QWidget::close);
  } else if (loaded) {
    ShowUnreadFolders();  // over the finished window, not in the middle of loading it
  }
}

}  // namespace veltrum::mainwindow
