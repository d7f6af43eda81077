// The header's mouse handling: hot and pressed cells, clicks reported as events with
// the sort-by-click rule and the right-click menu, column-width and header-height
// tracking at the splitters, and the cursor over them. Column dragging is in
// HeaderDrag.cpp.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <QApplication>

#include <cmath>

namespace veltrum::grid {

namespace {

Qt::KeyboardModifiers CurrentShiftState() {
  return QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

constexpr THeaderStates TrackingStates =
    hsColumnWidthTracking | hsColumnWidthTrackPending | hsHeightTracking | hsHeightTrackPending;

}  // namespace

TColumnIndex TGTHeader::TrackIndex() const { return FColumns->FTrackIndex; }

bool TGTHeader::FindSplitterColumn(QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  if (columns.Count() == 0) return false;
  columns.FTrackIndex = NoColumn;
  const int L = static_cast<int>(std::nearbyint(0.6 * FSplitterHitTolerance));
  const int R = FSplitterHitTolerance - L;
  const int offset = FOwner->EffectiveOffsetX();
  const std::vector<TColumnIndex>& order = columns.PositionToIndex();
  const bool rtl = FOwner->UseRightToLeftAlignment();
  auto resizable = [&](TColumnIndex c) {
    bool allowed = (columns[c].Options() & coResizable) && (columns[c].Options() & coVisible);
    if (FOwner->OnCanSplitterResizeColumn) FOwner->OnCanSplitterResizeColumn(this, P, c, allowed);
    return allowed;
  };
  if (!rtl) {
    int edge = columns.TotalWidth() - offset;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const TGridTreeColumn& column = columns[*it];
      if (!(column.Options() & coVisible)) continue;
      const bool fixed = column.Options() & coFixed;
      const int e = fixed ? edge + offset : edge;
      const bool inZone = P.x() > e - R && P.x() < e + L && (fixed || P.x() > columns.GetVisibleFixedWidth());
      if (inZone && resizable(*it)) {
        columns.FTrackIndex = *it;
        FTrackPoint = QPoint(e - column.Width(), P.y());
        return true;
      }
      edge -= column.Width();
    }
    return false;
  }
  int edge = -offset + std::max(0, FOwner->ClientWidth() - columns.TotalWidth());
  for (TColumnIndex index : order) {
    const TGridTreeColumn& column = columns[index];
    if (!(column.Options() & coVisible)) continue;
    const bool fixed = column.Options() & coFixed;
    const int e = fixed ? edge + offset : edge;
    if (P.x() > e - L && P.x() < e + R && resizable(index)) {
      columns.FTrackIndex = index;
      FTrackPoint = QPoint(e + column.Width(), P.y());
      return true;
    }
    edge += column.Width();
  }
  return false;
}

bool TGTHeader::ColumnSplitterHit(QPoint P) {
  if (!Has(hoColumnResize) || !FindSplitterColumn(P)) return false;
  if (InHeader(P)) return true;
  const TGridTreeColumns& columns = *FColumns;
  const TColumnIndex tracked = columns.FTrackIndex;
  const TColumnIndex next = columns.GetNextVisibleColumn(tracked);
  return (columns[tracked].Options() & coFixed) && next != NoColumn && !(columns[next].Options() & coFixed) &&
         P.y() <= static_cast<int>(FOwner->RangeY());
}

bool TGTHeader::CanResizeHeaderHeight(QPoint P) {
  bool allowed = Has(hoHeightResize);
  DoCanSplitterResizeHeader(P, allowed);
  return allowed;
}

bool TGTHeader::HoverColumnAt(QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  const TColumnIndex column = columns.ColumnFromPosition(QPoint(P.x(), P.y() + FHeight));
  if (column == columns.FHoverIndex) return false;
  if (columns.IsValidColumn(columns.FHoverIndex)) Invalidate(&columns[columns.FHoverIndex], false, true);
  if (columns.IsValidColumn(column)) Invalidate(&columns[column], false, true);
  columns.FHoverIndex = column;
  return true;
}

TColumnIndex TGTHeader::PressColumnAt(QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  const TColumnIndex column = columns.ColumnFromPosition(QPoint(P.x(), P.y() + FHeight));
  if (column >= 0 && column != columns.FDownIndex && (columns[column].Options() & coAllowClick) &&
      (columns[column].Options() & coEnabled)) {
    if (columns.IsValidColumn(columns.FDownIndex)) Invalidate(&columns[columns.FDownIndex]);
    columns.FDownIndex = column;
    const TGridTreeColumn& pressed = columns[column];
    columns.FCheckBoxHit = pressed.FHasImage && pressed.FImageRect.contains(QPoint(P.x(), P.y() + FHeight)) &&
                           pressed.CheckBox();
    Invalidate(&columns[column]);
  }
  return column;
}

bool TGTHeader::HandleMouseDown(QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  const bool inHeader = InHeader(P);
  if (Button != Qt::LeftButton) {
    if (inHeader) FOwner->DoHeaderMouseDown(Button, Shift, P.x(), P.y() + FHeight);
    return false;
  }
  FOwner->CancelHint();
  FOwner->StopTimer(ScrollTimer);
  FOwner->StopTimer(EditTimer);
  FOwner->DoStateChange(0, tsScrolling | tsScrollPending | tsEditPending);
  FDragStart = FOwner->viewport()->mapToGlobal(P);
  const bool heightHit = InHeaderSplitterArea(P) && CanResizeHeaderHeight(P);
  const bool columnHit = !heightHit && ColumnSplitterHit(P);
  bool handled = false;
  if (heightHit || columnHit) {
    FTrackStart = P;
    FColumns->FHoverIndex = NoColumn;
    if (heightHit) {
      DoBeforeHeaderHeightTracking(Shift);
      FStates |= hsHeightTrackPending;
    } else {
      DoBeforeColumnWidthTracking(FColumns->FTrackIndex, Shift);
      FStates |= hsColumnWidthTrackPending;
    }
    handled = true;
  } else if (inHeader) {
    const TColumnIndex column = PressColumnAt(P);
    if (Has(hoDrag) && column >= 0 && ((*FColumns)[column].Options() & coDraggable)) {
      FStates |= hsDragPending;
      handled = true;
    }
  }
  if (inHeader) FOwner->DoHeaderMouseDown(Button, Shift, P.x(), P.y() + FHeight);
  return handled;
}

bool TGTHeader::HandleMouseMove(QPoint P, Qt::KeyboardModifiers Shift) {
  TGridTreeColumns& columns = *FColumns;
  if (FStates & hsColumnWidthTrackPending) {
    FOwner->StopTimer(HeaderTimer);
    FStates = (FStates & ~hsColumnWidthTrackPending) | hsColumnWidthTracking;
    return true;
  }
  if (FStates & hsHeightTrackPending) {
    FOwner->StopTimer(HeaderTimer);
    FStates = (FStates & ~hsHeightTrackPending) | hsHeightTracking;
    return true;
  }
  if (FStates & hsColumnWidthTracking) {
    const TColumnIndex tracked = columns.FTrackIndex;
    if (DoColumnWidthTracking(tracked, Shift, FTrackPoint, P) && columns.IsValidColumn(tracked)) {
      const bool rtl = FOwner->UseRightToLeftAlignment();
      const int newWidth = rtl ? FTrackPoint.x() - P.x() : P.x() - FTrackPoint.x();
      const TColumnIndex neighbour =
          rtl ? columns.GetPreviousVisibleColumn(tracked) : columns.GetNextVisibleColumn(tracked);
      TGridTreeColumn& column = columns[tracked];
      if (Has(hoAutoResize) && tracked == FAutoSizeIndex && neighbour != NoColumn &&
          (columns[neighbour].Options() & coResizable) && column.MinWidth() < newWidth &&
          newWidth < column.MaxWidth())
        columns[neighbour].SetWidth(columns[neighbour].Width() - newWidth + column.Width());
      else
        column.SetWidth(newWidth);
    }
    return true;
  }
  if (FStates & hsHeightTracking) {
    QPoint point = P;
    if (DoHeaderHeightTracking(point, Shift)) SetHeight(FHeight + point.y());
    return true;
  }
  if (FStates & hsDragPending) {
    bool allowed = Has(hoDrag);
    if (allowed) allowed = FOwner->DoHeaderDragging(columns.FDownIndex);
    if (!allowed) return false;
    const QPoint screen = FOwner->viewport()->mapToGlobal(P);
    const int threshold = QApplication::startDragDistance();
    if (std::abs(FDragStart.x() - screen.x()) <= threshold && std::abs(FDragStart.y() - screen.y()) <= threshold)
      return false;
    FOwner->StopTimer(HeaderTimer);
    if (columns.IsValidColumn(columns.FDownIndex)) Invalidate(&columns[columns.FDownIndex]);
    columns.FDownIndex = NoColumn;
    columns.FHoverIndex = NoColumn;
    BeginColumnDrag(screen, FDragStart);
    FStates = (FStates & ~hsDragPending) | hsDragging;
    return true;
  }
  if (FStates & hsDragging) return DragColumnTo(FOwner->viewport()->mapToGlobal(P));
  // No state: hot cell and the hover timer.
  FOwner->DoHeaderMouseMove(Shift, P.x(), P.y() + FHeight);
  if (InHeader(P) && (HoverColumnAt(P) || (columns.FDownIndex >= 0 && columns.FDownIndex != columns.FHoverIndex))) {
    FOwner->StopTimer(HeaderTimer);
    FOwner->StartTimer(HeaderTimer, 50);
  }
  return false;
}

void TGTHeader::HoverTimerTick() {
  TGridTreeColumns& columns = *FColumns;
  const QPoint P = FOwner->viewport()->mapFromGlobal(QCursor::pos());
  if (InHeader(P) && !(columns.FDownIndex >= 0 && columns.FHoverIndex != columns.FDownIndex)) return;
  FOwner->StopTimer(HeaderTimer);
  columns.FHoverIndex = columns.FClickIndex = columns.FDownIndex = NoColumn;
  columns.FCheckBoxHit = false;
  RefreshHeaderArea();
}

bool TGTHeader::HandleMouseUp(QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  TGridTreeColumns& columns = *FColumns;
  if (Button == Qt::RightButton) {
    FOwner->CancelHint();
    if (!InHeader(P)) return false;
    const bool handled = ProcessHeaderClick(P, Qt::RightButton, true, false);
    FOwner->DoHeaderMouseUp(Button, Shift, P.x(), P.y() + FHeight);
    return handled;
  }
  if (Button == Qt::MiddleButton) {
    if (!InHeader(P)) return false;
    ProcessHeaderClick(P, Qt::MiddleButton, true, false);
    FOwner->DoHeaderMouseUp(Button, Shift, P.x(), P.y() + FHeight);
    columns.FDownIndex = NoColumn;
    columns.FCheckBoxHit = false;
    return false;
  }
  FOwner->CancelHint();
  // With a state set the header held the mouse since the press: the click goes to the
  // pressed cell alone. Without one the release is the header's own, over it, and is
  // always reported.
  const bool hadState = (FStates & ~hsLoading) != 0;
  if (FStates & hsDragging) EndColumnDrag(FOwner->viewport()->mapToGlobal(P));
  if (hadState) {
    if (columns.FDownIndex >= 0) ProcessHeaderClick(P, Qt::LeftButton, false, false);
    FOwner->DoHeaderMouseUp(Button, Shift, P.x(), P.y() + FHeight);
  } else if (InHeader(P)) {
    ProcessHeaderClick(P, Qt::LeftButton, false, false);
    FOwner->DoHeaderMouseUp(Button, Shift, P.x(), P.y() + FHeight);
  }
  if (columns.FTrackIndex >= 0) {
    if (FStates & hsColumnWidthTracking) DoAfterColumnWidthTracking(columns.FTrackIndex);
    if (columns.IsValidColumn(columns.FTrackIndex)) Invalidate(&columns[columns.FTrackIndex]);
    columns.FTrackIndex = NoColumn;
  }
  if (columns.FDownIndex >= 0) {
    if (columns.IsValidColumn(columns.FDownIndex)) Invalidate(&columns[columns.FDownIndex]);
    columns.FDownIndex = NoColumn;
  }
  if (FStates & hsHeightTracking) DoAfterHeaderHeightTracking();
  FStates &= ~(hsDragging | hsDragPending | TrackingStates);
  return hadState;
}

bool TGTHeader::HandleDblClick(QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  if (Has(hoHeightDblClickResize) && InHeaderSplitterArea(P) && FDefaultHeight > 0) {
    QPoint point = P;
    if (DoHeaderHeightDblClickResize(point, Shift)) SetHeight(FMinHeight);
    return true;
  }
  if (Button == Qt::LeftButton && ColumnSplitterHit(P) && Has(hoDblClickResize) && FColumns->FTrackIndex >= 0) {
    const TColumnIndex tracked = FColumns->FTrackIndex;
    if (DoColumnWidthDblClickResize(tracked, P, Shift)) {
      const TColumnPosition position = (*FColumns)[tracked].Position();
      AutoFitColumns(true, smaUseColumnOption, static_cast<int>(position), static_cast<int>(position));
    }
    return true;
  }
  if (InHeader(P)) {
    if (Button == Qt::LeftButton) PressColumnAt(P);
    ProcessHeaderClick(P, Button, true, true);
  }
  return false;
}

bool TGTHeader::ProcessHeaderClick(QPoint P, Qt::MouseButton Button, bool Force, bool DblClick) {
  TGridTreeColumns& columns = *FColumns;
  const QPoint headerPoint(P.x(), P.y() + FHeight);
  const TColumnIndex column = columns.ColumnFromPosition(headerPoint);
  TGTHeaderHitInfo hitInfo;
  hitInfo.X = headerPoint.x();
  hitInfo.Y = headerPoint.y();
  hitInfo.Shift = CurrentShiftState();
  hitInfo.Double = DblClick;
  hitInfo.Button = Button;
  if (column >= 0 && (columns[column].Options() & coAllowClick) && (column == columns.FDownIndex || Force)) {
    columns.FClickIndex = column;
    hitInfo.Column = column;
    hitInfo.HitPosition = hhiOnColumn;
    const TGridTreeColumn& clicked = columns[column];
    if (clicked.FHasImage && clicked.FImageRect.contains(headerPoint)) hitInfo.HitPosition |= hhiOnIcon;
    if (clicked.CheckBox()) {
      hitInfo.HitPosition |= hhiOnCheckbox;
      if (Button == Qt::LeftButton) FOwner->ToggleColumnCheckState(columns[column]);
    }
  } else {
    columns.FClickIndex = NoColumn;
  }
  bool result = false;
  if (DblClick) {
    FOwner->DoHeaderDblClick(hitInfo);
  } else {
    QMenu* shownMenu = nullptr;
    if (Has(hoHeaderClickAutoSort) && Button == Qt::LeftButton && !(hitInfo.HitPosition & hhiOnCheckbox) &&
        hitInfo.Column >= 0) {
      if (hitInfo.Column != FSortColumn)
        SetSortColumnAndDirection(hitInfo.Column, columns[hitInfo.Column].DefaultSortDirection());
      else
        SetSortDirection(FSortDirection == sdAscending ? sdDescending : sdAscending);
      result = true;
    } else if (Button == Qt::RightButton) {
      shownMenu = PopUpHeaderMenu(column, P);
      result = shownMenu != nullptr;
    }
    FOwner->DoHeaderClickOnceClosed(shownMenu, hitInfo);
  }
  if (hitInfo.HitPosition != hhiNoWhere && columns.IsValidColumn(hitInfo.Column)) Invalidate(&columns[hitInfo.Column]);
  return result;
}

QMenu* TGTHeader::PopUpHeaderMenu(TColumnIndex Column, QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  FOwner->DiscardAutoColumnMenu();
  columns.FDownIndex = columns.FTrackIndex = NoColumn;
  columns.FCheckBoxHit = false;
  if (QMenu* menu = DoGetHeaderPopupMenu(Column, P)) {
    FOwner->StopTimer(ScrollTimer);
    FOwner->StopTimer(HeaderTimer);
    columns.FHoverIndex = NoColumn;
    FOwner->DoStateChange(0, tsScrollPending | tsScrolling);
    FOwner->ShowHeaderMenu(menu, P);
    return menu;
  }
  return Has(hoAutoColumnPopupMenu) ? FOwner->ShowAutoColumnMenu(P) : nullptr;
}

QCursor TGTHeader::CursorAt(QPoint P, bool& Handled) {
  Handled = false;
  QCursor cursor = FOwner->cursor();
  if (FStates & ~hsLoading) {
    Handled = true;
    return cursor;
  }
  const bool columnHit = ColumnSplitterHit(P);
  const bool heightHit = InHeaderSplitterArea(P) && CanResizeHeaderHeight(P);
  if (!columnHit && !heightHit) return cursor;
  if (heightHit && Has(hoHeightResize))
    cursor = QCursor(TreeGlobals().VertSplitCursor);
  else if (columnHit)
    cursor = QCursor(TreeGlobals().HeaderSplitCursor);
  FOwner->DoGetHeaderCursor(cursor);
  Handled = cursor.shape() != Qt::ArrowCursor;
  return cursor;
}

bool TGTHeader::CancelMouseAction() {
  TGridTreeColumns& columns = *FColumns;
  bool handled = false;
  if (FStates & hsDragging) {
    if (FDragImage) FDragImage->EndDrag();
    FStates &= ~hsDragging;
    columns.FDropTarget = NoColumn;
    RefreshHeaderArea();
    handled = true;
  } else if (FStates & (hsColumnWidthTracking | hsHeightTracking)) {
    // The sizes already applied stay.
    if (FStates & hsColumnWidthTracking) DoAfterColumnWidthTracking(columns.FTrackIndex);
    if (FStates & hsHeightTracking) DoAfterHeaderHeightTracking();
    handled = true;
  }
  FStates &= ~TrackingStates;
  return handled;
}

}  // namespace veltrum::grid
