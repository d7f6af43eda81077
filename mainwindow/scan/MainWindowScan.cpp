// The window's side of a scan: the scan commands' wiring, and what the scan run may use
// of the window (ScanRun.h), filled in here once.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "mainwindow/scan/ScanRun.h"
#include "mainwindow/scan/StartedScan.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ScanTargets.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/window/MainWindow.h"

namespace veltrum::mainwindow {

const TScanTarget* TfrmVeltrumMain::SelectedTarget() const {
  const int index = cbDrive->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= scanTargets_.size()) return nullptr;
  return &scanTargets_[static_cast<std::size_t>(index)];
}

void TfrmVeltrumMain::startScan(TScanSender sender) { scanRun_->Start(sender); }

void TfrmVeltrumMain::ShowStatusWarnings() { scanRun_->ShowStatusWarnings(); }

TfrmSelectMultiple* TfrmVeltrumMain::frmSelectMultiple() const { return scanRun_->SelectMultipleDialog(); }

void TfrmVeltrumMain::ConnectScanCommands() {
  scanRun_ = std::make_unique<TScanRun>(TScanRunWindow{
      .Window = *this,
      .TopPanel = *this,
      .Banners = *this,
      .Timers = *this,
      .Results = results_,
      .BusyState = busy_,
      .Targets = scanTargets_,
      .MountPoints = mountPoints_,
      .DragDropFilename = dragDropFilename_,
      .ClosePending = closePending_,
      .ShowMaxModifiedDate = ShowMaxModifiedDate,
      .Seams = *seams_,
      .Settings = *settings_,
      .Store = *appStoreINI_,
      .StatusLine = *statusLine_,
      .SelectedTarget = [this] { return SelectedTarget(); },
      .SelectTargetByCode = [this](int index) { SelectTargetByCode(index); },
      .TargetSizeInfo = [this](const TScanTarget& target) { return TargetSizeInfo(target, target.RootPath); },
      .ShowCommandStates = [this] { ShowCommandStates(); },
  });
  connect(actScan, &QAction::triggered, this, [this] { startScan(TScanSender::Action); });
  connect(btnScan, &QPushButton::clicked, this, [this] { startScan(TScanSender::Button); });
  connect(btnCancel, &QPushButton::clicked, this, &TfrmVeltrumMain::cancelWork);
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
