// The main window's panels, pages and controls: made into `controls` as children of
// `window` and laid out in it, at their designed sizes, the window centred on the
// primary screen.
#pragma once

class QWidget;

namespace veltrum::mainwindow {

struct TMainWindowControls;

void BuildLayout(TMainWindowControls& controls, QWidget& window);

}  // namespace veltrum::mainwindow
