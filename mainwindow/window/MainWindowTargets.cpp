// The scan-target list of the window: filling it, keeping the selection across
// rebuilds, the user's choice and the commands that jump to the fixed entries.
#include <QAction>
#include <QTimer>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/scan/UserFolders.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/window/MainWindow.h"
#include "platform/DebugLog.h"
#include "scan/Drives.h"
#include "scan/Portable.h"

namespace veltrum::mainwindow {

TScanTargetSources TfrmVeltrumMain::DefaultTargetSources() const {
  TScanTargetSources sources;
  AddDriveSources(scan::TDriveTable::Current(), Startup().Switches.HandedOverDrives(), sources);
  if (Startup().PortableDevicesAvailable) {
    try {
      scan::TDeviceManager devices(seams_->PortableDevices);
      sources.DeviceNames = PortableDeviceNames(devices);
    } catch (const std::exception&) {
      // No device list this time; the drives and folders still come.
    }
  }
  sources.UserFolders = ReadUserFolders(*appStoreINI_);
  return sources;
}

void TfrmVeltrumMain::ListPortableDevices() {
  if (devicesListed_) return;
  devicesListed_ = true;
  int count = 0;
  try {
    scan::TDeviceManager manager(seams_->PortableDevices);
    manager.RefreshDevices();
    count = manager.DeviceCount();
    Startup().PortableDevicesAvailable = true;
  } catch (const std::exception& error) {
    platform::DebugLog(std::string("Portable devices unavailable: ") + error.what());
    return;
  }
  if (count > 0 && !Busy()) RefreshDriveList();
}

void TfrmVeltrumMain::FillDriveList() {
  TScanTargetSources sources = seams_->TargetSources ? seams_->TargetSources() : DefaultTargetSources();
  scanTargets_ = BuildScanTargets(sources, T);
  mountPoints_ = std::move(sources.MountPoints);
  const bool wasSelecting = selectingByCode_;
  selectingByCode_ = true;
  cbDrive->clear();
  for (const TScanTarget& target : scanTargets_) cbDrive->addItem(target.Text);
  cbDrive->setMaxVisibleItems(DropDownLineCount(static_cast<int>(scanTargets_.size())));
  cbDrive->setCurrentIndex(DefaultTargetIndex(scanTargets_));
  selectingByCode_ = wasSelecting;
}

void TfrmVeltrumMain::RefreshDriveList() {
  const TScanTarget* selected = SelectedTarget();
  if (!selected) {
    FillDriveList();
    return;
  }
  const TScanTarget kept = *selected;
  FillDriveList();
  SelectTargetByCode(FindSameTarget(scanTargets_, kept));
}

void TfrmVeltrumMain::SelectTargetByCode(int index) {
  const bool wasSelecting = selectingByCode_;
  selectingByCode_ = true;
  cbDrive->setCurrentIndex(index);
  selectingByCode_ = wasSelecting;
}

void TfrmVeltrumMain::onTargetSelected(int index) {
  if (selectingByCode_ || Busy() || index < 0 || static_cast<std::size_t>(index) >= scanTargets_.size()) return;
  const TScanTarget& target = scanTargets_[static_cast<std::size_t>(index)];
  const bool fixedEntry = TargetKindOf(target.Type).FixedEntry != nullptr;
  if (!fixedEntry && !actAutoScan->isChecked()) return;
  // Once the list's key or click has been handled: Return chooses the entry while the
  // list is still open, and what the toolkit does with that key afterwards must find
  // the window as it was, not the results of a scan run in between.
  QMetaObject::invokeMethod(this, [this] { startScan(TScanSender::Button); }, Qt::QueuedConnection);
}

void TfrmVeltrumMain::SelectFixedTarget(TScanTargetType type) {
  if (Busy()) return;
  SelectTargetByCode(FindTargetByType(scanTargets_, type));
  startScan(TScanSender::Button);
}

void TfrmVeltrumMain::refreshTargetsAfterDriveChange() {
  // Rebuilding now would pull the list from under a running scan: try again later.
  if (Busy()) return;
  timNewDrive->stop();
  const std::vector<TScanTarget> before = scanTargets_;
  const bool nothingSelected = SelectedTarget() == nullptr;
  RefreshDriveList();
  if (nothingSelected) {
    const int arrived = FindNewDrive(before, scanTargets_);
    if (arrived >= 0) SelectTargetByCode(arrived);
  }
  UpdateDriveInfo();
}

}  // namespace veltrum::mainwindow
