// The selection store: an array of the selected nodes kept ascending by address, so
// membership is a bisection and a batch is one sort plus one backward merge. Entries
// of a batch are marked by setting the lowest pointer bit (node records are aligned,
// so a live node never has it) and packed away once at the end.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <algorithm>
#include <cstdint>

namespace veltrum::grid {

namespace {

std::uintptr_t Address(PGridNode Node) { return reinterpret_cast<std::uintptr_t>(Node); }
bool IsMarked(PGridNode Node) { return (Address(Node) & 1u) != 0; }
PGridNode Marked(PGridNode Node) { return reinterpret_cast<PGridNode>(Address(Node) + 1); }

}  // namespace

int TBaseGridTree::PackArray(TNodeArray& Array, int Count) {
  int kept = 0;
  for (int i = 0; i < Count; ++i)
    if (!IsMarked(Array[i])) Array[kept++] = Array[i];
  return kept;
}

void TBaseGridTree::PackSelection() {
  FSelectionCount = static_cast<std::uint32_t>(PackArray(FSelection, static_cast<int>(FSelectionCount)));
  FSelection.resize(FSelectionCount);
}

bool TBaseGridTree::FindNodeInSelection(PGridNode P, int& Index, int LowBound, int HighBound) const {
  int low = LowBound >= 0 ? LowBound : 0;
  int high = HighBound >= 0 ? HighBound : static_cast<int>(FSelectionCount) - 1;
  bool found = false;
  while (low <= high) {
    const int middle = (low + high) >> 1;
    if (Address(FSelection[middle]) < Address(P)) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (FSelection[middle] == P) {
        found = true;
        low = middle;
      }
    }
  }
  Index = low;
  return found;
}

bool TBaseGridTree::IsCheckboxSyncedWithSelection(PGridNode Node) const {
  return HasSel(toSyncCheckboxesWithSelection) && HasMisc(toCheckSupport) && CheckImages() != nullptr &&
         Node->CheckType == ctCheckBox;
}

// A single removal unchecks without the check protocol; joining the selection and
// clearing it go through it (SyncCheckState).
void TBaseGridTree::UncheckSynced(PGridNode Node) {
  if (IsCheckboxSyncedWithSelection(Node)) Node->CheckState = csUncheckedNormal;
}

void TBaseGridTree::SyncCheckState(PGridNode Node, TCheckState State) {
  if (IsCheckboxSyncedWithSelection(Node)) SetCheckState(Node, State);
}

int TBaseGridTree::GetNodeLevelForSelectConstraint(PGridNode Node) const {
  if (!Node || Node->Has(vsDisabled)) return -1;
  return static_cast<int>(GetNodeLevel(Node));
}

bool TBaseGridTree::InternalAddToSelection(PGridNode Node, bool ForceInsert) {
  TNodeArray items{Node};
  return InternalAddToSelection(items, 1, ForceInsert);
}

bool TBaseGridTree::InternalAddToSelection(TNodeArray& NewItems, int NewLength, bool ForceInsert) {
  if (NewLength <= 0) return false;
  const int previousCount = static_cast<int>(FSelectionCount);
  if (HasSel(toLevelSelectConstraint) && FLastSelectionLevel < 0)
    FLastSelectionLevel = GetNodeLevelForSelectConstraint(NewItems[0]);
  int added = 0;
  if (ForceInsert) {
    added = NewLength;
  } else {
    if (HasSel(toSiblingSelectConstraint) && !FRangeAnchor) FRangeAnchor = NewItems[0];
    for (int i = 0; i < NewLength; ++i) {
      PGridNode item = NewItems[i];
      const bool refused =
          item->Has(vsSelected | vsDisabled) ||
          (HasSel(toLevelSelectConstraint) && static_cast<int>(GetNodeLevel(item)) != FLastSelectionLevel) ||
          (HasSel(toSiblingSelectConstraint) && FRangeAnchor && item->Parent != FRangeAnchor->Parent);
      if (refused)
        NewItems[i] = Marked(item);
      else
        ++added;
    }
  }
  NewLength = PackArray(NewItems, NewLength);
  if (NewLength == 0) return false;
  std::sort(NewItems.begin(), NewItems.begin() + NewLength,
            [](PGridNode a, PGridNode b) { return Address(a) < Address(b); });
  // A node listed twice (a toggle range that also caches the anchor) joins once.
  NewLength = static_cast<int>(std::unique(NewItems.begin(), NewItems.begin() + NewLength) - NewItems.begin());
  added = NewLength;
  if (static_cast<std::size_t>(previousCount + NewLength) >= FSelection.size())
    FSelection.resize(static_cast<std::size_t>(previousCount + NewLength));
  // Merge from the back: every existing entry moves up at most once.
  int c = previousCount - 1;
  int i = NewLength - 1;
  while (i >= 0) {
    if (c < 0) {
      std::copy(NewItems.begin(), NewItems.begin() + i + 1, FSelection.begin());
      break;
    }
    while (i >= 0 && Address(FSelection[c]) < Address(NewItems[i])) {
      FSelection[c + i + 1] = NewItems[i];
      --i;
    }
    if (i < 0) break;
    int j = 0;
    FindNodeInSelection(NewItems[i], j, 0, c);
    std::copy_backward(FSelection.begin() + j, FSelection.begin() + c + 1, FSelection.begin() + c + 1 + i + 1);
    c = j - 1;
  }
  FSelectionCount += static_cast<std::uint32_t>(added);
  // The store is whole before any handler runs: a check change may select or unselect.
  for (int k = 0; k < added; ++k) NewItems[k]->States |= vsSelected;
  for (int k = 0; k < added; ++k) {
    if (OnAddToSelection) OnAddToSelection(this, NewItems[k]);
    SyncCheckState(NewItems[k], csCheckedNormal);
  }
  return true;
}

