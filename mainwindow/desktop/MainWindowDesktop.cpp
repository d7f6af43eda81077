// What the window hands its desktop commands: its dialogs, its busy state, the loaded
// results, the settings and the target list a dropped file selects.
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/scan/ScanRun.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/window/MainWindow.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectDesktopCommands() {
  TDesktopWindow window{
      .Window = *this,
      .Banners = *this,
      .TreePage = *this,
      .FilePage = *this,
      .Commands = *this,
      .Timers = *this,
      .TopPanel = *this,
      .StatusLine = *statusLine_,
      .BusyState = busy_,
      .ClosePending = closePending_,
      .Results = results_,
      .Views = *views_,
      .Monitors = *monitors_,
      .CommandUnavailable = [this](const QAction* action) { return CommandUnavailable(action); },
      .ShowCommandStates = [this] { ShowCommandStates(); },
      .SaveSettings = [this] { SaveSettings(); },
      .Settings = *settings_,
      .Store = *appStoreINI_,
      .SelectDroppedTarget = [this](const QString& fileName, TScanTargetType kind) {
        dragDropFilename_ = fileName;
        SelectTargetByCode(FindTargetByType(scanTargets_, kind));
      },
      .ScanDroppedTarget = [this] { scanRun_->ScanDroppedListing(); },
  };
  desktopCommands_ = std::make_unique<TDesktopCommands>(std::move(window));
}

}  // namespace veltrum::mainwindow
