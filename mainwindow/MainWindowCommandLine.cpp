// The command-line target in window mode: the first plain argument (a folder chosen in
// the file manager, a dump or CSV file opened through the association) is selected in
// the target list and scanned once the window has first been activated. Unattended
// runs never reach the window: the program entry runs them without one.
#include <QComboBox>
#include <QLabel>

#include "localisation/TextCatalog.h"
#include "mainwindow/MainWindow.h"
#include "platform/FileNames.h"
#include "mainwindow/export/CommandLineDriver.h"
#include "scan/CommandLineSwitches.h"
#include "platform/Files.h"
#include "scan/Drives.h"

namespace veltrum::mainwindow {
namespace {
QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }
}  // namespace

void TfrmVeltrumMain::ProcessCommandLine() {
  ModifiedFolderParam.clear();
  // Only the first activation: a later one (a dialog closing) would scan the target
  // again and throw the user's view away.
  if (commandLineProcessed_ || Busy()) return;
  commandLineProcessed_ = true;
  ScanCommandLineTarget(scan::ProcessCommandLine().GetPlainArgument(1));
}

void TfrmVeltrumMain::ScanCommandLineTarget(const std::string& argument) {
  if (argument.empty() || Busy()) return;
  std::vector<exports::TTargetEntry> entries;
  entries.reserve(ScanTargets.size());
  for (const TScanTarget& target : ScanTargets) entries.push_back({static_cast<int>(target.Type), target.RootPath});
  // A place on a portable device is named by its device path or the desktop's shell path.
  const TDevicePaths devices = DevicePaths();
  const std::string named =
      platform::EncodeFileName(devices.ShellPathToDevicePath(platform::DecodeFileName(argument)));
  const exports::TCommandLineTarget target =
      exports::SelectCommandLineTarget(named, entries, scan::ProcessDriveSwitches(),
                                       exports::NativeDevicePathResolver([devices](std::u16string_view path) {
                                         return devices.ResolveDevicePath(path);
                                       }));
  if (!target.Found) {
    // Told as a failed scan is: the window must not look as if it scanned something.
    const bool missing = platform::KindOf(argument) == platform::FileKind::Missing;
    StatusLine().Show([missing, named = QString::fromStdString(argument)] {
      return QStringLiteral("%1: %2 [%3]")
          .arg(T("Error"), missing ? T("Not found") : T("Not a folder, dump or CSV file"), named);
    });
    return;
  }
  if (target.Type == exports::DT_PORTABLE) {
    const int device = FindDeviceTarget(ScanTargets, QString::fromStdString(target.Path));
    if (device < 0) return;
    SelectTargetByCode(device);
    ModifiedFolderParam = QString::fromStdString(target.Path);  // the place on the device
    startScan(TScanSender::CommandLine);
    return;
  }
  int index = target.EntryIndex;
  if (index < 0) index = FindTargetByType(ScanTargets, DT_FOLDER);  // an NTFS image named directly
  if (index < 0) return;
  SelectTargetByCode(index);
  const QString path = QString::fromStdString(target.Path);
  // The scan takes a folder from ModifiedFolderParam and a file from DragDropFilename.
  if (target.Type == exports::DT_MFTFILE || target.Type == exports::DT_CSVFILE) DragDropFilename = path;
  else if (!target.ModifiedFolderParam.empty() || index != target.EntryIndex || target.Type == exports::DT_FOLDER)
    ModifiedFolderParam = path;
  startScan(TScanSender::CommandLine);
}

}  // namespace veltrum::mainwindow
