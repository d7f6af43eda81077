// Qt's mouse events turned into tree actions: the button states around the handlers,
// pointer moves (height tracking, rubber band, panning, hot tracking), the wheel,
// the context menu, the cursor and hot tracking.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace veltrum::grid {

namespace {

TGridTreeStates ButtonDownState(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::LeftButton: return tsLeftButtonDown;
    case Qt::MiddleButton: return tsMiddleButtonDown;
    case Qt::RightButton: return tsRightButtonDown;
    default: return 0;
  }
}

}  // namespace

void TBaseGridTree::mousePressEvent(QMouseEvent* event) {
  const QPoint P = event->position().toPoint();
  if (RouteRowMouseToHeader(event->type(), P, event->button(), event->modifiers())) return event->accept();
  THitInfo hitInfo;
  GetHitTestInfoAt(P.x(), P.y(), true, hitInfo);
  const Qt::MouseButton button = event->button();
  DoStateChange(ButtonDownState(button));
  const bool headerBusy = (FHeader->States() & ~hsLoading) != 0;
  switch (button) {
    case Qt::LeftButton:
      HandleMouseDown(button, event->modifiers(), P, hitInfo);
      break;
    case Qt::MiddleButton:
      if (headerBusy) break;
      if (HasMisc(toWheelPanning) && !IsPanning() &&
          (ClientWidth() < static_cast<int>(FRangeX) || ClientHeight() < static_cast<int>(FRangeY))) {
        FLastClickPos = P;
        StartWheelPanning(P);
        break;
      }
      StopWheelPanning();
      if (HasSel(toMiddleClickSelect)) HandleMouseDown(button, event->modifiers(), P, hitInfo);
      break;
    case Qt::RightButton:
      if (headerBusy) break;
      if (HasSel(toRightClickSelect)) {
        const bool wasSynch = FStates & tsSynchMode;
        DoStateChange(tsSynchMode);
        HandleMouseDown(button, event->modifiers(), P, hitInfo);
        if (!wasSynch) DoStateChange(0, tsSynchMode);
      }
      break;
    default:
      break;
  }
  event->accept();
}

void TBaseGridTree::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint P = event->position().toPoint();
  if (RouteRowMouseToHeader(event->type(), P, event->button(), event->modifiers())) return event->accept();
  if (FStates & tsToolkitDragPending) {
    // The button came up before the plain drag began: it is cancelled, and its end
    // sends the tree the release again with the drag's states gone.
    EndToolkitDrag(nullptr);
    return event->accept();
  }
  THitInfo hitInfo;
  GetHitTestInfoAt(P.x(), P.y(), true, hitInfo);
  const bool headerBusy = (FHeader->States() & ~hsLoading) != 0;
  switch (event->button()) {
    case Qt::LeftButton:
      DoStateChange(0, tsNodeHeightTracking | tsNodeHeightTrackPending | tsLeftButtonDown);
      HandleMouseUp(event->modifiers(), hitInfo);
      break;
    case Qt::MiddleButton:
      DoStateChange(0, tsMiddleButtonDown);
      if (IsPanning()) {
        // Released without dragging: free scrolling goes on until the next click.
        if (FStates & tsWheelScrolling)
          DoStateChange(0, tsWheelPanning);
        else
          StopWheelPanning();
      } else if (!headerBusy && HasSel(toMiddleClickSelect)) {
        HandleMouseUp(event->modifiers(), hitInfo);
      }
      break;
    case Qt::RightButton:
      DoStateChange(0, tsRightButtonDown | tsPopupMenuShown);
      if (headerBusy) break;
      CancelHint();
      if (IsMouseSelecting() && PopupMenu) {
        DoStateChange(0, tsDrawSelPending | tsDrawSelecting);
        viewport()->update();
      }
      if (HasSel(toRightClickSelect)) HandleMouseUp(event->modifiers(), hitInfo);
      if (!PopupMenu) DoPopupMenu(hitInfo.HitNode, hitInfo.HitColumn, P);
      AnswerContextMenuRequest(viewport()->mapToGlobal(P), false);
      break;
    default:
      break;
  }
  event->accept();
}

void TBaseGridTree::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint P = event->position().toPoint();
  if (RouteRowMouseToHeader(event->type(), P, event->button(), event->modifiers())) return event->accept();
  THitInfo hitInfo;
  GetHitTestInfoAt(P.x(), P.y(), true, hitInfo);
  TGridTreeStates state = 0;
  bool handle = false;
  switch (event->button()) {
    case Qt::LeftButton:
      state = tsLeftDblClick;
      handle = true;
      DoStateChange(tsLeftButtonDown);
      break;
    case Qt::MiddleButton:
      state = tsMiddleDblClick;
      handle = HasSel(toMiddleClickSelect);
      break;
    case Qt::RightButton:
      state = tsRightDblClick;
      handle = HasSel(toRightClickSelect);
      break;
    default:
      break;
  }
  DoStateChange(state);
  try {
    if (handle) HandleMouseDblClick(event->modifiers(), P, hitInfo);
  } catch (...) {
    DoStateChange(0, state);
    throw;
  }
  DoStateChange(0, state);
  event->accept();
}

