// The window's MFT dump command: the selected NTFS volume's table into a dump file
// chosen in the save dialog, an existing file replaced only after a Yes, the progress
// in the status line while the window stays live.
#include "mainwindow/export/ExportCommands.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/export/core/DumpProgress.h"
#include "mainwindow/export/core/MftDumpCommand.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/results/BusyState.h"
#include "mainwindow/shared/DialogFolders.h"
#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/shared/WindowSeams.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/ShownInput.h"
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
  seams.Starting = [this] {
    window_.StatusLine.Show([] { return T("Please wait while the MFT is dumped..."); });
    QCoreApplication::processEvents();
  };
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
  const QString message = l10n::TranslateMessage(result.Message);
  switch (result.Outcome) {
    case exports::TDumpOutcome::Written:
      window_.StatusLine.Show([] { return T("MFT dump complete"); });
      ShowMessageDialog(&window_.Window, message, TMsgDlgType::mtInformation, mbOK);
      break;
    case exports::TDumpOutcome::NotElevated:
    case exports::TDumpOutcome::NotNtfs:
      ShowMessageDialog(&window_.Window, message, TMsgDlgType::mtWarning, mbOK);
      break;
    case exports::TDumpOutcome::Declined:
      window_.StatusLine.Show([said = result.Message] { return l10n::TranslateMessage(said); });
      break;
    case exports::TDumpOutcome::Cancelled:
      break;
    case exports::TDumpOutcome::Failed:
      // The status line keeps the waiting text the dump began with.
      ShowMessageDialog(&window_.Window, message, TMsgDlgType::mtError, mbOK);
      break;
  }
}

}  // namespace veltrum::mainwindow
