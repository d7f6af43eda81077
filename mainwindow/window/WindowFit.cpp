#include "mainwindow/window/WindowFit.h"

#include <QEvent>
#include <QLabel>
#include <QMargins>
#include <QPoint>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/WindowSettings.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "platform/toolkit/StoredControls.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {

TWindowFit::TWindowFit(QWidget& window, TTopPanelControls& topPanel, TTreePageControls& treePage,
                       TFilePageControls& filePage)
    : window_(window), topPanel_(topPanel), treePage_(treePage), filePage_(filePage) {
  QObject::connect(treePage_.spExt, &QSplitter::splitterMoved, &window_, [this] { KeepSidePaneWidth(); });
}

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
  FitSidePane();
  const std::array<int, 3> widths = FilesStatusWidths(window_.width(), kDesignedPixelsPerInch);
  const QList<QLabel*> panels = filePage_.sbFiles->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  for (int i = 0; i < panels.size() && i < 3; ++i)
    panels[i]->setMaximumWidth(std::max(0, widths[static_cast<std::size_t>(i)]));
}

// Before the window takes a width: a narrow one takes its width from the top panel's
// program panel, then from the target list.
void TWindowFit::FitTopPanelTo(int windowWidth) {
  QWidget& brand = *topPanel_.brandPanel;
  brand.setMaximumWidth(std::max(brand.minimumSizeHint().width(), BrandPanelWidth(windowWidth)));
  topPanel_.cbDrive->setMinimumWidth(TargetListMinimumWidth(windowWidth));
}

// The folder tree keeps its name and its first number columns (% of Parent and Size, as
// far right as the user placed them): at narrow widths the file-type pane gives way,
// and it takes back the width it was given, or the wider one its figures need, once
// there is room again. The names count at the user's width: that the tree's fit
// narrowed them for a narrow pane is no reason to narrow the pane further.
void TWindowFit::FitSidePane() {
  const QList<int> sizes = treePage_.spExt->sizes();
  if (sizes.size() != 2 || !treePage_.panExt->isVisibleTo(&window_)) return;
  const int total = sizes[0] + sizes[1];
  if (total <= 0) return;
  const TTreeGridView& tree = *treePage_.vst;
  const int namesGiven = tree.UserColumnWidth(tree_column::Name) - tree.ColumnWidth(tree_column::Name);
  int numbersRight = 0;
  for (const int column : {tree_column::Percent, tree_column::Size}) {
    int left = 0, right = 0;
    tree.Header().Columns()[column].GetUnscrolledBounds(left, right);
    if (tree.ColumnPosition(column) > tree.ColumnPosition(tree_column::Name)) right += namesGiven;
    numbersRight = std::max(numbersRight, right);
  }
  // Room for a vertical scroll bar too, which a longer tree shows.
  const int treeNeeds = numbersRight + 2 * tree.frameWidth() + tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  constexpr int kPaneMinimum = 120;
  const int needed = SidePaneNeeded();
  const int wanted = narrowedByUser_ ? sidePaneWidth_ : std::max(sidePaneWidth_, needed);
  const int pane = SidePaneWidth(total, wanted, treeNeeds, kPaneMinimum);
  // The width given is the one kept in the settings, not one the figures or the tree made.
  static_cast<toolkit::TVlPanel*>(treePage_.panExt)->SetKeptWidth(pane != sidePaneWidth_ ? sidePaneWidth_ : 0);
  if (pane != sizes[1]) treePage_.spExt->setSizes({total - pane, pane});
}

void TWindowFit::FitSidePaneTo(int width) {
  sidePaneWidth_ = width;
  FitSidePane();
}

void TWindowFit::FitSidePaneToTypes(int rowsWidth) {
  typeRowsNeeded_ = rowsWidth;
  FitSidePane();
}

// The table's rows with its frame and the panel's margins around them, and room for a
// vertical scroll bar, which a longer table shows.
int TWindowFit::SidePaneNeeded() const {
  if (typeRowsNeeded_ <= 0) return 0;
  const QWidget& table = *treePage_.vstExt;
  return typeRowsNeeded_ + treePage_.panExt->width() - table.width() + 2 * treePage_.vstExt->frameWidth() +
         table.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The user moved the pane's edge: that is the width it keeps, also below its figures.
void TWindowFit::KeepSidePaneWidth() {
  const QList<int> sizes = treePage_.spExt->sizes();
  if (sizes.size() != 2 || sizes[1] <= 0) return;
  sidePaneWidth_ = sizes[1];
  narrowedByUser_ = sidePaneWidth_ < SidePaneNeeded();
  static_cast<toolkit::TVlPanel*>(treePage_.panExt)->SetKeptWidth(0);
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
