// The window's side of the treemap pane: what the pane may ask of the window, and the
// pane made over the controls once they exist.
#include "localisation/TextCatalog.h"
#include "mainwindow/DesktopCommands.h"
#include "mainwindow/FolderMonitors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/TreemapPaintBox.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/ViewSelection.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectTreemapCommands() {
  treemap_ = std::make_unique<TTreemapPane>(TreemapPaneHost());
}

TTreemapPaneHost TfrmVeltrumMain::TreemapPaneHost() {
  return TTreemapPaneHost{
      .Window = *this,
      .TopPanel = *this,
      .Pages = *this,
      .TreePage = *this,
      .FilePage = *this,
      .Commands = *this,
      .Timers = *this,
      .Results = results_,
      .BusyState = busy_,
      .Closing = [this] { return ClosingFlag; },
      .SizeFormat = [this] { return SizeFormat(); },
      .StatusLine = *statusLine_,
      .Options = *viewOptions_,
      .PixelsPerInch = CurrentPPI,
      .ApplyTheme = [this](int theme) { SetupVeltrumTheme(theme); },
      .Settings = [this]() -> TWindowSettings& { return Settings(); },
      .Store = [this]() -> storage::TVlAppIniFileStorage& { return appStoreINI(); },
      .TreeSelection = [this](const SelectionOptions& options) { return GetSelectedPaths(*vst, options); },
      .ShowContextMenu = [this](QPoint position) {
        DesktopCommands().ShowShellContextMenu(vst, position, true, pbTreemap);
      },
      .ShowCommandStates = [this] { ShowCommandStates(); },
      .TreeSelectionChanged = [this] { Views().UpdateTreeSelectionStatus(); },
      .PictureShown = [this] { monitors_->PictureShown(); },
      .ShowError =
          [this](const QString& error) {
            MessageDlg(l10n::Translate(QStringLiteral("Error")) + QStringLiteral(": ") + error, TMsgDlgType::mtError,
                       mbOK);
          },
  };
}

}  // namespace veltrum::mainwindow
