// The window's MFT dump command: the selected NTFS volume's table into a dump file
// chosen in the save dialog, an existing file replaced only after a Yes, the progress
// in the status line while the window stays live.
#include "mainwindow/ExportCommands.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "localisation/TextCatalog.h"
#include "mainwindow/BusyState.h"
#include "mainwindow/ElevationChoice.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/DialogFolders.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/WindowSeams.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/export/DumpProgress.h"
#include "mainwindow/export/MftDumpCommand.h"
#include "mainwindow/fileops/FileCommands.h"
#include "platform/FileNames.h"
#include "platform/ShownInput.h"
#include "scan/ScanSource.h"

namespace veltrum::mainwindow {
namespace {

}  // namespace

exports::TDumpSeams TExportCommands::DumpSeams(const std::string& device,
                                               exports::TDumpProgressThrottle& throttle) {
  exports::TDumpSeams seams;
  // Here, on the UI thread, as a scan samples it.
  seams.ShiftHeld = window_.Seams.ShiftHeldNow && window_.Seams.ShiftHeldNow();
  seams.ShiftBeep = window_.Seams.ShiftBeep;
  seams.IsElevated = [this, device] {
    return device.empty() ? IsRunningAsAdmin(true, Startup().Switches) : seams_.CanReadVolume(device);
  };
  seams.ChooseFileName = [this]() -> std::optional<std::string> {
    TWindowSettings& settings = window_.Settings;
    QString chosen = seams_.ChooseSaveFile(&window_.Window, DialogStart(settings, TDialogFileKind::MftDump),
                                           DialogFilter(TDialogFileKind::MftDump));
    if (chosen.isEmpty()) return std::nullopt;
    RememberDialogFolder(settings, TDialogFileKind::MftDump, chosen);
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".mft");
    return NativePath(chosen);
  };
  seams.ConfirmOverwrite = [this](const std::string& fileName) { return ConfirmOverwrite(&window_.Window, fileName); };
  seams.OnProgress = [this, &throttle](std::int32_t, std::int32_t percent, std::int64_t done, std::int64_t total) {
    if (!throttle.ShouldShow(percent, topPanel_.scanProgress->value(), exports::TDumpProgressThrottle::Clock::now())) return;
    topPanel_.scanProgress->setValue(std::clamp(percent, 0, topPanel_.scanProgress->maximum()));
    window_.StatusLine.Show([percent, done, total] { return exports::DumpProgressText(percent, done, total); });
    QCoreApplication::processEvents();
  };
  return seams;
}

void TExportCommands::dumpFileTable() {
  if (window_.BusyState.Busy()) return;
  const TBusyScope busy(window_.BusyState);
  exports::TDumpRequest request;
  request.Volume = window_.VolumeToDump();
  const std::string device = request.Volume ? request.Volume->Device : std::string();
  exports::TDumpProgressThrottle throttle;
  const exports::TDumpSeams seams = DumpSeams(device, throttle);
  topPanel_.scanProgress->setValue(0);
  topPanel_.panTop->setEnabled(false);
  const exports::TDumpResult result = DumpMFTFile(request, seams);
  topPanel_.panTop->setEnabled(true);
  const QString fileName = QString::fromStdString(platform::ShownInput(result.FileName));
  switch (result.Outcome) {
    case exports::TDumpOutcome::Written:
      window_.StatusLine.Show([] { return T("MFT dump complete"); });
      ShowMessageDialog(&window_.Window, T("MFT dumped to file") + QStringLiteral(" ") + fileName, TMsgDlgType::mtInformation, mbOK);
      break;
    case exports::TDumpOutcome::NotElevated:
      ShowMessageDialog(&window_.Window, T("Please restart Veltrum as root to dump the MFT of a volume"), TMsgDlgType::mtWarning,
                         mbOK);
      break;
    case exports::TDumpOutcome::NotNtfs:
      ShowMessageDialog(&window_.Window, T("Please select an NTFS formatted drive"), TMsgDlgType::mtWarning, mbOK);
      break;
    case exports::TDumpOutcome::Declined:
      window_.StatusLine.Show([] { return T("MFT dump cancelled"); });
      break;
    case exports::TDumpOutcome::Cancelled:
      break;
    case exports::TDumpOutcome::Failed:
      window_.StatusLine.Show([] { return T("Please wait while the MFT is dumped..."); });
      ShowMessageDialog(&window_.Window, QString::fromUtf8(result.Message.c_str()), TMsgDlgType::mtError, mbOK);
      break;
  }
}

}  // namespace veltrum::mainwindow
