// The painted control's construction, general appearance properties, Assign, the
// growth of the row height with the font, scaling, and the window steps: the header
// in the top viewport margin, frame and scroll-bar policies, the first show.
#include "treegrid/BaseGridTree.h"
#include "platform/toolkit/ChangeEvents.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/HeaderWidget.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <utility>

namespace veltrum::grid {

// ---- The owned objects ------------------------------------------------------------------

void TBaseGridTree::CreateViewObjects() {
  FScrollBarOptions = std::make_unique<TScrollBarOptions>(this);
  FHeader = std::make_unique<TGTHeader>(this);
  FColors = std::make_unique<TGTColors>(this);
  FHeaderWidget = new THeaderWidget(this);
  FHeaderWidget->hide();
  FHeaderFiller = new THeaderFiller(this);
  addScrollBarWidget(FHeaderFiller, Qt::AlignTop);
  FHeaderFiller->hide();
  setFrameShape(QFrame::StyledPanel);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Hot tracking and hints follow the pointer without a button held.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  TrackScrollBarThumbs();
  resize(200, 100);
}

void TBaseGridTree::DestroyViewObjects() {
  FColors.reset();
  FScrollBarOptions.reset();
  FHeader.reset();
}

QColor TBaseGridTree::ToColor(TColor Value) const {
  const QPalette& pal = palette();
  return toolkit::ToQColor(Value, &pal);
}

int TBaseGridTree::ClientWidth() const { return viewport()->width(); }
int TBaseGridTree::ClientHeight() const { return viewport()->height(); }

int TBaseGridTree::ScaledPixels(int N) const { return N; }

// ---- Properties ------------------------------------------------------------------------

void TBaseGridTree::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (!FLoading) InvalidateTree();
}

void TBaseGridTree::SetAnimationDuration(std::uint32_t Value) {
  FAnimationDuration = Value;
  auto& options = *FOptions;
  if (Value != 0)
    options.SetAnimationOptions(options.AnimationOptions() | toAnimatedToggle);
  else
    options.SetAnimationOptions(options.AnimationOptions() & ~toAnimatedToggle);
}

void TBaseGridTree::SetBackground(const QImage& Value) {
  FBackground = Value;
  InvalidateTree();
}

void TBaseGridTree::SetBackgroundOffsetX(int Value) {
  if (FBackgroundOffsetX == Value) return;
  FBackgroundOffsetX = Value;
  InvalidateTree();
}

void TBaseGridTree::SetBackgroundOffsetY(int Value) {
  if (FBackgroundOffsetY == Value) return;
  FBackgroundOffsetY = Value;
  InvalidateTree();
}

void TBaseGridTree::SetBackGroundImageTransparent(bool Value) {
  if (FBackgroundImageTransparent == Value) return;
  FBackgroundImageTransparent = Value;
  InvalidateTree();
}

void TBaseGridTree::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  for (int i = 0; i < FHeader->Columns().Count(); ++i) FHeader->Columns().Items(i).ParentBiDiModeChanged();
  if (HasAuto(toAutoBidiColumnOrdering)) FHeader->Columns().ArrangePositions(UseRightToLeftAlignment());
  UpdateHorizontalScrollBar(false);
  InvalidateTree();
  FHeader->Invalidate(nullptr);
}

void TBaseGridTree::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  ApplyWindowStyle();
}

void TBaseGridTree::SetButtonFillMode(TGTButtonFillMode Value) {
  if (FButtonFillMode == Value) return;
  FButtonFillMode = Value;
  if (!FLoading) {
    BuildButtonsAndLineBrush(true, false);
    InvalidateTree();
  }
}

void TBaseGridTree::SetButtonStyle(TGTButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  if (!FLoading) {
    BuildButtonsAndLineBrush(true, false);
    InvalidateTree();
  }
}

void TBaseGridTree::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  for (int i = 0; i < FHeader->Columns().Count(); ++i) FHeader->Columns().Items(i).ParentColorChanged();
  InvalidateTree();
}

void TBaseGridTree::SetFontColor(TColor Value) {
  if (FFontColor == Value) return;
  FFontColor = Value;
  if (HandleAllocated()) BuildButtonsAndLineBrush(true, false);
  InvalidateTree();
}