void TBaseGridTree::AddToSelection(PGridNode Node, bool NotifySynced) {
  if (FSelectionLocked || !Node || Node == FRoot) return;
  if (!InternalAddToSelection(Node, false)) return;
  UpdateNextNodeToSelect(Node);
  if (FSelectionCount == 1) SetFocusedNode(Node);
  InvalidateNode(Node);
  const bool enterSynch = NotifySynced && !(FStates & tsSynchMode);
  if (enterSynch) DoStateChange(tsSynchMode);
  Change(Node);
  if (enterSynch) DoStateChange(0, tsSynchMode);
}

bool TBaseGridTree::AddToSelection(TNodeArray& NewItems, int NewLength, bool ForceInsert) {
  if (FSelectionLocked) return false;
  PGridNode first = NewLength > 0 ? NewItems[0] : nullptr;
  if (!InternalAddToSelection(NewItems, NewLength, ForceInsert)) return false;
  if (NewLength == 1) {
    InvalidateNode(first);
    Change(first);
  } else {
    viewport()->update();
    Change(nullptr);
  }
  return true;
}

void TBaseGridTree::RemoveFromSelection(PGridNode Node) {
  if (FSelectionLocked || !Node || !Node->Has(vsSelected)) return;
  Node->States &= ~vsSelected;
  UncheckSynced(Node);
  int index = 0;
  if (FindNodeInSelection(Node, index, -1, -1)) {
    FSelection.erase(FSelection.begin() + index);
    if (FSelectionCount > 0) --FSelectionCount;
  }
  FSelection.resize(FSelectionCount);
  if (FSelectionCount == 0) ResetRangeAnchor();
  if (FSelectionCount <= 1) UpdateNextNodeToSelect(Node);
  DoRemoveFromSelection(Node);
  InvalidateNode(Node);
  Change(Node);
}

// The model's removal of a node leaving the tree: with Notify the full removal above,
// without it the entry only goes (no events, no repaint).
void TBaseGridTree::RemoveFromSelection(PGridNode Node, bool Notify) {
  if (!Node->Has(vsSelected)) return;
  if (Notify && !FSelectionLocked) {
    RemoveFromSelection(Node);
    return;
  }
  Node->States &= ~vsSelected;
  int index = 0;
  if (FindNodeInSelection(Node, index, -1, -1)) {
    FSelection.erase(FSelection.begin() + index);
    --FSelectionCount;
  }
  if (FSelectionCount == 0) FSelection.clear();
}

void TBaseGridTree::InternalRemoveFromSelection(PGridNode Node) {
  int index = 0;
  if (!FindNodeInSelection(Node, index, -1, -1)) return;
  Node->States &= ~vsSelected;
  UncheckSynced(Node);
  FSelection[index] = Marked(Node);
  DoRemoveFromSelection(Node);
  AdviseChangeEvent(false, Node, crIgnore);
}

