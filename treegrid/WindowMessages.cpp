// The tree's reactions to focus changes, cancelled modes and the tree-view style item
// queries (plain methods, no window messages behind them on this platform).
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <QFocusEvent>

namespace veltrum::grid {

void TBaseGridTree::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (!(FSelectionCount == 0 && Has(toGhostedIfUnfocused))) InvalidateTree();
  EnsureNodeSelected();
}

void TBaseGridTree::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (FStates & tsHint) CancelHint();
  StopWheelPanning();
  for (int id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) StopTimer(id);
  ForgetIncrementalSearch();
  DoStateChange(0, tsEditPending | tsNodeHeightTracking | tsNodeHeightTrackPending | tsIncrementalSearching |
                       tsLeftButtonDown | tsMiddleButtonDown | tsRightButtonDown | tsOLEDragPending | tsScrolling |
                       tsScrollPending | tsToolkitDragPending);
  if (FSelectionCount > 0 || !Has(toGhostedIfUnfocused))
    InvalidateTree();
  else if (FFocusedNode)
    InvalidateNode(FFocusedNode);
  FHeader->CancelMouseAction();
}

void TBaseGridTree::CancelMode() {
  for (int id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer, ThemeChangedTimer}) StopTimer(id);
  ForgetIncrementalSearch();
  DoStateChange(0, tsClearPending | tsDrawSelPending | tsDrawSelecting | tsEditPending | tsIncrementalSearching |
                       tsOLEDragPending | tsToolkitDragPending);
}

PGridNode TBaseGridTree::GetNextItem(TTreeItemRelation Relation, PGridNode Node) {
  switch (Relation) {
    case tvgnRoot: return GetFirst();
    case tvgnFirstVisible: return GetFirstVisible(nullptr, true);
    case tvgnLastVisible: return GetLastVisible(nullptr, true);
    case tvgnDropHilite: return FDropTargetNode;
    case tvgnCaret: return FFocusedNode;
    default: break;
  }
  if (!Node || Node == FRoot) return nullptr;
  switch (Relation) {
    case tvgnNext: return GetNextSibling(Node);
    case tvgnPrevious: return GetPreviousSibling(Node);
    case tvgnParent: return NodeParent(Node);
    case tvgnChild: return GetFirstChild(Node);
    case tvgnNextVisible: return GetNextVisible(Node, true);
    case tvgnPreviousVisible: return GetPreviousVisible(Node, true);
    default: return nullptr;
  }
}

bool TBaseGridTree::GetItemRect(PGridNode Node, bool TextOnly, QRect& Rect) {
  if (!Node || Node == FRoot || !Node->Has(vsVisible)) return false;
  Rect = GetDisplayRect(Node, NoColumn, TextOnly);
  return true;
}

}  // namespace veltrum::grid