void TBaseGridTree::SetEmptyListMessage(const QString& Value) {
  if (FEmptyListMessage == Value) return;
  FEmptyListMessage = Value;
  InvalidateTree();
}

void TBaseGridTree::SetImages(const toolkit::TCustomImageList* Value) {
  if (FImages.Set(Value) && !FLoading) InvalidateTree();
}

void TBaseGridTree::SetStateImages(const toolkit::TCustomImageList* Value) {
  if (FStateImages.Set(Value) && !FLoading && HandleAllocated()) InvalidateTree();
}

void TBaseGridTree::ImageListsChanged() {
  if (!FDestroying) InvalidateTree();
}

void TBaseGridTree::SetIndent(int Value) {
  if (FIndent == Value) return;
  FIndent = Value;
  if (FLoading || FUpdateCount > 0 || !HandleAllocated()) return;
  UpdateScrollBars(true);
  InvalidateTree();
}

void TBaseGridTree::SetLineMode(TGTLineMode Value) {
  if (FLineMode == Value) return;
  FLineMode = Value;
  if (HandleAllocated() && !FLoading) InvalidateTree();
}

void TBaseGridTree::SetLineStyle(TGTLineStyle Value) {
  if (FLineStyle == Value) return;
  FLineStyle = Value;
  if (!FLoading) {
    BuildButtonsAndLineBrush(false, true);
    if (HandleAllocated()) InvalidateTree();
  }
}

void TBaseGridTree::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  if (HandleAllocated() && !FLoading) InvalidateTree();
}

void TBaseGridTree::SetNodeAlignment(TGTNodeAlignment Value) {
  if (FNodeAlignment == Value) return;
  FNodeAlignment = Value;
  if (HandleAllocated() && !FLoading) InvalidateTree();
}

void TBaseGridTree::SetSelectionCurveRadius(int Value) {
  if (FSelectionCurveRadius == Value) return;
  FSelectionCurveRadius = Value;
  if (HandleAllocated() && !FLoading) InvalidateTree();
}

void TBaseGridTree::SetTextMarginAndRepaint(int Value) {
  if (FTextMargin == Value) return;
  FTextMargin = Value;
  if (!FLoading) InvalidateTree();
}

void TBaseGridTree::SetOnPrepareButtonBitmaps(TGTPrepareButtonImagesEvent Value) {
  FOnPrepareButtonImages = std::move(Value);
  BuildButtonsAndLineBrush(true, false);
}

bool TBaseGridTree::CanFocus() const {
  if (!isEnabled() || focusPolicy() == Qt::NoFocus) return false;
  const QWidget* form = window();
  return form == this ? isVisible() : (form->isEnabled() && form->isVisible());
}

// The application's palette carries the light or dark look, so no control style is
// active unless the tree was given one of its own: colours resolve through the palette
// at paint time.
void TBaseGridTree::UpdateStyleState() {
  FToolkitStyleEnabled = FControlStyle.has_value();
  FHeader->StyleChanged();
}

void TBaseGridTree::SetControlStyle(std::optional<TGTControlStyle> Style) {
  FControlStyle = std::move(Style);
  UpdateStyleState();
  if (FWindowCreated) BuildButtonsAndLineBrush(true, false);
  InvalidateTree();
  if (FHeaderWidget) FHeaderWidget->update();
}

// ---- Assign, font height, scaling --------------------------------------------------------