void TBaseGridTree::InternalClearSelection() {
  if (FUpdateCount > 0) PackSelection();
  // Check boxes follow once the store is empty: a check change may select again.
  TNodeArray synced;
  while (FSelectionCount > 0) {
    --FSelectionCount;
    PGridNode node = FSelection[FSelectionCount];
    node->States &= ~vsSelected;
    if (IsCheckboxSyncedWithSelection(node)) synced.push_back(node);
    DoRemoveFromSelection(node);
  }
  ResetRangeAnchor();
  FSelection.clear();
  DoStateChange(0, tsClearPending);
  for (PGridNode node : synced) SetCheckState(node, csUncheckedNormal);
}

void TBaseGridTree::ClearSelection(bool FireChange) {
  if (FSelectionLocked || FSelectionCount == 0 || FDestroying) return;
  if (FUpdateCount == 0 && HandleAllocated() && FVisibleCount > 0) {
    // Repaint only the selected rows on screen.
    std::uint32_t remaining = FSelectionCount;
    int top = 0;
    PGridNode run = GetNodeAt(0, 0, true, top);
    const int clientHeight = ClientHeight();
    while (run && remaining > 0 && top < clientHeight) {
      const int height = static_cast<int>(OwnRowHeight(run));
      if (run->Has(vsSelected)) {
        viewport()->update(QRect(0, top, ClientWidth(), height));
        --remaining;
      }
      top += height;
      run = GetNextVisibleNoInit(run, true);
    }
  }
  InternalClearSelection();
  if (FireChange) Change(nullptr);
}

void TBaseGridTree::RepairFocusedColumn() {
  const TGridTreeColumns& columns = FHeader->Columns();
  const TColumnIndex main = FHeader->MainColumn();
  if ((FFocusedColumn >= 0 && columns.IsValidColumn(FFocusedColumn) &&
       (columns[FFocusedColumn].Options() & coVisible)) ||
      main == NoColumn)
    return;
  const TGTColumnOptions mainOptions = columns[main].Options();
  if ((mainOptions & coVisible) && (mainOptions & coAllowFocus))
    FFocusedColumn = main;
  else
    FFocusedColumn = columns.GetFirstVisibleColumn(true);
}

void TBaseGridTree::SetSelected(PGridNode Node, bool Value) {
  if (FSelectionLocked || !Node || Node == FRoot || Node->Has(vsSelected) == Value) return;
  if (!Value) {
    RemoveFromSelection(Node);
    if (FSelectionCount == 0) ResetRangeAnchor();
  } else {
    if (FSelectionCount > 0) {
      if (!HasSel(toMultiSelect)) ClearSelection();
      if (!FRangeAnchor) FRangeAnchor = Node;
    } else {
      FRangeAnchor = Node;
    }
    AddToSelection(Node, true);
    if (!HasSel(toMultiSelect)) SetFocusedNode(GetFirstSelected());
  }
  RepairFocusedColumn();
}

void TBaseGridTree::ResetRangeAnchor() {
  FRangeAnchor = FFocusedNode;
  FLastSelectionLevel = -1;
}

void TBaseGridTree::UpdateNextNodeToSelect(PGridNode Node) {
  if (!HasSel(toAlwaysSelectNode)) return;
  if (Node->NextSibling)
    FNextNodeToSelect = Node->NextSibling;
  else if (Node->PrevSibling)
    FNextNodeToSelect = Node->PrevSibling;
  else if (Node->Parent != FRoot)
    FNextNodeToSelect = Node->Parent;
  else
    FNextNodeToSelect = nullptr;
}

void TBaseGridTree::EnsureNodeSelected() {
  if (!HasSel(toAlwaysSelectNode) || IsEmpty()) return;
  if (FSelectionCount == 0 && !FSelectionLocked) {
    if (!FNextNodeToSelect) {
      PGridNode run = GetFirstVisible(nullptr, true);
      while (run && run->Has(vsDisabled)) run = GetNextVisible(run, true);
      FNextNodeToSelect = run;
    }
    SetSelected(FNextNodeToSelect, true);
    if (PGridNode first = GetFirstSelected()) ScrollIntoView(first, false, false);
  }
  EnsureNodeFocused();
}

void TBaseGridTree::EnsureNodeFocused() {
  if (FFocusedNode) return;
  if (PGridNode first = GetFirstSelected())
    SetFocusedNode(first);
  else
    SetFocusedNode(GetFirstVisible(nullptr, true));
}

}  // namespace veltrum::grid
