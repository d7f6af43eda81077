// The scroll offsets and ranges, the scroll bars that mirror them, ScrollIntoView and
// the header rectangle. Every offset change passes through ApplyOffsets.
//
// The bars are QScrollBars with range 0..(range - client) and a page of one client
// extent; the tree's offsets are the truth and the bars are written from them. A bar
// moved by the user reaches the tree through scrollContentsBy.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/HeaderWidget.h"

#include <QCursor>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace veltrum::grid {

bool TBaseGridTree::ApplyOffsets(QPoint Value, TOffsetUpdateOptions Options, const QRect* ClipRect) {
  int x = std::min(std::max(Value.x(), ClientWidth() - static_cast<int>(FRangeX)), 0);
  int y = std::min(std::max(Value.y(), ClientHeight() - static_cast<int>(FRangeY)), 0);
  int deltaX = x - FOffsetX;
  if (UseRightToLeftAlignment()) deltaX = -deltaX;
  const int deltaY = y - FOffsetY;
  if (deltaX == 0 && deltaY == 0) return false;
  FOffsetX = x;
  FOffsetY = y;
  FEffectiveOffsetX = UseRightToLeftAlignment() ? static_cast<int>(FRangeX) + FOffsetX - ClientWidth() : -FOffsetX;
  CancelHint();
  if (FUpdateCount == 0) {
    if ((Options & ouScrollClientArea) && !(FStates & tsToggling)) {
      const int fixedWidth = FHeader->Columns().GetVisibleFixedWidth();
      const QRect client = viewport()->rect();
      if (Has(toShowBackground) && !FBackground.isNull()) {
        // The picture is painted afresh, never moved; the controls on the rows move.
        MoveViewportChildren(deltaX, deltaY);
        viewport()->update();
      } else if (deltaX != 0 && fixedWidth > 0) {
        // The rows' part right of the fixed columns moves sideways; then everything moves
        // up or down, with the controls on the rows unless a clip rectangle holds them.
        viewport()->scroll(deltaX, 0, RectFromEdges(fixedWidth, 0, RightEdge(client), BottomEdge(client)));
        if (deltaY != 0 && ClipRect)
          viewport()->scroll(0, deltaY, *ClipRect);
        else if (deltaY != 0)
          viewport()->scroll(0, deltaY);
      } else if (!ClipRect && (std::abs(deltaX) >= client.width() || std::abs(deltaY) >= client.height())) {
        // Nothing of the old content stays in view: the rows are painted afresh, and the
        // controls on them move as a scroll of the whole area would move them.
        MoveViewportChildren(deltaX, deltaY);
        viewport()->update();
      } else if (ClipRect) {
        viewport()->scroll(deltaX, deltaY, *ClipRect);
      } else {
        viewport()->scroll(deltaX, deltaY);
      }
    }
    if (Options & ouUpdateScrollBars) {
      const bool repaint = Options & ouRepaintScrollBars;
      if (deltaX != 0) {
        UpdateHorizontalScrollBar(repaint);
        if ((Options & ouRepaintHeader) && FHeader->Has(hoVisible)) FHeader->Invalidate(nullptr);
        if (!(FStates & tsSizing) && FScrollBarOptions->Horizontal()) UpdateVerticalScrollBar(repaint);
      }
      if (deltaY != 0 && !(FStates & (tsSizing | tsThumbTracking))) {
        UpdateVerticalScrollBar(repaint);
        if (!FHeader->UseColumns() && !IsMouseSelecting() && FScrollBarOptions->Horizontal())
          UpdateHorizontalScrollBar(repaint);
      }
    }
  }
  // The content moved under a pointer that may not have: the row under it changes.
  if (isVisible()) {
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pointer)) HandleHotTrack(pointer.x(), pointer.y());
  }
  NotifyScroll(deltaX, deltaY);
  return true;
}

void TBaseGridTree::MoveViewportChildren(int DX, int DY) {
  for (QObject* child : viewport()->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && !control->isWindow()) control->move(control->pos() + QPoint(DX, DY));
  }
}

void TBaseGridTree::SetOffsetX(int Value) { ApplyOffsets(QPoint(Value, FOffsetY)); }
void TBaseGridTree::SetOffsetY(int Value) { ApplyOffsets(QPoint(FOffsetX, Value)); }
void TBaseGridTree::SetOffsetXY(QPoint Value) { ApplyOffsets(Value); }

void TBaseGridTree::SetScrollBarVisible(int Bar, bool Show) {
  // The scroll area shows a bar while its range is not empty (or always, with
  // AlwaysVisible); the tree only reports the change.
  if (OnShowScrollBar) OnShowScrollBar(this, Bar, Show);
}

void TBaseGridTree::UpdateVerticalRange() {
  FRangeY = FRoot->TotalHeight + FBottomSpace - FRoot->NodeHeight;
}

int TBaseGridTree::GetVisibleRowsRightEdge() {
  int nodeTop = 0;
  int result = 0;
  for (PGridNode node = GetNodeAt(0, 0, true, nodeTop); node; node = GetNextVisible(node, true)) {
    InitIfNeeded(node);
    result = std::max(result, GetOffset(ofsRightOfText, node));
    nodeTop += node->NodeHeight;
    if (nodeTop > height()) break;
  }
  return result;
}