void TBaseGridTree::contextMenuEvent(QContextMenuEvent* event) {
  // Qt asks for a mouse's context menu as the right button goes down; the tree answers
  // at the button's release, once the click is complete.
  if (event->reason() != QContextMenuEvent::Mouse) AnswerContextMenuRequest(event->globalPos(), true);
  event->accept();
}

void TBaseGridTree::AnswerContextMenuRequest(QPoint GlobalPosition, bool FromKeyboard) {
  DoStateChange(0, tsClearPending | tsEditPending | tsOLEDragPending | tsToolkitDragPending);
  if (FStates & tsPopupMenuShown) return;
  if (FromKeyboard) {
    const QPoint P = FFocusedNode ? GetDisplayRect(FFocusedNode, FFocusedColumn, true).center() : QPoint();
    DoPopupMenu(FFocusedNode, FFocusedColumn, P);
    if (FStates & tsPopupMenuShown) return;
  }
  if (PopupMenu) ShowPopupMenu(PopupMenu, GlobalPosition);
}

void TBaseGridTree::ShowPopupMenu(QMenu* Menu, QPoint GlobalPosition) { Menu->popup(GlobalPosition); }

void TBaseGridTree::DoBeginDrag(QPoint Start) {
  FLastClickPos = Start;
  BeginDrag(false);
}

void TBaseGridTree::mouseMoveEvent(QMouseEvent* event) {
  const QPoint P = event->position().toPoint();
  if (RouteRowMouseToHeader(event->type(), P, Qt::NoButton, event->modifiers())) return event->accept();
  UpdateHintForMove(P);
  HandleMouseMove(event->modifiers(), P.x(), P.y());
  UpdateCursor(P);
  event->accept();
}

void TBaseGridTree::HandleMouseMove(Qt::KeyboardModifiers Keys, int X, int Y) {
  if (FStates & tsNodeHeightTrackPending) {
    CancelHint();
    StopWheelPanning();
    for (int id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) StopTimer(id);
    ForgetIncrementalSearch();
    DoStateChange(tsNodeHeightTracking, tsEditPending | tsNodeHeightTrackPending | tsIncrementalSearching |
                                            tsOLEDragPending | tsScrolling | tsScrollPending | tsToolkitDragPending);
  }
  if (FStates & tsDrawSelPending) {
    if (CalculateSelectionRect(X, Y)) {
      viewport()->update();
      HandleDrawSelection(X, Y);
    }
    return;
  }
  if (FStates & tsNodeHeightTracking) {
    QPoint trackPoint = FHeightTrackPoint;
    const bool allowed = DoNodeHeightTracking(FHeightTrackNode, FHeightTrackColumn, Keys, trackPoint, QPoint(X, Y));
    if (allowed && FHeightTrackNode) {
      SetNodeHeight(FHeightTrackNode, static_cast<std::uint32_t>(std::max(Y, FHeightTrackPoint.y() + 1) -
                                                                 FHeightTrackPoint.y()));
      viewport()->update();
      return;
    }
  }
  const int threshold = QApplication::startDragDistance();
  if ((FStates & tsWheelPanning) && (FStates & tsWheelScrolling) &&
      (std::abs(X - FLastClickPos.x()) >= threshold || std::abs(Y - FLastClickPos.y()) >= threshold))
    DoStateChange(0, tsWheelScrolling);
  if ((FStates & tsOLEDragPending) &&
      (std::abs(X - FLastClickPos.x()) >= FDragThreshold || std::abs(Y - FLastClickPos.y()) >= FDragThreshold)) {
    RunOleDrag(FLastClickPos);
    DoStateChange(0, tsOLEDragPending);
    return;
  }
  if ((FStates & tsToolkitDragPending) &&
      (std::abs(X - FLastClickPos.x()) >= FDragThreshold || std::abs(Y - FLastClickPos.y()) >= FDragThreshold)) {
    RunToolkitDrag();
    return;
  }
  if (CanAutoScroll()) DoAutoScroll(X, Y);
  if (IsPanning()) AdjustPanningCursor(X, Y);
  if (IsMouseSelecting()) {
    if ((FStates & tsScrolling) || !CalculateSelectionRect(X, Y)) return;
    HandleDrawSelection(X, Y);
    viewport()->update();
    return;
  }
  HandleHotTrack(X, Y);
}

void TBaseGridTree::UpdateCursor(QPoint P) {
  if (IsPanning()) return;
  // The header decides first: the fixed area's edge is a column splitter in the rows too.
  bool headerCursor = false;
  const QCursor header = FHeader->CursorAt(P, headerCursor);
  if (headerCursor) return viewport()->setCursor(header);
  QCursor shown = cursor();
  THitInfo hitInfo;
  GetHitTestInfoAt(P.x(), P.y(), true, hitInfo);
  if (HasMisc(toNodeHeightResize) && (hitInfo.HitPositions & (hiUpperSplitter | hiLowerSplitter))) {
    PGridNode node = (hitInfo.HitPositions & hiUpperSplitter) ? GetPreviousVisible(hitInfo.HitNode, true)
                                                              : hitInfo.HitNode;
    if (CanSplitterResizeNode(P, node, hitInfo.HitColumn)) shown = QCursor(TreeGlobals().VertSplitCursor);
  } else if (Has(toHotTrack) && FCurrentHotNode && HotCursor.shape() != Qt::ArrowCursor) {
    shown = HotCursor;
  }
  DoGetCursor(shown);
  viewport()->setCursor(shown);
}

