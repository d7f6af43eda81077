#include "mainwindow/window/WindowFit.h"

#include <QEvent>
#include <QLabel>
#include <QMargins>
#include <QPoint>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/WindowSettings.h"

namespace veltrum::mainwindow {

TWindowFit::TWindowFit(QWidget& window, TTopPanelControls& topPanel, TTreePageControls& treePage,
                       TFilePageControls& filePage)
    : window_(window), topPanel_(topPanel), treePage_(treePage), filePage_(filePage), sidePane_(window, treePage) {}

void TWindowFit::Resized() {
  if (Startup().CommandLineMode) return;
  const int minimumTop = 60;
  QList<int> sizes = treePage_.spTreemap->sizes();
  if (treePage_.panTreemap->isVisible() && sizes.size() == 2 && sizes[0] < minimumTop) {
    const int total = sizes[0] + sizes[1];
    treePage_.spTreemap->setSizes({minimumTop, std::max(0, total - minimumTop)});
  }
  // The designed widths are upper bounds: the bar's own margins come on top of them, so
  // fixed widths adding up to the window's would hold it wider than itself, and each
  // resize would widen it again. The panels elide what does not fit.
  FitTopPanelTo(window_.width());
  sidePane_.Fit();
  const std::array<int, 3> widths = FilesStatusWidths(window_.width(), kDesignedPixelsPerInch);
  for (std::size_t i = 0; i < widths.size(); ++i) filePage_.sbFilesPanels[i]->setMaximumWidth(std::max(0, widths[i]));
}

// Before the window takes a width: a narrow one takes its width from the top panel's
// program panel, then from the target list.
void TWindowFit::FitTopPanelTo(int windowWidth) {
  QWidget& brand = *topPanel_.brandPanel;
  brand.setMaximumWidth(std::max(brand.minimumSizeHint().width(), BrandPanelWidth(windowWidth)));
  topPanel_.cbDrive->setMinimumWidth(TargetListMinimumWidth(windowWidth));
}

void TWindowFit::RestoreSize(TWindowSettings& settings, const std::optional<QRect>& storedNormal) {
  const int storedWidth = settings.ReadInteger(u"FormWidth", window_.width());
  const int storedHeight = settings.ReadInteger(u"FormHeight", window_.height());
  QSize size(storedWidth, storedHeight);
  // A window closed maximized stored its maximized size; the size it takes now, as it is
  // shown maximized, is the one the window manager gives back when the user restores it.
  if (window_.isMaximized() && storedNormal) size = storedNormal->size();
  size = size.expandedTo(window_.minimumSize());
  // Bounded before the window takes it: a size past the screen would reach the window
  // manager too, whose late answers to it could undo the fit.
  if (const QScreen* shownOn = window_.screen()) size = size.boundedTo(shownOn->availableGeometry().size());
  FitTopPanelTo(size.width());
  window_.resize(size);
  FitToScreen();  // the position, and again once the window manager's frame is known (FitUntilFramed)
}

void TWindowFit::Cascade() {
  if (window_.isMaximized() || window_.isFullScreen()) return;
  const int step = 32;
  window_.move(window_.pos() + QPoint(step, step));
  FitToScreen();
}

// The whole frame within the screen's available area: a stored size larger than the
// screen, or a position off it, must not leave a window the user cannot reach.
bool TWindowFit::FitToScreen() {
  const QScreen* shownOn = window_.screen();
  if (shownOn == nullptr || window_.isMaximized() || window_.isFullScreen()) return true;
  const QMargins margins = FrameMargins();
  const QRect frame = ClientGeometry().marginsAdded(margins);
  const QRect fitted = FitFrameToScreen(frame, shownOn->availableGeometry());
  if (fitted == frame) return true;
  // The client's place inside the fitted frame: the same request however often it is
  // made, so an answer of the window manager that comes late is fitted to the same end.
  const QRect client = fitted.marginsRemoved(margins);
  FitTopPanelTo(client.width());
  window_.setGeometry(client);
  return false;
}

// The native window's own: the widget's copies follow them only once it has moved, and
// its filter sees the native window's events first.
QRect TWindowFit::ClientGeometry() const {
  const QWindow* native = window_.windowHandle();
  return native != nullptr ? native->geometry() : window_.geometry();
}

QMargins TWindowFit::FrameMargins() const {
  const QWindow* native = window_.windowHandle();
  return native != nullptr ? native->frameMargins() : QMargins();
}

void TWindowFit::FitUntilFramed() {
  fitUntilFramed_ = true;
  framedFitTries_ = 0;
}

// The window manager may draw its frame after the first expose, and may place the window
// by a move asked for before the frame was known: the window is fitted again as it moves
// into its frame, until the frame is known and on the screen. A window manager that
// keeps refusing the move is left alone after a few tries.
bool TWindowFit::FollowFrame(const QObject* watched, const QEvent& event) {
  const QWindow* native = window_.windowHandle();
  // Not before the window is first shown: until then the window manager is still putting
  // its frame around it, and the place and margins it tells are those of the moment.
  if (!fitUntilFramed_ || watched != native || !native->isExposed() ||
      !(event.type() == QEvent::Expose || event.type() == QEvent::Move))
    return false;
  constexpr int kFramedFitTries = 10;
  const bool fitted = FitToScreen();
  if (fitted ? !FrameMargins().isNull() : ++framedFitTries_ >= kFramedFitTries) fitUntilFramed_ = false;
  return true;
}

}  // namespace veltrum::mainwindow
