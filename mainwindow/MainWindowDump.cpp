// The window's MFT dump command: the selected NTFS volume's table into a dump file
// chosen in the save dialog, an existing file replaced only after a Yes, the progress
// in the status line while the window stays live.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "localisation/TextCatalog.h"
#include "mainwindow/ElevationChoice.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/DialogFolders.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/export/DumpProgress.h"
#include "mainwindow/export/MftDumpCommand.h"
#include "mainwindow/fileops/FileCommands.h"
#include "platform/FileNames.h"
#include "platform/ShownInput.h"

namespace veltrum::mainwindow {
namespace {

QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

// Raises the window's busy count for the scope of a command.
class TBusyCount {
 public:
  explicit TBusyCount(int& depth) : depth_(depth) { ++depth_; }
  ~TBusyCount() { --depth_; }
  TBusyCount(const TBusyCount&) = delete;
  TBusyCount& operator=(const TBusyCount&) = delete;

 private:
  int& depth_;
};

}  // namespace

exports::TDumpSeams TfrmVeltrumMain::DumpSeams(const std::string& device,
                                               exports::TDumpProgressThrottle& throttle) {
  exports::TDumpSeams seams;
  seams.ShiftHeld = ShiftHeldNow && ShiftHeldNow();
  seams.ShiftBeep = ShiftBeep;
  seams.IsElevated = [this, device] {
    return device.empty() ? IsRunningAsAdmin(true, Startup().Switches) : ExportSeams.CanReadVolume(device);
  };
  seams.ChooseFileName = [this]() -> std::optional<std::string> {
    QString chosen =
        ExportSeams.ChooseSaveFile(this, DialogStart(TDialogFileKind::MftDump), DialogFilter(TDialogFileKind::MftDump));
    if (chosen.isEmpty()) return std::nullopt;
    RememberDialogFolder(TDialogFileKind::MftDump, chosen);
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".mft");
    return NativePath(chosen);
  };
  seams.ConfirmOverwrite = [this](const std::string& fileName) { return ConfirmOverwrite(this, fileName); };
  seams.OnProgress = [this, &throttle](std::int32_t, std::int32_t percent, std::int64_t done, std::int64_t total) {
    if (!throttle.ShouldShow(percent, scanProgress->value(), exports::TDumpProgressThrottle::Clock::now())) return;
    scanProgress->setValue(std::clamp(percent, 0, scanProgress->maximum()));
    StatusLine().Show([percent, done, total] { return exports::DumpProgressText(percent, done, total); });
    QCoreApplication::processEvents();
  };
  return seams;
}

void TfrmVeltrumMain::dumpFileTable() {
  if (Busy()) return;
  const TBusyCount busy(busyDepth_);
  const TScanTarget* target = SelectedTarget();
  exports::TDumpRequest request;
  std::string device;
  if (target != nullptr && target->Type == DT_NTFSDRIVE && VolumeAccess.NtfsVolumeOf) {
    device = VolumeAccess.NtfsVolumeOf(target->RootPath).value_or(std::string());
  }
  if (!device.empty()) {
    request.Volume = scan::TVolumeSource{device, platform::DecodeFileName(target->RootPath), 0};
  }
  exports::TDumpProgressThrottle throttle;
  const exports::TDumpSeams seams = DumpSeams(device, throttle);
  scanProgress->setValue(0);
  panTop->setEnabled(false);
  const exports::TDumpResult result = DumpMFTFile(request, seams);
  panTop->setEnabled(true);
  const QString fileName = QString::fromStdString(platform::ShownInput(result.FileName));
  switch (result.Outcome) {
    case exports::TDumpOutcome::Written:
      StatusLine().Show([] { return T("MFT dump complete"); });
      MessageDlg(T("MFT dumped to file") + QStringLiteral(" ") + fileName, TMsgDlgType::mtInformation, mbOK);
      break;
    case exports::TDumpOutcome::NotElevated:
      MessageDlg(T("Please restart Veltrum as root to dump the MFT of a volume"),
                 TMsgDlgType::mtWarning, mbOK);
      break;
    case exports::TDumpOutcome::NotNtfs:
      MessageDlg(T("Please select an NTFS formatted drive"), TMsgDlgType::mtWarning, mbOK);
      break;
    case exports::TDumpOutcome::Declined:
      StatusLine().Show([] { return T("MFT dump cancelled"); });
      break;
    case exports::TDumpOutcome::Cancelled:
      break;
    case exports::TDumpOutcome::Failed:
      StatusLine().Show([] { return T("Please wait while the MFT is dumped..."); });
      MessageDlg(QString::fromUtf8(result.Message.c_str()), TMsgDlgType::mtError, mbOK);
      break;
  }
}

}  // namespace veltrum::mainwindow
