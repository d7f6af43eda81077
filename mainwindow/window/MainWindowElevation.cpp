// The elevation commands and the warning bar of a window that runs without the right
// to read raw volumes, shown while the selected target needs it.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/window/MainWindow.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::mainwindow {
void TfrmVeltrumMain::ConnectElevationCommands() {
  connect(actRestartAsAdmin, &QAction::triggered, this, &TfrmVeltrumMain::restartElevated);
  connect(btnRestart, &QPushButton::clicked, actRestartAsAdmin, &QAction::trigger);
  connect(actRunAsAdmin, &QAction::triggered, this, &TfrmVeltrumMain::onRunElevatedToggled);
  connect(cbDontShowWarning, &QCheckBox::clicked, this, &TfrmVeltrumMain::UpdateWarningPanel);
}

void TfrmVeltrumMain::restartElevated() {
  // The elevated copy runs while this one waits out of sight; only a copy that really
  // ran ends this one. A refused or failed elevation leaves this window as it was.
  const bool wasVisible = isVisible();
  hide();
  const std::optional<int> code = RestartElevated(platform::NativePath(results_.CurrentDrive), Startup().Switches.SwitchArguments);
  if (code) {
    close();
    return;
  }
  if (wasVisible) show();
  // Coming back unchanged would look as if nothing had been tried.
  const QString why = QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty()
                          ? T("pkexec, which asks for the root password, is not installed.")
                          : T("The request was refused or pkexec failed.");
  MessageDlg(T("Veltrum could not restart as root.") + u' ' + why + u' ' + T("It keeps running without root."),
             TMsgDlgType::mtWarning, mbOK);
}

void TfrmVeltrumMain::onRunElevatedToggled() {
  if (actRunAsAdmin->isChecked() && !IsRunningAsAdmin(true, Startup().Switches)) btnRestart->click();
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
