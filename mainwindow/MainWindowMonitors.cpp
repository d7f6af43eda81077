// The folder monitors over the window's loaded targets and views.
#include <QWindow>

#include "mainwindow/FolderMonitors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/TreemapPaintBox.h"
#include "mainwindow/TreemapPane.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectFolderMonitors() {
  monitors_ = std::make_unique<TFolderMonitors>(TFolderMonitorsHost{
      .TreePage = *this,
      .FilePage = *this,
      .Timers = *this,
      .Results = results_,
      .Seams = *seams_,
      .StatusLine = *statusLine_,
      .BusyState = busy_,
      .PicturePending =
          [this] {
            const QWindow* window = windowHandle();
            return !Treemap().TreemapPicture().isNull() && pbTreemap->isVisible() && window && window->isExposed();
          },
      .ShowNewTotals =
          [this] {
            UpdateDriveInfo();
            Views().UpdateStatusTexts();  // what is gone leaves the selections' totals and the list's
            Treemap().RedrawAfterRemovals();
          },
  });
}

}  // namespace veltrum::mainwindow
