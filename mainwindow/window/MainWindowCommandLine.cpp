// The command-line target in window mode: the first plain argument (a folder chosen in
// the file manager, a dump or CSV file opened through the association) is selected in
// the target list and scanned as soon as the window shows; a window manager may never
// activate a new window. Its scan may already run: the program entry starts it before
// the window is built, and the window takes it over. Unattended runs never reach the
// window: the program entry runs them without one.
#include <QLabel>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/export/core/CommandLineDriver.h"
#include "mainwindow/formatting/ShownText.h"
#include "mainwindow/scan/CommandLineScan.h"
#include "mainwindow/scan/DevicePaths.h"
#include "mainwindow/scan/ScanRun.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "platform/DebugLog.h"
#include "platform/pure/FileNames.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/window/MainWindow.h"
#include "platform/Files.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow {
void TfrmVeltrumMain::TakeOverStartedScan(std::unique_ptr<TStartedScan> scan) { scanRun_->TakeOver(std::move(scan)); }

void TfrmVeltrumMain::ProcessCommandLine() {
  // Only once: a later call (a dialog closing) would scan the target again and throw
  // the user's view away.
  if (commandLineProcessed_ || Busy()) return;
  commandLineProcessed_ = true;
  ScanCommandLineTarget(Startup().Switches.Target, scanRun_->TakeStartupScan());
}

void TfrmVeltrumMain::ScanCommandLineTarget(const std::string& argument, std::unique_ptr<TStartedScan> started) {
  if (argument.empty() || Busy()) return;
  // A place on a portable device is named by its device path or the desktop's shell path.
  const TDevicePaths devices = DevicePaths();
  const std::string named =
      platform::EncodeFileName(devices.ShellPathToDevicePath(platform::DecodeFileName(argument)));
  const exports::TCommandLineTarget chosen =
      exports::SelectCommandLineTarget(named, CommandLineEntries(scanTargets_), Startup().Switches.HandedOverDrives(),
                                       exports::NativeDevicePathResolver([devices](std::u16string_view path) {
                                         return devices.ResolveDevicePath(path);
                                       }));
  if (!chosen.Found) {
    // Told as a failed scan is: the window must not look as if it scanned something.
    // What stops the target being read (a path too long, an image the user may not
    // read) when that is known.
    const bool missing = platform::KindOf(argument) == platform::FileKind::Missing;
    StatusLine().Show([reason = !chosen.Refusal.empty() ? QString::fromStdString(chosen.Refusal)
                                : missing                ? T("Not found")
                                                         : T("Not a folder, dump or CSV file"),
                       named = formatting::ShownInput(QString::fromStdString(argument))] {
      return QStringLiteral("%1: %2 [%3]").arg(T("Error"), reason, named);
    });
    return;
  }
  const TCommandLineScan scan = CommandLineScanOf(chosen, scanTargets_);
  if (scan.EntryIndex < 0) return;
  SelectTargetByCode(scan.EntryIndex);
  platform::DebugLog(QStringLiteral("actScan \"%1\"").arg(cbDrive->currentText()).toStdU16String());
  // A scan started for another target (the drives changed meanwhile) is dropped.
  if (started && !SameScanTargets(started->Targets(), std::span(&scan.Target, 1))) started.reset();
  scanRun_->RunTargets(std::span(&scan.Target, 1), std::move(started));
}

}  // namespace veltrum::mainwindow
