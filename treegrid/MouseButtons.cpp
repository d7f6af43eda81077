// The button handlers of the tree: every decision rests on one hit test at the
// pointer. A press focuses and selects, toggles buttons, arms node-height tracking, a
// drag or a rubber band; the release completes what the press deferred.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/detail/KeyModifiers.h"

#include <QApplication>

namespace veltrum::grid {

bool TBaseGridTree::CanSplitterResizeNode(QPoint P, PGridNode Node, TColumnIndex Column) {
  bool allowed = HasMisc(toNodeHeightResize) && Node && Node != FRoot && Column >= 0 &&
                 FHeader->Columns().IsValidColumn(Column) && (FHeader->Columns()[Column].Options() & coFixed);
  DoCanSplitterResizeNode(P, Node, Column, allowed);
  return allowed;
}

void TBaseGridTree::HandleMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Keys, QPoint P,
                                     THitInfo& HitInfo) {
  if (FRoot->ChildCount == 0) return;
  if (IsPanning()) {
    StopWheelPanning();
    return;
  }
  if (FStates & tsEditPending) {
    StopTimer(EditTimer);
    DoStateChange(0, tsEditPending);
  }
  FLastHitInfo = HitInfo;
  if (FStates & tsEditing) {
    EndEditNode();
    if (FStates & tsEditing) return;
    GetHitTestInfoAt(P.x(), P.y(), true, HitInfo);
  }
  if (!hasFocus() && CanFocus()) {
    setFocus(Qt::MouseFocusReason);
    GetHitTestInfoAt(P.x(), P.y(), true, HitInfo);
  }
  FHeader->Columns().FClickIndex = HitInfo.HitColumn;

  bool columnChange = false;
  TColumnIndex newColumn = FFocusedColumn;
  if ((HitInfo.HitPositions & hiOnItemLabel) || HasSel(toFullRowSelect) || HasMisc(toGridExtensions)) {
    columnChange = FFocusedColumn != HitInfo.HitColumn;
    newColumn = HasSel(toExtendedFocus) ? HitInfo.HitColumn : FHeader->MainColumn();
  }
  if (!FHeader->AllowFocus(newColumn)) {
    newColumn = FFocusedColumn;
    columnChange = false;
  }
  const bool nodeChange = FFocusedNode != HitInfo.HitNode;
  Qt::KeyboardModifiers shiftState = ShiftAltCtrl(Keys);
  const bool altPressed = shiftState & Qt::AltModifier;
  shiftState &= ~Qt::AltModifier;

  // Node-height tracking takes the left button at a row splitter.
  if (Button == Qt::LeftButton && (HitInfo.HitPositions & hiOnItem) &&
      (HitInfo.HitPositions & (hiUpperSplitter | hiLowerSplitter))) {
    FHeightTrackNode = (HitInfo.HitPositions & hiUpperSplitter) ? GetPreviousVisible(HitInfo.HitNode, true)
                                                                 : HitInfo.HitNode;
    if (CanSplitterResizeNode(P, FHeightTrackNode, HitInfo.HitColumn)) {
      FHeightTrackColumn = HitInfo.HitColumn;
      FHeightTrackPoint = GetDisplayRect(FHeightTrackNode, FHeightTrackColumn, false).topLeft();
      DoStateChange(tsNodeHeightTrackPending);
      return;
    }
  }
  if ((HitInfo.HitPositions & hiOnItemButton) && HitInfo.HitNode && HitInfo.HitNode->Has(vsHasChildren)) {
    ToggleNode(HitInfo.HitNode);
    return;
  }
  if (HitInfo.HitPositions & hiOnItemCheckbox) {
    if (Button == Qt::LeftButton)
      ApplyCheckInput(HitInfo.HitNode, FSelectionCount > 1 && HitInfo.HitNode->Has(vsSelected) &&
                                           !HasSel(toSyncCheckboxesWithSelection));
    return;
  }
  HandleSelectionClick(shiftState, altPressed, P, HitInfo, newColumn, columnChange, nodeChange);
}

