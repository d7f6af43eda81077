// What the window hands its desktop commands: its dialogs, its busy state, the loaded
// results, the settings and the target list a dropped file selects.
#include "mainwindow/DesktopCommands.h"
#include "mainwindow/FolderMonitors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SettingsFile.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectDesktopCommands() {
  TDesktopWindow window{
      .Window = *this,
      .Banners = *this,
      .Pages = *this,
      .TreePage = *this,
      .FilePage = *this,
      .Commands = *this,
      .Timers = *this,
      .MessageDlg = [this](const QString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
        return MessageDlg(message, type, buttons);
      },
      .BusyState = busy_,
      .Results = results_,
      .EntryRemoved = [this](const std::u16string& folder, const std::u16string& name) {
        monitors_->OnFolderRemoved(folder, name);
      },
      .CommandUnavailable = [this](const QAction* action) { return CommandUnavailable(action); },
      .ShowCommandStates = [this] { ShowCommandStates(); },
      .SaveSettings = [this] { SaveSettings(); },
      .Settings = [this]() -> TWindowSettings& { return Settings(); },
      .FlushSettings = [this] { FlushSettings(appStoreINI()); },
      .SelectDroppedTarget = [this](const QString& fileName, TScanTargetType kind) {
        dragDropFilename_ = fileName;
        SelectTargetByCode(FindTargetByType(scanTargets_, kind));
      },
      .ScanDroppedTarget = [this] {
        const TScanTarget* target = SelectedTarget();
        if (target && scan::IsListingType(target->Type)) startScan(TScanSender::Drop);
      },
  };
  desktopCommands_ = std::make_unique<TDesktopCommands>(std::move(window));
}

}  // namespace veltrum::mainwindow