void TBaseGridTree::Assign(const TBaseGridTree& Source) {
  if (ReadOnly()) RaiseTreeError(platform::Said("Cannot assign to a read-only tree."), 0);
  SetAlignment(Source.FAlignment);
  AutoScrollDelay = Source.AutoScrollDelay;
  AutoScrollInterval = Source.AutoScrollInterval;
  SetBackground(Source.FBackground);
  SetBevelEdges(Source.FBevelEdges);
  SetBevelInner(Source.FBevelInner);
  SetBevelKind(Source.FBevelKind);
  SetBevelOuter(Source.FBevelOuter);
  SetBevelWidth(Source.FBevelWidth);
  SetBiDiMode(Source.FBiDiMode);
  SetBorderStyle(Source.FBorderStyle);
  SetBorderWidth(Source.FBorderWidth);
  SetChangeDelay(Source.FChangeDelay);
  SetCheckImageKind(Source.FCheckImageKind);
  SetColor(Source.FColor);
  FColors->Assign(*Source.FColors);
  // The size constraints.
  setMinimumSize(Source.minimumSize());
  setMaximumSize(Source.maximumSize());
  SetDefaultNodeHeight(Source.FDefaultNodeHeight);
  DefaultPasteMode = Source.DefaultPasteMode;
  DragImageKind = Source.DragImageKind;
  DragMode = Source.DragMode;
  setEnabled(Source.isEnabled());
  setFont(Source.font());
  SetFontColor(Source.FFontColor);
  FHeader->Assign(*Source.FHeader);
  HintMode = Source.HintMode;
  HotCursor = Source.HotCursor;
  SetImages(Source.Images());
  SetIndent(Source.FIndent);
  SetMargin(Source.FMargin);
  SetNodeAlignment(Source.FNodeAlignment);
  SetNodeDataSize(Source.FNodeDataSize);
  Source.FOptions->AssignTo(*FOptions);
  setContextMenuPolicy(Source.contextMenuPolicy());
  PopupMenu = Source.PopupMenu;
  SetRootNodeCount(Source.RootNodeCount());
  FScrollBarOptions->Assign(*Source.FScrollBarOptions);
  ShowHint = Source.ShowHint;
  SetStateImages(Source.StateImages());
  setFocusPolicy(Source.focusPolicy());
  setVisible(Source.isVisible());
  SetSelectionCurveRadius(Source.FSelectionCurveRadius);
  SetSelectionBlendFactor(Source.FSelectionBlendFactor);
  SetEmptyListMessage(Source.FEmptyListMessage);
}

void TBaseGridTree::AdjustHeightToFont(bool IsDpiChange) {
  if (!HandleAllocated() || !HasAuto(toAutoChangeScale) || IsDpiChange) return;
  const int textHeight = QFontMetrics(font()).height();
  if (FDefaultNodeHeight < static_cast<std::uint32_t>(textHeight + 2)) SetDefaultNodeHeight(textHeight + 2);
}

void TBaseGridTree::ScaleTree(int M, int D) {
  auto mulDiv = [M, D](std::int64_t value) { return static_cast<int>(value * M / D); };
  if (HasAuto(toAutoChangeScale) && M != D && D != 0) {
    FHeader->ScaleHeader(M, D);
    SetDefaultNodeHeight(static_cast<std::uint32_t>(mulDiv(FDefaultNodeHeight)));
    SetIndent(mulDiv(FIndent));
    FTextMargin = mulDiv(FTextMargin);
    FMargin = mulDiv(FMargin);
    FImagesMargin = mulDiv(FImagesMargin);
    // The tree's own check images are drawn again at the new size.
    if (FCheckImageKind == ckSystemDefault) {
      FOwnCheckImages.reset();
      if (HandleAllocated()) BuildSystemCheckImages();
    }
    ComputeHeaderRect();
    BeginUpdate();
    for (PGridNode run = GetFirstNoInit(); run; run = GetNextNoInit(run)) {
      if (run->Has(vsInitialized)) {
        SetNodeHeight(run, static_cast<std::uint32_t>(mulDiv(run->NodeHeight)));
        continue;
      }
      // An uninitialised node keeps its state; its own height and the totals of every
      // ancestor follow, so heights stay the sums of the visible rows below them.
      const int newHeight = mulDiv(run->NodeHeight);
      const std::int64_t delta = newHeight - static_cast<std::int64_t>(run->NodeHeight);
      run->NodeHeight = static_cast<std::uint16_t>(newHeight);
      if (delta != 0 && !IsEffectivelyFiltered(run)) {
        run->TotalHeight = static_cast<std::uint32_t>(run->TotalHeight + delta);
        if (run->Has(vsVisible) && run->Parent->Has(vsExpanded)) ChangeTotalHeight(run->Parent, delta, true);
      }
    }
    EndUpdate();
  }
  if (M != D) BuildButtonsAndLineBrush(true, false);
  AdjustHeightToFont(M != D);
}