void TBaseGridTree::UpdateHorizontalRange() {
  if (FHeader->UseColumns())
    FRangeX = static_cast<std::uint32_t>(FHeader->Columns().TotalWidth());
  else
    FRangeX = static_cast<std::uint32_t>(GetVisibleRowsRightEdge());
}

void TBaseGridTree::UpdateRanges() {
  UpdateVerticalRange();
  UpdateHorizontalRange();
}

void TBaseGridTree::UpdateScrollBars(bool DoRepaint) {
  if (!HandleAllocated()) return;
  UpdateVerticalScrollBar(DoRepaint);
  UpdateHorizontalScrollBar(DoRepaint);
}

namespace {

// Writes a bar without the bar calling back into the tree.
void WriteBar(QScrollBar* bar, int maximum, int page, int step, int value, bool& syncing) {
  syncing = true;
  bar->setRange(0, std::max(maximum, 0));
  bar->setPageStep(std::max(page, 1));
  bar->setSingleStep(step);
  bar->setValue(value);
  bar->setEnabled(maximum > 0);
  syncing = false;
}

}  // namespace

void TBaseGridTree::UpdateVerticalScrollBar(bool /*DoRepaint*/) {
  UpdateVerticalRange();
  if (FUpdateCount > 0) return;
  QScrollBar* bar = verticalScrollBar();
  const int clientHeight = ClientHeight();
  const int step = std::min<int>(FScrollBarOptions->VerticalIncrement(), std::max(clientHeight, 1));
  if (!FScrollBarOptions->Vertical()) {
    WriteBar(bar, 0, clientHeight, step, 0, FSyncingBars);
    SetScrollBarVisible(SB_VERT, false);
    SetOffsetY(FOffsetY);
    return;
  }
  const bool show = clientHeight < static_cast<int>(FRangeY) || FScrollBarOptions->AlwaysVisible();
  if (show)
    WriteBar(bar, static_cast<int>(FRangeY) - clientHeight, clientHeight, step, -FOffsetY, FSyncingBars);
  else
    WriteBar(bar, 0, clientHeight, step, 0, FSyncingBars);
  if (show != FVerticalBarShown) {
    FVerticalBarShown = show;
    SetScrollBarVisible(SB_VERT, show);
  }
  SetOffsetY(-bar->value());
}

void TBaseGridTree::UpdateHorizontalScrollBar(bool /*DoRepaint*/) {
  UpdateHorizontalRange();
  if (FUpdateCount > 0 || !HandleAllocated()) return;
  const int clientWidth = ClientWidth();
  const bool rtl = UseRightToLeftAlignment();
  FEffectiveOffsetX = rtl ? static_cast<int>(FRangeX) + FOffsetX - clientWidth : -FOffsetX;
  QScrollBar* bar = horizontalScrollBar();
  const int step = std::min<int>(FScrollBarOptions->HorizontalIncrement(), std::max(clientWidth, 1));
  if (!FScrollBarOptions->Horizontal()) {
    WriteBar(bar, 0, clientWidth, step, 0, FSyncingBars);
    SetScrollBarVisible(SB_HORZ, false);
    SetOffsetX(FOffsetX);
    return;
  }
  const bool show = clientWidth < static_cast<int>(FRangeX) || FScrollBarOptions->AlwaysVisible();
  if (show)
    WriteBar(bar, static_cast<int>(FRangeX) - clientWidth, clientWidth, step, FEffectiveOffsetX, FSyncingBars);
  else
    WriteBar(bar, 0, clientWidth, step, 0, FSyncingBars);
  if (show != FHorizontalBarShown) {
    FHorizontalBarShown = show;
    SetScrollBarVisible(SB_HORZ, show);
  }
  FEffectiveOffsetX = bar->value();
  SetOffsetX(rtl ? clientWidth + FEffectiveOffsetX - static_cast<int>(FRangeX) : -FEffectiveOffsetX);
}

// While the user drags a bar's thumb the offsets follow the bar and a vertical change
// leaves the bar alone (tsThumbTracking); letting go brings the bars up to date. A page
// of the horizontal bar is the width the fixed columns leave, which stay in place.
void TBaseGridTree::TrackScrollBarThumbs() {
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  connect(horizontal, &QAbstractSlider::actionTriggered, this, [this, horizontal](int action) {
    if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub) return;
    const int page = std::max(1, ClientWidth() - FHeader->Columns().GetVisibleFixedWidth());
    horizontal->setSliderPosition(horizontal->value() + (action == QAbstractSlider::SliderPageStepAdd ? page : -page));
  });
  for (QScrollBar* bar : {vertical, horizontal})
    connect(bar, &QAbstractSlider::sliderPressed, this, [this] { DoStateChange(tsThumbTracking); });
  connect(vertical, &QAbstractSlider::sliderReleased, this, [this] {
    DoStateChange(0, tsThumbTracking);
    UpdateScrollBars(true);
  });
  connect(horizontal, &QAbstractSlider::sliderReleased, this, [this] {
    DoStateChange(0, tsThumbTracking);
    UpdateHorizontalScrollBar(true);
  });
}

