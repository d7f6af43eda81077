// Where each navigation key moves the focus (or the view).
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::grid {

namespace {

bool Only(Qt::KeyboardModifiers Shift, Qt::KeyboardModifiers Wanted) { return Shift == Wanted; }

}  // namespace

bool TBaseGridTree::MoveFocusForKey(TNavigationStep& Step) {
  const Qt::KeyboardModifiers shift = Step.Shift;
  const bool ctrl = shift & Qt::ControlModifier;
  const int dir = UseRightToLeftAlignment() ? -1 : 1;
  switch (Step.Key) {
    case Qt::Key_Backspace:
      if (FStates & tsIncrementalSearching)
        DoStateChange(tsIncrementalSearchPending);
      else if (FFocusedNode && FFocusedNode->Parent != FRoot)
        SetFocusedNode(FFocusedNode->Parent);
      return true;
    case Qt::Key_Tab:
      if (HasSel(toExtendedFocus) && FHeader->UseColumns()) MoveFocusToNeighbourCell(!(shift & Qt::ShiftModifier));
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      MoveFocusByPage(Step.Key == Qt::Key_PageUp, shift);
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      MoveFocusToEnd((Step.Key == Qt::Key_Home) != UseRightToLeftAlignment(), shift);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      MoveFocusSideways(Step, Step.Key == Qt::Key_Left, dir);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool up = Step.Key == Qt::Key_Up;
      if (ctrl) {
        SetOffsetY(FOffsetY + (up ? 1 : -1) * static_cast<int>(FDefaultNodeHeight));
        return true;
      }
      PGridNode target = FFocusedNode ? (up ? GetPreviousVisible(FFocusedNode, true) : GetNextVisible(FFocusedNode, true))
                                      : (up ? GetLastVisible(nullptr, true) : GetFirstVisible(nullptr, true));
      if (!target) {
        if (FFocusedNode) InvalidateNode(FFocusedNode);
        return true;
      }
      if (FStates & tsEditing) {
        EndEditNode();
        if (FStates & tsEditing) return false;
      }
      const int order = Step.LastFocused ? CompareNodeOrder(Step.LastFocused, target, true) : 0;
      if (FFocusedNode && (!Step.Extend || (up ? order < -1 : order > 1))) ClearSelection(false);
      if (FFocusedColumn <= NoColumn) FFocusedColumn = FHeader->MainColumn();
      SetFocusedNode(target);
      return true;
    }
    default:
      return true;
  }
}

void TBaseGridTree::MoveFocusByPage(bool Up, Qt::KeyboardModifiers Shift) {
  const int sign = Up ? 1 : -1;
  if (Only(Shift, Qt::ShiftModifier | Qt::ControlModifier)) {
    SetOffsetX(FOffsetX + sign * ClientWidth());
  } else if (Only(Shift, Qt::ShiftModifier | Qt::AltModifier)) {
    const TGridTreeColumns& columns = FHeader->Columns();
    TColumnIndex column = FFocusedColumn;
    if (!columns.IsValidColumn(column)) {
      column = columns.GetFirstVisibleColumn();
    } else {
      int width = columns.GetVisibleFixedWidth();
      for (;;) {
        const TColumnIndex next =
            Up ? columns.GetPreviousVisibleColumn(column) : columns.GetNextVisibleColumn(column);
        if (next == NoColumn || (columns[next].Options() & coFixed)) break;
        width += columns[column].Width();
        if (width >= ClientWidth()) break;
        column = next;
      }
    }
    if (column != NoColumn) SetFocusedColumn(column);
  } else if (Shift & Qt::ControlModifier) {
    SetOffsetY(FOffsetY + sign * ClientHeight());
  } else if (!FFocusedNode) {
    SetFocusedNode(Up ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true));
  } else {
    PGridNode node = FFocusedNode;
    int height = 0;
    for (;;) {
      PGridNode next = Up ? GetPreviousVisible(node, true) : GetNextVisible(node, true);
      if (!next) break;
      const int stepHeight = static_cast<int>(NodeHeight(Up ? next : node));
      if (height + stepHeight + (Up ? static_cast<int>(NodeHeight(node)) : 0) >= ClientHeight()) break;
      height += stepHeight;
      node = next;
    }
    SetFocusedNode(node);
  }
}