void TBaseGridTree::EndLoading() {
  FLoading = false;
  if (HasMisc(toAcceptOLEDrop) && HandleAllocated()) RegisterDropTarget(true);
  MakePendingRootNodes();
  TGridTreeColumns& columns = FHeader->Columns();
  columns.BeginUpdate();
  try {
    FHeader->ValidateMainColumn();
    columns.RebuildPositionArray();
    if (HasAuto(toAutoBidiColumnOrdering)) columns.ArrangePositions(UseRightToLeftAlignment());
  } catch (...) {
    columns.EndUpdate();
    throw;
  }
  columns.EndUpdate();
  if (FHeader->States() & hsNeedScaling)
    FHeader->ApplyFixedAreaConstraints();
  else
    FHeader->RefreshHeaderArea();
  if (FHeader->Has(hoAutoResize)) columns.FitAutoSizeColumn(true);
}

// ---- The window -----------------------------------------------------------------------------

// Frame, scroll-bar policies and the header's place in the top margin.
void TBaseGridTree::ApplyWindowStyle() {
  ApplyBorderFrame();
  // Without a full repaint on resize only the newly exposed strips are painted.
  viewport()->setAttribute(Qt::WA_StaticContents, !HasMisc(toFullRepaintOnResize));
  const TScrollBarOptions& bars = *FScrollBarOptions;
  const Qt::ScrollBarPolicy shown = bars.AlwaysVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
  setHorizontalScrollBarPolicy(bars.Horizontal() ? shown : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(bars.Vertical() ? shown : Qt::ScrollBarAlwaysOff);
  const bool headerShown = FHeader->Has(hoVisible);
  const int headerHeight = headerShown ? FHeader->Height() : 0;
  setViewportMargins(0, headerHeight, 0, 0);
  FHeaderWidget->setVisible(headerShown);
  FHeaderFiller->setFixedHeight(headerHeight);
  FHeaderFiller->setVisible(headerShown);
  PlaceHeader();
}

// The header sits right above the viewport and is as wide as it.
void TBaseGridTree::PlaceHeader() {
  const QRect client = viewport()->geometry();
  const int headerHeight = FHeader->Has(hoVisible) ? FHeader->Height() : 0;
  FHeaderWidget->setGeometry(client.left(), client.top() - headerHeight, client.width(), headerHeight);
}

void TBaseGridTree::CreateWnd() {
  FWindowCreated = true;
  UpdateStyleState();
  if (!CheckImages() && FCheckImageKind == ckSystemDefault) BuildSystemCheckImages();
  DoStateChange(tsWindowCreating);
  ApplyWindowStyle();
  DoStateChange(0, tsWindowCreating);
  if (Has(toThemeAware)) {
    DoStateChange(tsUseThemes);
    if (Has(toUseExplorerTheme) && TreeGlobals().PlatformIsV6)
      DoStateChange(tsUseExplorerTheme);
    else
      DoStateChange(0, tsUseExplorerTheme);
  } else {
    DoStateChange(0, tsUseThemes | tsUseExplorerTheme);
  }
  if (FHeader->States() & hsNeedScaling) FHeader->ApplyFixedAreaConstraints();
  if (FHeader->Has(hoAutoResize)) FHeader->Columns().FitAutoSizeColumn(false);
  BuildButtonsAndLineBrush(true, true);
  // The viewport receives drags through the drag manager while the option is set.
  RegisterDropTarget(HasMisc(toAcceptOLEDrop));
  UpdateScrollBars(true);
  ComputeHeaderRect();
}

void TBaseGridTree::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (!FWindowCreated) {
    CreateWnd();
    AdjustHeightToFont(false);
  }
}

void TBaseGridTree::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A resize while the window is being made (or inside one) leaves header and bars alone.
  if (!HandleAllocated() || (FStates & (tsSizing | tsWindowCreating)) || ClientHeight() < 1) return;
  DoStateChange(tsSizing);
  ApplyWindowStyle();
  ComputeHeaderRect();
  if (FHeader->Has(hoAutoResize))
    FHeader->Columns().FitAutoSizeColumn(false);
  else if (!(FHeader->States() & hsScaling))
    FHeader->ApplyFixedAreaConstraints();
  FHeader->DistributeSpringSpace();
  DoStateChange(0, tsSizing);
  UpdateScrollBars(true);
  if (IsEditing() && !FHeader->UseColumns()) UpdateEditorBounds();
}