void TBaseGridTree::scrollContentsBy(int, int) {
  if (FSyncingBars) return;
  const int effective = horizontalScrollBar()->value();
  const int x = UseRightToLeftAlignment() ? ClientWidth() + effective - static_cast<int>(FRangeX) : -effective;
  ApplyOffsets(QPoint(x, -verticalScrollBar()->value()));
}

bool TBaseGridTree::ScrollIntoView(PGridNode Node, bool Center, bool Horizontally) {
  if (!Node || Node == FRoot || !HandleAllocated()) return false;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if (!run->Has(vsExpanded)) ToggleNode(run);
  TGridTreeColumns& columns = FHeader->Columns();
  const TColumnIndex column =
      FHeader->UseColumns() && columns.IsValidColumn(FFocusedColumn) ? FFocusedColumn : NoColumn;
  const QRect R = GetDisplayRect(Node, column, !HasMisc(toGridExtensions));
  const int clientHeight = ClientHeight();
  bool result = false;
  if (R.top() < 0) {
    SetOffsetY(FOffsetY - R.top() + (Center ? clientHeight / 2 : 0));
    result = true;
  } else if (Center || BottomEdge(R) > clientHeight) {
    const bool hadBar = FScrollBarOptions->Horizontal() &&
                        (FScrollBarOptions->AlwaysVisible() || ClientWidth() < static_cast<int>(FRangeX));
    SetOffsetY(FOffsetY + (Center ? clientHeight / 2 : clientHeight) - BottomEdge(R));
    if (!FHeader->UseColumns() && !hadBar && ClientWidth() < static_cast<int>(FRangeX))
      SetOffsetY(FOffsetY - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    result = true;
  }
  if (Horizontally) {
    const bool centerH = Center && R.width() <= ClientWidth() - columns.GetVisibleFixedWidth();
    result = ScrollIntoView(FFocusedColumn, centerH, Node) || result;
  }
  return result;
}

bool TBaseGridTree::ScrollIntoView(TColumnIndex Column, bool Center, PGridNode Node) {
  TGridTreeColumns& columns = FHeader->Columns();
  int left = 0, right = 0;
  const bool useColumn = FHeader->UseColumns() && columns.IsValidColumn(Column);
  if (useColumn) {
    left = columns.Items(Column).Left();
    right = left + columns.Items(Column).Width();
  } else {
    if (!Node || !HasSel(toCenterScrollIntoView)) return false;
    const QRect R = GetDisplayRect(Node, NoColumn, !HasMisc(toGridExtensions));
    left = R.left();
    right = RightEdge(R);
    Center = false;
  }
  int newOffset = FEffectiveOffsetX;
  const int fixedWidth = columns.GetVisibleFixedWidth();
  const int clientWidth = ClientWidth();
  if ((useColumn && columns.Items(Column).Has(coFixed)) || Center) {
    if (!Center) return false;
    newOffset = left + FEffectiveOffsetX + (right - left) / 2 - fixedWidth / 2 - clientWidth / 2;
  } else if (right > clientWidth) {
    newOffset = FEffectiveOffsetX + std::min(right - clientWidth, left - fixedWidth);
  } else if (left < fixedWidth) {
    newOffset = FEffectiveOffsetX + left - fixedWidth;
  }
  if (newOffset != FEffectiveOffsetX)
    SetOffsetX(UseRightToLeftAlignment() ? newOffset + clientWidth - static_cast<int>(FRangeX) : -newOffset);
  return true;
}

int TBaseGridTree::ComputeRightToLeftOffset(bool ExcludeScrollBar) {
  const bool barShown = static_cast<int>(FRangeY) > ClientHeight() && FScrollBarOptions->Vertical();
  int W = barShown ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
  if (static_cast<int>(FRangeX) + W <= FHeaderRect.width()) W = FHeaderRect.width() - static_cast<int>(FRangeX);
  if (ExcludeScrollBar && barShown) W -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return W;
}

// The header's place inside the window's border and the border's room. The room is
// taken evenly: the left edge's for both sides, the top edge's for top and bottom.
void TBaseGridTree::ComputeHeaderRect() {
  int left = 0, top = 0, right = width();
  if (HandleAllocated()) {
    const QSize border = GetBorderDimensions();
    left -= border.width();
    top -= border.height();
    right += border.width();
  }
  const int horizontal = FBorderWidth + BevelExtent(beLeft);
  const int vertical = FBorderWidth + BevelExtent(beTop);
  left += horizontal;
  right -= horizontal;
  top += vertical;
  if (!FHeader->Has(hoVisible))
    FHeaderRect = QRect(left, top, std::max(0, right - left), 0);
  else if (right < left)
    FHeaderRect = QRect();
  else
    FHeaderRect = QRect(left, top, right - left, FHeader->Height());
}

}  // namespace veltrum::grid
