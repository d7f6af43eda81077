// The window's side of the folder tree, the file list and the search box: what the views
// may ask of the window, the views made over the controls once they exist, and the size
// format every view and panel shows sizes in.
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectViewCommands() {
  TViewsWindow window{
      .Window = *this,
      .Pages = *this,
      .TreePage = *this,
      .FilePage = *this,
      .Commands = *this,
      .Timers = *this,
      .Options = *viewOptions_,
      .DatesLocale = datesLocale_,
      .Results = results_,
      .BusyState = busy_,
      .ShowCommandStates = [this] { ShowCommandStates(); },
  };
  views_ = std::make_unique<TResultViews>(std::move(window));
}

formatting::TSizeFormat TfrmVeltrumMain::SizeFormat() const { return views_->SizeFormat(); }

QString TfrmVeltrumMain::FormatSize(std::uint64_t bytes) const { return formatting::FormatSize(bytes, SizeFormat()); }

}  // namespace veltrum::mainwindow
