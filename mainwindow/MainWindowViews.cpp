// The window's side of the folder tree, the file list and the search box: what the views
// may ask of the window, the views made over the controls once they exist, and the size
// format every view and panel shows sizes in.
#include <QActionGroup>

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
      .SizeFormat = [this] { return SizeFormat(); },
      .ShowCommandStates = [this] { ShowCommandStates(); },
  };
  views_ = std::make_unique<TResultViews>(std::move(window));
}

formatting::TSizeFormat TfrmVeltrumMain::SizeFormat() const {
  using formatting::TDisplayUnit;
  formatting::TSizeFormat format;
  format.TreeDecimals = viewOptions_->TreeDecimals;
  const QAction* checked = DisplayUnits ? DisplayUnits->checkedAction() : nullptr;
  if (checked == actDisplayBytes) format.Unit = TDisplayUnit::Bytes;
  if (checked == actDisplayKB) format.Unit = TDisplayUnit::KB;
  if (checked == actDisplayMB) format.Unit = TDisplayUnit::MB;
  if (checked == actDisplayGB) format.Unit = TDisplayUnit::GB;
  if (checked == actDisplayTB) format.Unit = TDisplayUnit::TB;
  return format;
}

QString TfrmVeltrumMain::FormatSize(std::uint64_t bytes) const { return formatting::FormatSize(bytes, SizeFormat()); }

}  // namespace veltrum::mainwindow