void TBaseGridTree::HandleSelectionClick(Qt::KeyboardModifiers ShiftState, bool AltPressed, QPoint P,
                                         THitInfo& HitInfo, TColumnIndex NewColumn, bool ColumnChange,
                                         bool NodeChange) {
  const THitPositions hit = HitInfo.HitPositions;
  PGridNode hitNode = HitInfo.HitNode;
  const bool isLabelHit = !AltPressed && !HasSel(toSimpleDrawSelection) && (hit & (hiOnItemLabel | hiOnNormalIcon));
  const bool isCellHit = !AltPressed && !isLabelHit && hitNode &&
                         !(hit & (hiNowhere | hiOnItemButton | hiOnItemCheckbox)) &&
                         (HasSel(toFullRowSelect) || (HasMisc(toGridExtensions) && HitInfo.HitColumn >= 0));
  const bool isAnyHit = isLabelHit || isCellHit;
  const bool multiSelect = HasSel(toMultiSelect);
  const bool shiftEmpty = ShiftState == Qt::NoModifier;
  const bool nodeSelected = isAnyHit && hitNode->Has(vsSelected);
  bool fullRowDrag = HasMisc(toFullRowDrag);
  if (multiSelect && !HasSel(toDisableDrawSelection))
    fullRowDrag = fullRowDrag && isCellHit && !(hit & hiNowhere) &&
                  (nodeSelected || (hit & (hiOnItemLabel | hiOnNormalIcon)));
  bool autoDrag = (DragMode == dmAutomatic || (FStates & tsToolkitDragging)) && (!isCellHit || fullRowDrag);
  if (hitNode && !autoDrag && DragMode == dmManual)
    autoDrag = DoDragAllowed(hitNode, HitInfo.HitColumn) && (fullRowDrag || isLabelHit);

  if (shiftEmpty || FSelectionCount == 0)
    FLastSelectionLevel = GetNodeLevelForSelectConstraint(hitNode ? hitNode : GetLastVisibleNoInit());
  const bool needChange = FSelectionCount >= 1;
  const bool singleSelect = !autoDrag && (!(FStates & tsRightButtonDown) ||
                                          !HasPopupMenu(hitNode, HitInfo.HitColumn, P));
  if (multiSelect && shiftEmpty && isAnyHit && autoDrag && nodeSelected && !FSelectionLocked)
    DoStateChange(tsClearPending);
  if (!HasSel(toDisableDrawSelection) && !isLabelHit && !fullRowDrag && multiSelect)
    StartDrawSelection(P.x(), P.y(), ShiftState);

  const bool clearOnEmptySpace = multiSelect && !isAnyHit && !fullRowDrag && shiftEmpty;
  const bool clearOnNode = isAnyHit && (!nodeSelected || singleSelect) &&
                           (shiftEmpty || !multiSelect || (FStates & tsRightButtonDown));
  if (!FSelectionLocked && (clearOnEmptySpace || clearOnNode)) {
    if (nodeSelected || (AltPressed && hitNode && HitInfo.HitColumn == FHeader->MainColumn() && !(hit & hiNowhere))) {
      InternalClearSelection();
      InternalAddToSelection(hitNode, true);
      if (needChange) {
        viewport()->update();
        Change(nullptr);
      }
    } else if (HasSel(toAlwaysSelectNode) && (hit & hiNowhere)) {
      if (!(ShiftState & Qt::ControlModifier)) DoStateChange(tsClearOnNewSelection);
    } else {
      ClearSelection(false);
    }
  }
  if (hasFocus() && ((hit & hiOnItemLabel) || (HasMisc(toGridExtensions) && (hit & hiOnItem))) && nodeSelected &&
      !ColumnChange && shiftEmpty && FSelectionCount == 1)
    DoStateChange(tsEditPending);

  const bool focusBranch = HasSel(toDisableDrawSelection) || isLabelHit || fullRowDrag || isCellHit ||
                           (!multiSelect && !(hit & hiNowhere));
  if (!focusBranch) {
    if (needChange) Change(nullptr);
    return;
  }
  FLastClickPos = P;
  if (isAnyHit && DoFocusChanging(FFocusedNode, hitNode, FFocusedColumn, NewColumn)) {
    if (ColumnChange) {
      if (FFocusedNode) InvalidateNode(FFocusedNode); else InvalidateColumn(FFocusedColumn);
      InvalidateNode(hitNode);
      FFocusedColumn = NewColumn;
    }
    PGridNode lastFocused = FFocusedNode;
    if (NodeChange) DoFocusNode(hitNode, false);
    if (multiSelect && !shiftEmpty && !(FStates & tsRightButtonDown)) {
      HandleClickSelection(lastFocused, hitNode, ShiftState, autoDrag);
    } else {
      if (shiftEmpty) FRangeAnchor = hitNode;
      if (!hitNode->Has(vsSelected)) AddToSelection(hitNode, true);
    }
    if (NodeChange || ColumnChange) {
      if (FFocusedNode)
        ScrollIntoView(FFocusedNode, false, !HasAuto(toDisableAutoscrollOnFocus) && !HasSel(toFullRowSelect));
      DoFocusChanged(FFocusedNode, FFocusedColumn);
    }
  }
  if (needChange && FSelectionCount == 0) Change(nullptr);
  if (autoDrag && isAnyHit && (FStates & (tsLeftButtonDown | tsMiddleButtonDown | tsRightButtonDown)))
    DoBeginDrag(P);
}

