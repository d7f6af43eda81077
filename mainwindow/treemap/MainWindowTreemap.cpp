// The window's side of the treemap pane: what the pane may ask of the window, and the
// pane made over the controls once they exist.
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/window/MainWindow.h"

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
      .StatusLine = *statusLine_,
      .Options = *viewOptions_,
      .ApplyTheme = [this](int theme) { SetupVeltrumTheme(theme); },
      .Settings = *settings_,
      .Store = *appStoreINI_,
      .Views = *views_,
      .ShowCommandStates = [this] { ShowCommandStates(); },
      .AfterDrawn =
          [this] {
            if (seams_->AfterTreemapDrawn) seams_->AfterTreemapDrawn();
          },
  };
}

}  // namespace veltrum::mainwindow
