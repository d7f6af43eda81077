// The focused node and column and their two events.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

namespace veltrum::grid {

void TBaseGridTree::DoFocusNode(PGridNode Node, bool Ask) {
  if (FStates & tsEditing) {
    EndEditNode();
    if (FStates & tsEditing) return;
  }
  if (Node == FRoot) Node = nullptr;
  if (Node != FFocusedNode && (!Ask || DoFocusChanging(FFocusedNode, Node, FFocusedColumn, FFocusedColumn))) {
    if (PGridNode old = FFocusedNode) {
      if (HasAuto(toAutoExpand) && Node && old->Parent == Node->Parent && old->Has(vsExpanded))
        ToggleNode(old);
      else
        InvalidateNode(old);
    }
    FFocusedNode = Node;
  }
  if (FFocusedNode) {
    if (FHeader->UseColumns() && !FHeader->Columns().IsValidColumn(FFocusedColumn))
      FFocusedColumn = FHeader->MainColumn();
    if (HasAuto(toAutoExpand) && !FFocusedNode->Has(vsExpanded)) ToggleNode(FFocusedNode);
    InvalidateNode(FFocusedNode);
    if (FUpdateCount == 0 && !HasAuto(toDisableAutoscrollOnFocus)) {
      const bool buttonDown = FStates & (tsLeftButtonDown | tsMiddleButtonDown | tsRightButtonDown);
      ScrollIntoView(FFocusedNode, HasSel(toCenterScrollIntoView) && !buttonDown, !HasSel(toFullRowSelect));
      // A focus the pointer did not place shows the row's name, however deep the row: a
      // full-row tree scrolls no column into view, and a names column can be far wider
      // than the pane. A click leaves the rows where the pointer found them.
      const bool onNames = HasSel(toFullRowSelect) || !FHeader->UseColumns() || FFocusedColumn == FHeader->MainColumn();
      if (!buttonDown && onNames) ScrollNameIntoView(FFocusedNode);
    }
  }
  if (FSelectionCount == 0) ResetRangeAnchor();
}

void TBaseGridTree::SetFocusedNode(PGridNode Node) {
  PGridNode was = FFocusedNode;
  DoFocusNode(Node, true);
  if (FFocusedNode != was && FFocusedNode == (Node == FRoot ? nullptr : Node))
    DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseGridTree::SetFocusedColumn(TColumnIndex Value) {
  if (FFocusedColumn == Value) return;
  if (!DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, Value)) return;
  CancelEditing();
  InvalidateColumn(FFocusedColumn);
  InvalidateColumn(Value);
  FFocusedColumn = Value;
  if (FFocusedNode && !HasAuto(toDisableAutoscrollOnFocus)) {
    if (ScrollIntoView(FFocusedNode, HasSel(toCenterScrollIntoView), true)) InvalidateNode(FFocusedNode);
  }
  if (FDropTargetNode) InvalidateNode(FDropTargetNode);
  DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseGridTree::SetFocusedNodeAndColumn(PGridNode Node, TColumnIndex Column) {
  if (!FHeader->AllowFocus(Column)) Column = FFocusedColumn;
  const bool changed = Node != FFocusedNode || Column != FFocusedColumn;
  const TColumnIndex oldColumn = FFocusedColumn;
  FFocusedColumn = Column;
  DoFocusNode(Node, true);
  if (FFocusedNode == Node) {
    CancelEditing();
    if (changed) DoFocusChanged(FFocusedNode, FFocusedColumn);
  } else {
    FFocusedColumn = oldColumn;
  }
}

bool TBaseGridTree::DoFocusChanging(PGridNode OldNode, PGridNode NewNode, TColumnIndex OldColumn,
                                    TColumnIndex NewColumn) {
  bool allowed = OldColumn == NewColumn || FHeader->AllowFocus(NewColumn);
  if (OnFocusChanging) OnFocusChanging(this, OldNode, NewNode, OldColumn, NewColumn, allowed);
  return allowed;
}

}  // namespace veltrum::grid