// ---- Wheel ----------------------------------------------------------------------------

int TBaseGridTree::WheelScrollLines() const { return QApplication::wheelScrollLines(); }

void TBaseGridTree::wheelEvent(QWheelEvent* event) {
  StopWheelPanning();
  event->accept();
  const QPoint angle = event->angleDelta();
  if (DoMouseWheel(event->modifiers(), angle.y() != 0 ? angle.y() : angle.x(), event->globalPosition().toPoint()))
    return;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int lines = WheelScrollLines();
  // A tilted wheel or a touchpad's sideways swipe turns mostly sideways: it scrolls the
  // columns, as Shift with an upright turn does.
  const bool sideways = std::abs(angle.x()) > std::abs(angle.y());
  if (static_cast<int>(FRangeY) > ClientHeight() && !shift && !sideways) {
    const double factor = angle.y() / 120.0;
    const int step = ctrl || lines == WheelPageScroll
                         ? static_cast<int>(factor * ClientHeight())
                         : static_cast<int>(factor * lines * static_cast<int>(FDefaultNodeHeight));
    SetOffsetY(FOffsetY + step);
  } else {
    const double factor = (sideways ? angle.x() : angle.y()) / 120.0;
    const int page = ClientWidth() - FHeader->Columns().GetVisibleFixedWidth();
    int step = ctrl || lines == WheelPageScroll
                   ? static_cast<int>(factor * page)
                   : static_cast<int>(factor * lines * FHeader->Columns().GetScrollWidth());
    if (UseRightToLeftAlignment()) step = -step;
    SetOffsetX(FOffsetX + step);
  }
}

// ---- Hot tracking ---------------------------------------------------------------------

void TBaseGridTree::enterEvent(QEnterEvent* event) {
  DoMouseEnter();
  QAbstractScrollArea::enterEvent(event);
}

// The rows' own leave (HandleMouseLeave) has run by now when the pointer left through them.
void TBaseGridTree::leaveEvent(QEvent* event) {
  DoMouseLeave();
  QAbstractScrollArea::leaveEvent(event);
}

void TBaseGridTree::HandleMouseLeave() {
  DoStateChange(0, tsHint);
  HideHintWindow();
  if (!IsPanning()) {
    StopTimer(ScrollTimer);
    DoStateChange(0, tsScrolling | tsScrollPending);
  }
  if (PGridNode hot = FCurrentHotNode) {
    DoHotChange(hot, nullptr);
    if (Has(toHotTrack) || HasMisc(toCheckSupport)) InvalidateNode(hot);
    FCurrentHotNode = nullptr;
  }
  FHeader->Columns().FDownIndex = NoColumn;
  FHeader->Columns().FHoverIndex = NoColumn;
  FHeader->Columns().FCheckBoxHit = false;
}

void TBaseGridTree::HandleHotTrack(int X, int Y) {
  if (viewport()->cursor().shape() == Qt::BlankCursor) {
    if (FCurrentHotNode) {
      InvalidateNode(FCurrentHotNode);
      FCurrentHotNode = nullptr;
    }
    return;
  }
  PGridNode oldHot = FCurrentHotNode;
  THitInfo hitInfo;
  GetHitTestInfoAt(X, Y, true, hitInfo);
  THitPositions hotPositions = hiOnItemLabel | hiOnItemCheckbox;
  if (FStates & tsUseExplorerTheme) hotPositions |= hiOnItemButtonExact;
  const bool hot = (hitInfo.HitPositions & hotPositions) ||
                   (HasSel(toFullRowSelect) && !(hitInfo.HitPositions & hiNowhere));
  FCurrentHotNode = hot ? hitInfo.HitNode : nullptr;
  bool repaint = false;
  if (FCurrentHotNode != oldHot || hitInfo.HitColumn != FCurrentHotColumn) {
    repaint = Has(toHotTrack) || HasMisc(toCheckSupport) || FCurrentHotNode != oldHot;
    DoHotChange(oldHot, hitInfo.HitNode);
    if (repaint && oldHot) InvalidateNode(oldHot);
    FCurrentHotColumn = hitInfo.HitColumn;
  }
  const bool buttonHit = hitInfo.HitPositions & hiOnItemButtonExact;
  if (hitInfo.HitNode) {
    if (buttonHit != FHotNodeButtonHit || FCurrentHotNode != oldHot || repaint) {
      FHotNodeButtonHit = buttonHit;
      InvalidateNode(hitInfo.HitNode);
    }
  } else {
    FHotNodeButtonHit = false;
  }
}

}  // namespace veltrum::grid
