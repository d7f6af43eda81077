// The elevation commands and the warning bar of a window that runs without the right
// to read raw volumes, shown while the selected target needs it.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "mainwindow/ElevationChoice.h"
#include "mainwindow/MainWindow.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectElevationCommands() {
  connect(actRestartAsAdmin, &QAction::triggered, this, &TfrmVeltrumMain::actRestartAsAdminExecute);
  connect(btnRestart, &QPushButton::clicked, actRestartAsAdmin, &QAction::trigger);
  connect(actRunAsAdmin, &QAction::triggered, this, &TfrmVeltrumMain::actRunAsAdminExecute);
  connect(cbDontShowWarning, &QCheckBox::clicked, this, &TfrmVeltrumMain::UpdateWarningPanel);
}

void TfrmVeltrumMain::actRestartAsAdminExecute() {
  // The elevated copy runs while this one waits out of sight; only a copy that really
  // ran ends this one. A refused or failed elevation leaves this window as it was.
  const bool wasVisible = isVisible();
  hide();
  const std::optional<int> code = RestartElevated(CurrentDrive.toStdString());
  if (code) {
    close();
    return;
  }
  if (wasVisible) show();
}

void TfrmVeltrumMain::actRunAsAdminExecute() {
  if (actRunAsAdmin->isChecked() && !IsRunningAsAdmin(true)) btnRestart->click();
}

void TfrmVeltrumMain::UpdateWarningBar() {
  // Only an NTFS drive is read through its device; every other target (a folder, a
  // drive of another file system, a dump) scans as well without root.
  const TScanTarget* selected = SelectedTarget();
  panWarning->setVisible(!mayReadVolumes_ && selected != nullptr && selected->Type == DT_NTFSDRIVE);
}

void TfrmVeltrumMain::UpdateWarningPanel() {
  const bool shown = !cbDontShowWarning->isChecked();
  lblWarning->setVisible(shown);
  if (QWidget* icon = panWarning->findChild<QWidget*>(QStringLiteral("imWarning"))) icon->setVisible(shown);
  cbDontShowWarning->setVisible(shown);
}

}  // namespace veltrum::mainwindow
