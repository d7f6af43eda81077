// The targets a scan's entry stands for: the path its kind picks (a picker, the target
// scanned last, a dropped file), or the ticked entries of the multiple-target dialog.
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/ShownText.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/ScanPlan.h"
#include "mainwindow/scan/ScanRun.h"
#include "mainwindow/scan/SelectMultipleDialog.h"
#include "mainwindow/shared/DialogFolders.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::mainwindow {
std::vector<TScanTarget> TScanRun::ResolvedTargets(TScanSender sender, TScanTarget target) {
  LogScanKind(target.Type, false);
  if (target.Type == DT_MULTIPLE) return MultipleTargets(sender);
  std::string path;
  if (!ResolveTarget(sender, target, path)) return {};
  target.RootPath = path;
  // A drive root picked as a folder is scanned as that drive.
  const int drive = scan::IsFolderEntryType(target.Type) ? FindDriveTarget(window_.Targets, path) : -1;
  if (drive >= 0) {
    window_.SelectTargetByCode(drive);
    target = window_.Targets[static_cast<std::size_t>(drive)];
  }
  return {target};
}

// The path a target stands for; false stops the command.
bool TScanRun::ResolveTarget(TScanSender sender, const TScanTarget& target, std::string& path) {
  const TTargetKind& targetKind = TargetKindOf(target.Type);
  const QString& currentDrive = window_.Results.CurrentDrive;
  switch (targetKind.Pick) {
    case TTargetPick::Folder:
      if (sender == TScanSender::Button)
        path = platform::NativePath(ScanPickers().SelectFolder(&window_.Window, T("Select Folder"),
                                                     QFileInfo(currentDrive).isDir() ? currentDrive : QString()));
      else path = platform::NativePath(currentDrive);
      return !path.empty();
    case TTargetPick::OwnPath:
      path = target.RootPath;
      return !path.empty();
    case TTargetPick::Device:
      return true;
    case TTargetPick::File: {
      if (sender == TScanSender::Drop) {
        path = platform::NativePath(window_.DragDropFilename);
        return !path.empty();
      }
      TWindowSettings& settings = window_.Settings;
      const TDialogFileKind kind = targetKind.FileKind.value_or(TDialogFileKind::Csv);
      const QString file =
          ScanPickers().OpenFile(&window_.Window, QString(), DialogStart(settings, kind), DialogFilter(kind));
      if (file.isEmpty()) return false;
      RememberDialogFolder(settings, kind, file);
      if (!QFileInfo(file).isFile()) {
        ShowMessageDialog(&window_.Window, T("File not found") + QStringLiteral(": ") + formatting::ShownInput(file),
                           TMsgDlgType::mtError, mbOK);
        return false;
      }
      path = platform::NativePath(file);
      return true;
    }
    case TTargetPick::Several:
      return true;  // the targets are the dialog's ticked entries
  }
  return false;
}

// The targets of a multiple scan: the dialog's ticked entries (the dialog is shown
// for the Scan button only). Empty: nothing to scan.
std::vector<TScanTarget> TScanRun::MultipleTargets(TScanSender sender) {
  if (!selectMultiple_) selectMultiple_ = new TfrmSelectMultiple(window_.Store, &window_.Window);
  if (sender == TScanSender::Button) {
    selectMultiple_->LoadList(window_.Targets, window_.MountPoints);
    if (RunModalDialog(*selectMultiple_) != QDialog::Accepted) return {};
  }
  std::vector<TScanTarget> targets = selectMultiple_->TickedTargets();
  if (!targets.empty() && !timers_.timNewDrive->isActive())
    timers_.timNewDrive->start();  // shows the saved user folders
  for (TScanTarget& target : targets) {
    LogScanKind(target.Type, true);
    // A user folder that is a drive's root is scanned as that drive.
    if (target.Type != DT_USERFOLDER) continue;
    const int drive = FindDriveTarget(window_.Targets, target.RootPath);
    if (drive >= 0) target = window_.Targets[static_cast<std::size_t>(drive)];
  }
  return targets;
}

}  // namespace veltrum::mainwindow
