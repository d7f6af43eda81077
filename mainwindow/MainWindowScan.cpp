// The window's side of a scan: the scan commands' wiring, and what the scan run may use
// of the window (ScanRun.h), filled in here once.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "mainwindow/FolderMonitors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/ScanRun.h"
#include "mainwindow/ScanTargets.h"
#include "mainwindow/StartedScan.h"
#include "mainwindow/TargetComboBox.h"
#include "mainwindow/WindowSeams.h"

namespace veltrum::mainwindow {

const TScanTarget* TfrmVeltrumMain::SelectedTarget() const {
  const int index = cbDrive->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= scanTargets_.size()) return nullptr;
  return &scanTargets_[static_cast<std::size_t>(index)];
}

void TfrmVeltrumMain::startScan(TScanSender sender) { scanRun_->Start(sender); }

void TfrmVeltrumMain::cancelScan() { scanRun_->Cancel(); }

void TfrmVeltrumMain::ShowStatusWarnings() { scanRun_->ShowStatusWarnings(); }

TfrmSelectMultiple* TfrmVeltrumMain::frmSelectMultiple() const { return scanRun_->SelectMultipleDialog(); }

void TfrmVeltrumMain::ConnectScanCommands() {
  scanRun_ = std::make_unique<TScanRun>(TScanRunWindow{
      .Window = *this,
      .TopPanel = *this,
      .Banners = *this,
      .FilePage = *this,
      .Timers = *this,
      .Results = results_,
      .BusyState = busy_,
      .Targets = scanTargets_,
      .DragDropFilename = dragDropFilename_,
      .ClosePending = closePending_,
      .ShowMaxModifiedDate = ShowMaxModifiedDate,
      .MessageDlg = [this](const QString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
        return MessageDlg(message, type, buttons);
      },
      .Seams = *seams_,
      .Settings = [this]() -> TWindowSettings& { return Settings(); },
      .Store = [this]() -> storage::TVlAppIniFileStorage& { return appStoreINI(); },
      .StatusLine = *statusLine_,
      .Views = [this]() -> TResultViews& { return Views(); },
      .Treemap = [this]() -> TTreemapPane& { return Treemap(); },
      .Monitors = [this]() -> TFolderMonitors& { return FolderMonitors(); },
      .SelectedTarget = [this] { return SelectedTarget(); },
      .SelectTargetByCode = [this](int index) { SelectTargetByCode(index); },
      .TargetSizeInfo = [this](const TScanTarget& target) { return TargetSizeInfo(target, target.RootPath); },
      .FileListPercentTitle = [this] { return FileListPercentTitle(); },
      .UpdateDriveInfo = [this] { UpdateDriveInfo(); },
      .ShowCommandStates = [this] { ShowCommandStates(); },
  });
  connect(actScan, &QAction::triggered, this, [this] { startScan(TScanSender::Action); });
  connect(btnScan, &QPushButton::clicked, this, [this] { startScan(TScanSender::Button); });
  connect(btnCancel, &QPushButton::clicked, this, &TfrmVeltrumMain::cancelScan);
  connect(lblStatusDetails, &QLabel::linkActivated, this, &TfrmVeltrumMain::ShowStatusWarnings);
  connect(cbDrive, &QComboBox::activated, this, &TfrmVeltrumMain::onTargetSelected);
  connect(cbDrive, &QComboBox::currentIndexChanged, this, &TfrmVeltrumMain::UpdateWarningBar);
  for (const TTargetKind& kind : TargetKinds()) {
    if (kind.Command == nullptr) continue;
    connect(ActionByName(QString::fromLatin1(kind.Command)), &QAction::triggered, this,
            [this, type = kind.Type] { SelectFixedTarget(type); });
  }
  seams_->ShiftHeldNow = ShiftHeldOnKeyboard;
  seams_->ShiftBeep = [] { QApplication::beep(); };
}

}  // namespace veltrum::mainwindow