void TBaseGridTree::MoveFocusToEnd(bool Start, Qt::KeyboardModifiers Shift) {
  PGridNode target = Start ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
  const TGridTreeColumns& columns = FHeader->Columns();
  TColumnIndex column = NoColumn;
  if (FHeader->UseColumns()) {
    column = Start ? columns.GetFirstVisibleColumn() : columns.GetLastVisibleColumn();
    while (column != NoColumn && !DoFocusChanging(FFocusedNode, target, FFocusedColumn, column))
      column = Start ? columns.GetNextVisibleColumn(column) : columns.GetPreviousVisibleColumn(column);
    if (column == NoColumn) return;
  }
  if (Only(Shift, Qt::ControlModifier) && !HasMisc(toGridExtensions)) {
    ScrollIntoView(target, HasSel(toCenterScrollIntoView), !HasAuto(toDisableAutoscrollOnFocus));
    const bool toStart = Start && !UseRightToLeftAlignment();
    SetOffsetX(toStart ? 0 : -static_cast<int>(FRangeX));
    return;
  }
  if (!HasMisc(toGridExtensions) || (Shift & Qt::ControlModifier) || HasSel(toFullRowSelect)) SetFocusedNode(target);
  if (HasMisc(toGridExtensions) && !HasSel(toFullRowSelect) && column != NoColumn) {
    // The last cell may belong to a text spanning from the left: focus that text's cell.
    if (!Start)
      while (IsSpannedCell(target, column) && columns.GetPreviousVisibleColumn(column) != NoColumn)
        column = columns.GetPreviousVisibleColumn(column);
    SetFocusedColumn(column);
  }
}

void TBaseGridTree::MoveFocusSideways(TNavigationStep& Step, bool Left, int Dir) {
  const int scrollStep = Dir * FHeader->Columns().GetScrollWidth();
  if (Step.Shift & Qt::ControlModifier) {
    SetOffsetX(FOffsetX + (Left ? scrollStep : -scrollStep));
    return;
  }
  if (HasSel(toExtendedFocus) && HasMisc(toGridExtensions)) {
    const TGridTreeColumns& columns = FHeader->Columns();
    TColumnIndex column = Left ? columns.GetPreviousVisibleColumn(FFocusedColumn, true)
                               : columns.GetNextVisibleColumn(FFocusedColumn, true);
    while (Left && column != NoColumn && IsSpannedCell(FFocusedNode, column))
      column = columns.GetPreviousVisibleColumn(column, true);
    if (column != NoColumn) SetFocusedColumn(column);
    return;
  }
  PGridNode node = FFocusedNode;
  if (!node) {
    SetFocusedNode(GetFirstVisible(nullptr, true));
    return;
  }
  if (Left) {
    if (node->Has(vsExpanded) && node->ChildCount > 0 && Step.Shift == Qt::NoModifier) {
      ToggleNode(node);
    } else if (node->Parent == FRoot) {
      SetOffsetX(FOffsetX + scrollStep);
    } else {
      PGridNode parent = node->Parent;
      if (Step.Extend) {
        if (node != parent->FirstChild)
          Step.RangeToggle = true;
        else if (FRangeAnchor && CompareNodeOrder(parent, FRangeAnchor, true) > 0)
          RemoveFromSelection(node);
      }
      SetFocusedNode(parent);
    }
    return;
  }
  if (!node->Has(vsExpanded) && node->Has(vsHasChildren) && Step.Shift == Qt::NoModifier) {
    ToggleNode(node);
    return;
  }
  PGridNode child = node->Has(vsExpanded) ? GetFirstVisibleChild(node) : nullptr;
  if (!child) {
    SetOffsetX(FOffsetX - scrollStep);
    return;
  }
  if (Step.Extend && FRangeAnchor && CompareNodeOrder(child, FRangeAnchor, true) < 0) RemoveFromSelection(node);
  SetFocusedNode(child);
}

void TBaseGridTree::MoveFocusToNeighbourCell(bool Forward) {
  const TGridTreeColumns& columns = FHeader->Columns();
  PGridNode node = FFocusedNode;
  TColumnIndex column = FFocusedColumn;
  while (node) {
    column = Forward ? columns.GetNextVisibleColumn(column, true) : columns.GetPreviousVisibleColumn(column, true);
    if (column == NoColumn) {
      node = Forward ? GetNextVisible(node, true) : GetPreviousVisible(node, true);
      if (!node) return;  // the end of the tree: nothing moves
      column = Forward ? columns.GetFirstVisibleColumn(true) : columns.GetLastVisibleColumn(true);
    }
    if (column != NoColumn && !IsSpannedCell(node, column) &&
        DoFocusChanging(FFocusedNode, node, FFocusedColumn, column)) {
      SetFocusedNodeAndColumn(node, column);
      return;
    }
  }
}

}  // namespace veltrum::grid
