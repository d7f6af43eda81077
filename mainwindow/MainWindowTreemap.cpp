// The window's side of the treemap pane: what the pane may ask of the window, and the
// pane made over the controls once they exist.
#include "mainwindow/MainWindow.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/ViewOptions.h"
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
      .StatusLine = *statusLine_,
      .Options = *viewOptions_,
      .ApplyTheme = [this](int theme) { SetupVeltrumTheme(theme); },
      .Settings = *settings_,
      .Store = *appStoreINI_,
      .Views = *views_,
      .ShowCommandStates = [this] { ShowCommandStates(); },
  };
}

}  // namespace veltrum::mainwindow
