#include "mainwindow/scan/WorkControls.h"

#include <QPushButton>

#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/MainWindowControls.h"

namespace veltrum::mainwindow {

void ShowCancelForWork(TTopPanelControls& topPanel, TBannerControls& banners, bool working) {
  topPanel.cbDrive->setEnabled(!working);
  topPanel.btnScan->setEnabled(!working);
  topPanel.btnScan->setVisible(!working);
  topPanel.btnCancel->setVisible(working);
  if (banners.btnRestart) banners.btnRestart->setEnabled(!working);
}

}  // namespace veltrum::mainwindow
