// What the window hands its export commands: its dialogs, its busy state, the loaded
// results, the file-type table, the treemap's look and the selected target.
#include <QAction>

#include "mainwindow/ExportCommands.h"
#include "mainwindow/ScanTargets.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/FolderMonitors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreemapImageExport.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/WindowSeams.h"
#include "mainwindow/export/FileTypeTable.h"
#include "mainwindow/export/MftDumpCommand.h"
#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectExportCommands() {
  TExportWindow window{
      .Window = *this,
      .TopPanel = *this,
      .Pages = *this,
      .TreePage = *this,
      .FilePage = *this,
      .Commands = *this,
      .MessageDlg = [this](const QString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
        return MessageDlg(message, type, buttons);
      },
      .BusyState = busy_,
      .SettlePendingRemovals = [this] { monitors_->SettlePendingRemovals(); },
      .Results = results_,
      .FileTypeRows = [this] {
        // A hidden table is not kept up to date: it is made afresh, in its sort order.
        if (!Treemap().FileTypesBuilt() || !panExt->isVisibleTo(this)) Treemap().BuildFileTypes();
        return Treemap().ShownFileTypes();
      },
      .FileTypeNames = [this]() -> const TFileAssociationDetails& { return Treemap().FileAssociations(); },
      .RunTreemapImageDialog = [this] { return Treemap().RunTreemapImageDialog(); },
      .TreemapLook = [this](TTreemapImageRequest& request) {
        request.LabelFont = font();
        request.Shading.GradientEnabled = viewOptions_->GradientEnabled;
      },
      .TreemapColors = [this]() -> treemap::TTreemapColors& { return viewOptions_->TreemapColors; },
      .SizeFormat = [this] { return SizeFormat(); },
      .VolumeToDump = [this] { return VolumeToDump(); },
      .SampleShiftKey = [this](exports::TDumpSeams& seams) {
        seams.ShiftHeld = seams_->ShiftHeldNow && seams_->ShiftHeldNow();
        seams.ShiftBeep = seams_->ShiftBeep;
      },
      .StatusLine = *statusLine_,
      .Settings = [this]() -> TWindowSettings& { return Settings(); },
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