void TBaseGridTree::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  toolkit::TChangeOperations operations;
  operations.Font = [this] {
    FHeader->ParentFontChanged();
    if (!FLoading && HandleAllocated()) {
      AdjustHeightToFont(false);
      InvalidateTree();
    }
  };
  operations.Color = [this] {
    // System colours resolve against the new palette; buttons carry colours too.
    if (FWindowCreated) BuildButtonsAndLineBrush(true, false);
    FHeader->Invalidate(nullptr);
    InvalidateTree();
  };
  operations.StyleOrTheme = [this](bool themeChange) {
    // Swapping its own frame style in or out changes no look the tree follows.
    if (!themeChange && FSwappingFrameStyle) return;
    StyleOrThemeChanged(themeChange);
  };
  operations.LayoutDirection = [this] {
    FEffectiveOffsetX = UseRightToLeftAlignment() ? std::max(0, static_cast<int>(FRangeX) + FOffsetX - ClientWidth())
                                                  : std::max(0, -FOffsetX);
    FHeader->Invalidate(nullptr);
  };
  operations.Enabled = [this] { update(); };
  toolkit::DispatchChange(*event, *this, operations);
}

// ---- The header window ------------------------------------------------------------------

THeaderWidget::THeaderWidget(TBaseGridTree* tree) : QWidget(tree), FTree(tree) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

QPoint THeaderWidget::TreePoint(const QMouseEvent* event) const {
  const QPoint local = event->position().toPoint();
  return QPoint(local.x(), local.y() - height());
}

void THeaderWidget::UpdateCursor(QPoint P) {
  bool handled = false;
  const QCursor cursor = FTree->Header().CursorAt(P, handled);
  if (handled)
    setCursor(cursor);
  else
    unsetCursor();
}

void THeaderWidget::mousePressEvent(QMouseEvent* event) {
  FTree->Header().HandleMouseDown(TreePoint(event), event->button(), event->modifiers());
  event->accept();
}

void THeaderWidget::mouseReleaseEvent(QMouseEvent* event) {
  FTree->Header().HandleMouseUp(TreePoint(event), event->button(), event->modifiers());
  UpdateCursor(TreePoint(event));
  event->accept();
}

void THeaderWidget::mouseMoveEvent(QMouseEvent* event) {
  FTree->Header().HandleMouseMove(TreePoint(event), event->modifiers());
  UpdateCursor(TreePoint(event));
  event->accept();
}

void THeaderWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  FTree->Header().HandleDblClick(TreePoint(event), event->button(), event->modifiers());
  event->accept();
}

void THeaderWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && FTree->Header().CancelMouseAction()) {
    releaseMouse();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool THeaderWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const QPoint local = static_cast<QHelpEvent*>(event)->pos();
    FTree->ShowHintAt(QPoint(local.x(), local.y() - height()));
    return true;
  }
  return QWidget::event(event);
}

void THeaderWidget::leaveEvent(QEvent* event) {
  // The hover timer clears the hot cell once the pointer has left.
  FTree->StartTimer(HeaderTimer, 50);
  QWidget::leaveEvent(event);
}

THeaderFiller::THeaderFiller(TBaseGridTree* tree) : QWidget(tree), FTree(tree) {}

void THeaderFiller::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  THeaderPaintInfo info;
  info.TargetCanvas = &painter;
  FTree->Header().Columns().PaintHeaderBackground(info, rect(), false);
}

void THeaderWidget::paintEvent(QPaintEvent* event) {
  if (FTree->MovingPixels(this)) return;  // what a slide uncovers keeps the pixels it had
  QPainter painter(this);
  painter.setClipRect(event->rect());
  FTree->Header().Columns().PaintHeader(painter, rect(), -FTree->EffectiveOffsetX());
}

}  // namespace veltrum::grid