void TBaseGridTree::HandleMouseUp(Qt::KeyboardModifiers Keys, const THitInfo& HitInfo) {
  if (FStates & tsToolkitDragPending) return;
  if (IsMouseSelecting()) {
    DoStateChange(0, tsToggleFocusedSelection | tsClearOnNewSelection | tsDrawSelPending | tsDrawSelecting);
    viewport()->update();
  }
  if (FStates & tsClearPending) {
    const bool focusedWasSelected = FFocusedNode && FFocusedNode->Has(vsSelected);
    ClearSelection();
    if (focusedWasSelected) AddToSelection(FFocusedNode, false);
  }
  if ((FStates & tsToggleFocusedSelection) && HitInfo.HitNode == FFocusedNode && FFocusedNode) {
    if (!FFocusedNode->Has(vsSelected))
      AddToSelection(FFocusedNode, true);
    else if (!(HasSel(toAlwaysSelectNode) && FSelectionCount == 1))
      RemoveFromSelection(FFocusedNode);
  }
  DoStateChange(0, tsToggleFocusedSelection | tsClearPending | tsDrawSelPending | tsOLEDragPending |
                       tsOLEDragging | tsScrollPending | tsScrolling);
  StopTimer(ScrollTimer);
  const TColumnIndex clickIndex = FHeader->Columns().ClickIndex();
  if (clickIndex >= 0 && clickIndex == HitInfo.HitColumn) DoColumnClick(HitInfo.HitColumn, ShiftAltCtrl(Keys));
  if (FLastHitInfo.HitNode) {
    DoNodeClick(FLastHitInfo);
    if (FLastHitInfo.HitNode) {
      InvalidateNode(FLastHitInfo.HitNode);
      FLastHitInfo.HitNode = nullptr;
    }
  }
  if (FStates & tsEditPending) {
    if (FFocusedNode == HitInfo.HitNode && (HitInfo.HitPositions & hiOnItem) && HasMisc(toEditOnClick) &&
        FFocusedColumn == HitInfo.HitColumn && CanEdit(FFocusedNode, HitInfo.HitColumn)) {
      FEditColumn = FFocusedColumn;
      StartTimer(EditTimer, static_cast<int>(EditDelay));
    } else {
      DoStateChange(0, tsEditPending);
    }
  }
}

void TBaseGridTree::HandleMouseDblClick(Qt::KeyboardModifiers Keys, QPoint P, const THitInfo& HitInfo) {
  bool editAfter = HasMisc(toEditOnDblClick) && !(FStates & tsEditing);
  if (FStates & tsEditPending) {
    StopTimer(EditTimer);
    DoStateChange(0, tsEditPending);
  }
  // A running edit ends with its text kept; one that will not end stops the double-click.
  if ((FStates & tsEditing) && !DoEndEdit()) return;
  if (HitInfo.HitColumn == FHeader->Columns().ClickIndex()) DoColumnDblClick(HitInfo.HitColumn, ShiftAltCtrl(Keys));
  if (HitInfo.HitNode) DoNodeDblClick(HitInfo);
  const THitPositions hit = HitInfo.HitPositions;
  PGridNode splitNode = nullptr;
  if ((hit & hiOnItem) && HitInfo.HitColumn >= 0 && FHeader->Columns().IsValidColumn(HitInfo.HitColumn) &&
      (FHeader->Columns()[HitInfo.HitColumn].Options() & coFixed)) {
    if (hit & hiUpperSplitter)
      splitNode = GetPreviousVisible(HitInfo.HitNode, true);
    else if (hit & hiLowerSplitter)
      splitNode = HitInfo.HitNode;
  }
  if (splitNode && splitNode != FRoot && HasMisc(toNodeHeightDblClickResize)) {
    editAfter = false;
    if (DoNodeHeightDblClickResize(splitNode, HitInfo.HitColumn, ShiftAltCtrl(Keys), P)) {
      SetNodeHeight(splitNode, FDefaultNodeHeight);
      viewport()->update();
    }
  } else if (hit & hiOnItemCheckbox) {
    editAfter = false;
    if (FStates & tsLeftDblClick) ApplyCheckInput(HitInfo.HitNode, true);
  } else if (hit & hiOnItemButton) {
    editAfter = false;
    ToggleNode(HitInfo.HitNode);
  } else if (HasMisc(toToggleOnDblClick) &&
             ((hit & (hiOnItemButton | hiOnItemLabel | hiOnNormalIcon | hiOnStateIcon)) ||
              (HasSel(toFullRowSelect) && HitInfo.HitNode))) {
    editAfter = false;
    ToggleNode(HitInfo.HitNode);
  }
  if (editAfter && FFocusedNode && FFocusedNode == HitInfo.HitNode && FFocusedColumn == HitInfo.HitColumn &&
      CanEdit(FFocusedNode, FFocusedColumn)) {
    DoStateChange(tsEditPending);
    FEditColumn = FFocusedColumn;
    StartTimer(EditTimer, 0);
  }
}

// ---- Context menu ---------------------------------------------------------------------

bool TBaseGridTree::HasPopupMenu(PGridNode Node, TColumnIndex Column, QPoint Position) {
  return PopupMenu || DoGetPopupMenu(Node, Column, Position);
}

void TBaseGridTree::DoPopupMenu(PGridNode Node, TColumnIndex Column, QPoint Position) {
  QMenu* menu = DoGetPopupMenu(Node, Column, Position);
  if (!menu) return;
  DoStateChange(tsPopupMenuShown);
  StopTimer(EditTimer);
  ShowPopupMenu(menu, viewport()->mapToGlobal(Position));
}

}  // namespace veltrum::grid
