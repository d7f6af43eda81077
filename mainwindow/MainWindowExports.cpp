// What the window hands its export commands: its dialogs, its busy state, the loaded
// results, the views, the monitors, the treemap pane and the selected target.
#include "mainwindow/ExportCommands.h"
#include "mainwindow/ScanTargets.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowSeams.h"
#include "mainwindow/export/MftDumpCommand.h"
#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectExportCommands() {
  TExportWindow window{
      .Window = *this,
      .TopPanel = *this,
      .Commands = *this,
      .BusyState = busy_,
      .Results = results_,
      .Views = *views_,
      .Monitors = *monitors_,
      .Treemap = *treemap_,
      .Seams = *seams_,
      .VolumeToDump = [this] { return VolumeToDump(); },
      .StatusLine = *statusLine_,
      .Settings = *settings_,
  };
  exportCommands_ = std::make_unique<TExportCommands>(std::move(window));
}

std::optional<scan::TVolumeSource> TfrmVeltrumMain::VolumeToDump() const {
  const TScanTarget* target = SelectedTarget();
  if (target == nullptr) return std::nullopt;
  // An entry that asks for its target stands for the one it was given last.
  const std::string path = AsksForTarget(target->Type) ? NativePath(results_.CurrentDrive) : target->RootPath;
  return exports::DumpedVolume(target->Type, path, seams_->VolumeAccess);
}

}  // namespace veltrum::mainwindow
