// The Scan command: a target becomes engines, one scan thread each, while the window
// stays live; then the results are loaded, or the errors shown.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "localisation/TextCatalog.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/DialogFolders.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/ModalDialogs.h"
#include "mainwindow/ScanPickers.h"
#include "mainwindow/SelectMultipleDialog.h"
#include "mainwindow/WindowSeams.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/StartedScan.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/formatting/ShownText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "platform/DebugLog.h"
#include "scan/FolderMon.h"

namespace veltrum::mainwindow {

namespace {
QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

// Raises and lowers the busy state with the scope.
class TBusyScope {
 public:
  explicit TBusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TBusyScope() { flag_ = false; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

const TScanTarget* TfrmVeltrumMain::SelectedTarget() const {
  const int index = cbDrive->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= scanTargets_.size()) return nullptr;
  return &scanTargets_[static_cast<std::size_t>(index)];
}

// Step 4 of the command: the path a target stands for; false stops the command.
bool TfrmVeltrumMain::ResolveTarget(TScanSender sender, const TScanTarget& target, std::string& path) {
  const TTargetKind& targetKind = TargetKindOf(target.Type);
  switch (targetKind.Pick) {
    case TTargetPick::Folder:
      if (sender == TScanSender::Button)
        path = NativePath(ScanPickers().SelectFolder(this, T("Select Folder"),
                                                     QFileInfo(currentDrive_).isDir() ? currentDrive_ : QString()));
      else path = NativePath(currentDrive_);
      return !path.empty();
    case TTargetPick::OwnPath:
      path = target.RootPath;
      return !path.empty();
    case TTargetPick::Device:
      return true;
    case TTargetPick::File: {
      if (sender == TScanSender::Drop) {
        path = NativePath(dragDropFilename_);
        return !path.empty();
      }
      const TDialogFileKind kind = targetKind.FileKind.value_or(TDialogFileKind::Csv);
      const QString file = ScanPickers().OpenFile(this, QString(), DialogStart(Settings(), kind), DialogFilter(kind));
      if (file.isEmpty()) return false;
      RememberDialogFolder(Settings(), kind, file);
      if (!QFileInfo(file).isFile()) {
        MessageDlg(T("File not found") + QStringLiteral(": ") + formatting::ShownInput(file), TMsgDlgType::mtError,
                   mbOK);
        return false;
      }
      path = NativePath(file);
      return true;
    }
    case TTargetPick::Several:
      return true;  // the targets are the dialog's ticked entries
  }
  return false;
}

void TfrmVeltrumMain::EnterScanningState() {
  scanProgress->setMaximum(100);
  scanProgress->setValue(0);
  cbDrive->setEnabled(false);
  btnScan->setEnabled(false);
  btnScan->setVisible(false);
  btnCancel->setVisible(true);
  btnCancel->setEnabled(false);
  if (btnRestart) btnRestart->setEnabled(false);
  if (panSearch) panSearch->setEnabled(false);
  ShowCommandStates();
  QCoreApplication::processEvents();
}

void TfrmVeltrumMain::ScanFinished() {
  if (panTop) panTop->setEnabled(true);
  cbDrive->setEnabled(true);
  btnScan->setEnabled(true);
  btnScan->setVisible(true);
  btnCancel->setVisible(false);
  if (btnRestart) btnRestart->setEnabled(true);
  if (panSearch) panSearch->setEnabled(true);
  scanInProgress_ = false;
  ShowCommandStates();
  update();
  platform::DebugLog("Scan complete");
}

void TfrmVeltrumMain::ClearScanResults() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  vst->Clear();
  Treemap().Reset();
  vstFiles->Clear();
  vstExt->Clear();
  Views().Clear();
  rootRecord_ = nullptr;
  // The panel shows the old sizes one last time before they go.
  UpdateDriveInfo();
  fileNodes_.Clear();
  loaded_.clear();
  unloadedDriveSpace_.reset();
  QApplication::restoreOverrideCursor();
}

void TfrmVeltrumMain::cancelScan() {
  if (scanning_ != nullptr) scanning_->Cancel();
}

void TfrmVeltrumMain::ShowScanProgress(const TCombinedProgress& progress) {
  static const QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  const std::int64_t now = started.elapsed();
  if (!progressThrottle_.ShouldShow(progress.Percent, scanProgress->value(), now)) return;
  if (progress.Percent < scanProgress->maximum()) {
    scanProgress->setValue(progress.Percent + 1);
    scanProgress->setValue(progress.Percent);
  } else {
    scanProgress->setMaximum(progress.Percent + 1);
    scanProgress->setValue(progress.Percent + 1);
    scanProgress->setMaximum(progress.Percent);
  }
  progressThrottle_.Shown(now);
  StatusLine().Show([folders = progress.Folders, files = progress.Files] {
    const QLocale locale;
    return QStringLiteral("%1 (%2: %3  %4: %5)")
        .arg(T("Scanning"), T("Folders"), locale.toString(static_cast<qlonglong>(folders)), T("Files"),
             locale.toString(static_cast<qlonglong>(files)));
  });
}

bool TfrmVeltrumMain::AnyCancelled(const TFreshScan& fresh) {
  return std::any_of(fresh.Targets.begin(), fresh.Targets.end(),
                     [](const TLoadedTarget& target) { return target.Scan && target.Scan->Cancelled(); });
}

// Step 14: every failed target's error; its engine is freed. Warnings of partial
// results are gathered beside them.
void TfrmVeltrumMain::ReportFailedTargets(TFreshScan& fresh, bool& anyFailed) {
  anyFailed = false;
  scanWarnings_.clear();
  for (TLoadedTarget& target : fresh.Targets) {
    std::unique_ptr<scan::TFinishedScan>& engine = target.Scan;
    if (!engine) continue;
    const QString source = formatting::ShownInput(engine->Source());
    if (engine->Failed()) {
      anyFailed = true;
      StatusLine().Show([message = engine->ErrorMessage(), source] {
        return QStringLiteral("%1: %2 [%3]").arg(T("Error"), T(message.c_str()), source);
      });
      engine.reset();
      continue;
    }
    for (const std::string& warning : engine->Warnings()) scanWarnings_.push_back({warning, source});
  }
  for (TLoadedTarget& target : fresh.Targets) {
    if (!target.Scan || target.Scan->Root() == nullptr) continue;
    target.Size.usedspace = target.Scan->AllocatedTotal();
  }
}

// Steps 17 to 23: the tree, its sort, the status and the monitors.
void TfrmVeltrumMain::LoadResults(std::int64_t elapsedMs) {
  scanProgress->setValue(100);
  StatusLine().ShowInterim(T("Loading tree..."));
  QCoreApplication::processEvents();
  LoadTree();
  vst->SortTree(vst->SortColumn(), vst->SortDescending() ? grid::sdDescending : grid::sdAscending);
  scanProgress->setValue(100);
  rootRecord_ = !loaded_.empty() && loaded_.front().Scan ? loaded_.front().Scan->Root() : nullptr;
  UpdateDriveInfo();
  StatusLine().Show(
      [elapsedMs] {
        return QStringLiteral("%1 %2 %3")
            .arg(T("Scan complete"), QLocale().toString(elapsedMs / 1000.0, 'f', 2), T("seconds"));
      },
      scanWarnings_);
  scanInProgress_ = false;
  Treemap().DrawTreemap(true, false);
  StartFolderMonitorsAfterPicture();
  Views().ResultsLoaded();
  ShowCommandStates();
}

// The targets of a multiple scan: the dialog's ticked entries (the dialog is shown
// for the Scan button only). Empty: nothing to scan.
std::vector<TScanTarget> TfrmVeltrumMain::MultipleTargets(TScanSender sender) {
  if (!frmSelectMultiple_) frmSelectMultiple_ = new TfrmSelectMultiple(*appStoreINI_, this);
  if (sender == TScanSender::Button) {
    frmSelectMultiple_->LoadList(scanTargets_);
    if (RunModalDialog(*frmSelectMultiple_) != QDialog::Accepted) return {};
  }
  std::vector<TScanTarget> targets = frmSelectMultiple_->TickedTargets();
  if (!targets.empty() && !timNewDrive->isActive()) timNewDrive->start();  // shows the saved user folders
  for (TScanTarget& target : targets) {
    // A user folder that is a drive's root is scanned as that drive.
    if (target.Type != DT_USERFOLDER) continue;
    const int drive = FindDriveTarget(scanTargets_, target.RootPath);
    if (drive >= 0) target = scanTargets_[static_cast<std::size_t>(drive)];
  }
  return targets;
}

TEngineOptions TfrmVeltrumMain::EngineOptions() const {
  TEngineOptions options;
  options.Volumes = seams_->VolumeAccess;
  options.Devices = seams_->PortableDevices;
  // Here, on the UI thread: no scan thread ever asks the keyboard.
  options.ShiftHeld = seams_->ShiftHeldNow && seams_->ShiftHeldNow();
  options.ShiftBeep = seams_->ShiftBeep;
  options.ShowMaxModifiedDate = ShowMaxModifiedDate;
  return options;
}

// Steps 7 and 8 as the window keeps them: the results and the paths of the last target,
// held apart from the results shown until the scan has succeeded.
void TfrmVeltrumMain::TakeEngines(TStartedScan& scan, TFreshScan& fresh) {
  std::vector<std::unique_ptr<scan::TFinishedScan>> results = scan.TakeResults();
  fresh.Targets.resize(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) fresh.Targets[i].Scan = std::move(results[i]);
  fresh.WhatToWatch = WhatToWatch;
  const std::span<const TScanPlan> plans = scan.Plans();
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const TScanPlan& plan = plans[i];
    fresh.CurrentDrive = plan.CurrentDrive;
    if (!plan.KeepWhatToWatch) fresh.WhatToWatch = plan.WhatToWatch;
    if (i >= fresh.Targets.size()) continue;
    const bool listing = fresh.Targets[i].Scan && fresh.Targets[i].Scan->IsListing();
    fresh.Targets[i].ListingName = listing ? plan.CurrentDrive : QString();
  }
  const std::span<const TScanTarget> targets = scan.Targets();
  fresh.PercentOfFolder = std::all_of(targets.begin(), targets.end(), [](const TScanTarget& target) {
    return target.Type == DT_FOLDER || target.Type == DT_USERFOLDER;
  });
}

void TfrmVeltrumMain::startScan(TScanSender sender) {
  platform::DebugLog(QStringLiteral("actScan \"%1\"").arg(cbDrive->currentText()).toStdU16String());
  // One scan at a time: F5, the menu, a drop or a selection during a scan are ignored.
  if (Busy()) return;
  const TScanTarget* selected = SelectedTarget();
  if (!selected) return;
  TScanTarget target = *selected;
  const TViewPlaces places = LeaveViews();
  std::vector<TScanTarget> targets;
  {
    TBusyScope resolving(scanInProgress_);  // a picker's own loop must not start a second scan
    std::string path;
    if (target.Type == DT_MULTIPLE) {
      targets = MultipleTargets(sender);
    } else if (ResolveTarget(sender, target, path)) {
      target.RootPath = path;
      // A drive root picked as a folder is scanned as that drive.
      const int drive =
          target.Type == DT_FOLDER || target.Type == DT_USERFOLDER ? FindDriveTarget(scanTargets_, path) : -1;
      if (drive >= 0) {
        SelectTargetByCode(drive);
        target = scanTargets_[static_cast<std::size_t>(drive)];
      }
      targets.push_back(target);
    }
  }
  if (targets.empty()) {
    ReselectPaths(*vst, places.Visible, places.Selected);
    KeepShownResults();
    return;
  }
  RunScan(targets, places, nullptr);
}

TfrmVeltrumMain::TViewPlaces TfrmVeltrumMain::LeaveViews() {
  StopFolderMonitors();
  timRefreshTree->stop();
  return {SaveVisiblePaths(*vst), SaveSelectedPaths(*vst)};
}

void TfrmVeltrumMain::RunScan(std::span<const TScanTarget> targets, const TViewPlaces& places,
                              std::unique_ptr<TStartedScan> started) {
  scanInProgress_ = true;
  EnterScanningState();
  bool loaded = false;
  bool adopted = false;
  TFreshScan fresh;
  try {
    // The sizes before any thread runs: a device answers one session at a time. A scan
    // started before the window was built reads no device.
    for (const TScanTarget& target : targets) {
      fresh.Targets.emplace_back().Size = TargetSizeInfo(target, target.RootPath);
    }
    if (!started) {
      std::vector<TScanTarget> list(targets.begin(), targets.end());
      started = std::make_unique<TStartedScan>(std::move(list), EngineOptions());
    }
    scanning_ = started.get();
    btnCancel->setEnabled(true);
    progressThrottle_ = {};
    started->Wait([this](const TCombinedProgress& progress) { ShowScanProgress(progress); });
    scanning_ = nullptr;
    TakeEngines(*started, fresh);
    bool anyFailed = false;
    // What a cancelled scan read is no result: the results shown stay until a scan ends.
    const bool cancelled = AnyCancelled(fresh);
    if (cancelled) StatusLine().Show([] { return T("Scan cancelled"); });
    else ReportFailedTargets(fresh, anyFailed);
    if (!cancelled && !anyFailed) {
      AdoptResults(fresh);
      adopted = true;
      LoadResults(started->ElapsedMs());
      loaded = true;
    }
  } catch (const std::exception& error) {
    StatusLine().Show([message = std::string(error.what())] {
      return QStringLiteral("%1: %2").arg(T("Error"), T(message.c_str()));
    });
  }
  scanning_ = nullptr;
  started.reset();  // its threads end before the engines they ran
  ScanFinished();
  if (!adopted) KeepShownResults();
  ReselectPaths(*vst, places.Visible, places.Selected);
  if (loaded) StartKeyboardAtTheResults();
  if (closePending_) {
    QTimer::singleShot(0, this, &QWidget::close);
  } else if (loaded) {
    ShowUnreadFolders();  // over the finished window, not in the middle of loading it
  }
}

void TfrmVeltrumMain::ShowUnreadFolders() {
  bool allNamed = true;
  const QStringList paths = UnreadFolderPaths(allNamed);
  if (allNamed) return;  // the status line names them all
  const QString message =
      T("Could not read %1 folders; what they hold was left out, and the sizes of the folders above them are "
        "lower bounds, marked %2.")
          .arg(QLocale().toString(static_cast<qlonglong>(paths.size())), formatting::LowerBoundMark());
  ShowMessageDialog(this, message, paths.join(u'\n'), TMsgDlgType::mtWarning, mbOK);
}

}  // namespace veltrum::mainwindow

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectScanCommands() {
  connect(actScan, &QAction::triggered, this, [this] { startScan(TScanSender::Action); });
  connect(btnScan, &QPushButton::clicked, this, [this] { startScan(TScanSender::Button); });
  connect(btnCancel, &QPushButton::clicked, this, &TfrmVeltrumMain::cancelScan);
  connect(lblStatusDetails, &QLabel::linkActivated, this, &TfrmVeltrumMain::ShowStatusWarnings);
  connect(cbDrive, &QComboBox::activated, this, &TfrmVeltrumMain::onTargetSelected);
  connect(cbDrive, &QComboBox::currentIndexChanged, this, &TfrmVeltrumMain::UpdateWarningBar);
  connect(actSelectFolder, &QAction::triggered, this, [this] { SelectFixedTarget(DT_FOLDER); });
  connect(actSelectMultiple, &QAction::triggered, this, [this] { SelectFixedTarget(DT_MULTIPLE); });
  connect(actSelectMFT, &QAction::triggered, this, [this] { SelectFixedTarget(DT_MFTFILE); });
  connect(actSelectCSV, &QAction::triggered, this, [this] { SelectFixedTarget(DT_CSVFILE); });
  seams_->ShiftHeldNow = ShiftHeldOnKeyboard;
  seams_->ShiftBeep = [] { QApplication::beep(); };
}

}  // namespace veltrum::mainwindow
