// The folder monitors over the window's loaded targets, striking removals out in the views.
#include "mainwindow/FolderMonitors.h"
#include "mainwindow/MainWindow.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectFolderMonitors() {
  monitors_ = std::make_unique<TFolderMonitors>(TFolderMonitorsHost{
      .Timers = *this,
      .Results = results_,
      .Views = *views_,
      .Seams = *seams_,
      .StatusLine = *statusLine_,
      .BusyState = busy_,
  });
}

}  // namespace veltrum::mainwindow
