// Node states and visibility: the predicates, the state setters that keep heights,
// the visible-row count and the hidden-children flags right, row heights with
// measuring, expanding and collapsing (the model side of ToggleNode), FullExpand and
// FullCollapse, and the operation bracket owners can cancel.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

bool TBaseGridTree::IsEffectivelyFiltered(PGridNode Node) const {
  return Node && Node->Has(vsFiltered) && !Has(toShowFilteredNodes);
}

bool TBaseGridTree::IsEffectivelyVisible(PGridNode Node) const {
  return Node && Node->Has(vsVisible) && !IsEffectivelyFiltered(Node);
}

bool TBaseGridTree::VisiblePath(PGridNode Node) const {
  if (!Node || Node == FRoot) return true;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if ((run->States & (vsExpanded | vsVisible)) != (vsExpanded | vsVisible)) return false;
  return true;
}

bool TBaseGridTree::FullyVisible(PGridNode Node) const {
  if (!Node) return false;
  return Node->Has(vsVisible) && (Node == FRoot || VisiblePath(Node));
}

bool TBaseGridTree::IsVisible(PGridNode Node) {
  if (!Node) Node = FRoot;
  InitIfNeeded(Node);
  return Node->Has(vsVisible);
}

void TBaseGridTree::SetExpanded(PGridNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  if (Node->Has(vsExpanded) != Value) ToggleNode(Node);
}

void TBaseGridTree::SetVisible(PGridNode Node, bool Value) {
  StopCacheValidation(true);
  // The root always stays visible; nil changes nothing.
  if (!Node || Node == FRoot || Node->Has(vsVisible) == Value) return;
  StopCacheValidation(true);
  PGridNode parent = Node->Parent;
  bool path = VisiblePath(Node);
  if (Value) {
    Node->States |= vsVisible;
    if (parent->Has(vsExpanded)) ChangeTotalHeight(parent, Node->TotalHeight, true);
    if (path) FVisibleCount += CountVisibleDescendants(Node) + (IsEffectivelyVisible(Node) ? 1 : 0);
    if (!IsEffectivelyFiltered(Node)) parent->States &= ~vsAllChildrenHidden;
  } else {
    if (parent->Has(vsExpanded)) ChangeTotalHeight(parent, -static_cast<std::int64_t>(Node->TotalHeight), true);
    if (path) FVisibleCount -= CountVisibleDescendants(Node) + (IsEffectivelyVisible(Node) ? 1 : 0);
    Node->States &= ~vsVisible;
    if (FUpdateCount > 0)
      DoStateChange(tsUpdateHiddenChildrenNeeded);
    else
      UpdateAllChildrenHidden(parent);
  }
  MarkCacheStale();
  if (path && FUpdateCount == 0) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    InvalidateTree();
  }
  DebugVerify();
}

void TBaseGridTree::SetFiltered(PGridNode Node, bool Value) {
  StopCacheValidation(true);
  if (!Node || Node == FRoot) return;
  InitIfNeeded(Node);
  if (Node->Has(vsFiltered) == Value) return;
  StopCacheValidation(true);
  bool countChanged = false;
  const bool hideRow = !Has(toShowFilteredNodes);
  if (Value) {
    Node->States |= vsFiltered;
    if (hideRow) {
      // Only the node's own row leaves the totals; its children stay rows.
      ChangeTotalHeight(Node, -static_cast<std::int64_t>(Node->NodeHeight), true);
      if (FullyVisible(Node)) {
        --FVisibleCount;
        countChanged = true;
      }
      if (Node == FFocusedNode) SetFocusedNode(nullptr);
    }
    if (FUpdateCount > 0)
      DoStateChange(tsUpdateHiddenChildrenNeeded);
    else
      UpdateAllChildrenHidden(Node->Parent);
  } else {
    Node->States &= ~vsFiltered;
    if (hideRow) {
      ChangeTotalHeight(Node, Node->NodeHeight, true);
      if (FullyVisible(Node)) {
        ++FVisibleCount;
        countChanged = true;
      }
    }
    if (Node->Has(vsVisible)) Node->Parent->States &= ~vsAllChildrenHidden;
  }
  MarkCacheStale();
  if (countChanged && FUpdateCount == 0) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    InvalidateTree();
  }
  DebugVerify();
}

void TBaseGridTree::SetDisabled(PGridNode Node, bool Value) {
  if (!Node || Node->Has(vsDisabled) == Value) return;
  Node->States ^= vsDisabled;
  if (FUpdateCount == 0) InvalidateNode(Node);
}

void TBaseGridTree::SetHasChildren(PGridNode Node, bool Value) {
  if (!Node || ReadOnly()) return;
  if (Value) {
    Node->States |= vsHasChildren;
  } else {
    Node->States &= ~vsHasChildren;
    DeleteChildren(Node, false);
  }
}

void TBaseGridTree::SetMultiline(PGridNode Node, bool Value) {
  if (!Node || Node == FRoot || Node->Has(vsMultiline) == Value) return;
  Node->States ^= vsMultiline;
  if (FUpdateCount == 0) InvalidateNode(Node);
}

std::uint32_t TBaseGridTree::NodeHeight(PGridNode Node) {
  if (!Node || Node == FRoot) return 0;
  if (!HasMisc(toVariableNodeHeight) || Node->Has(vsDeleting)) return Node->NodeHeight;
  InitIfNeeded(Node);
  MeasureItemHeight(nullptr, Node);
  return Node->NodeHeight;
}

void TBaseGridTree::MeasureItemHeight(QPainter* Canvas, PGridNode Node) {
  // Measuring reaches only the UI thread here: the position-cache worker that could
  // ask from another thread hands its requests over before it gets here.
  if (Node->Has(vsHeightMeasured)) return;
  Node->States |= vsHeightMeasured;
  if (!HasMisc(toVariableNodeHeight)) return;
  int newHeight = Node->NodeHeight;
  // Outside painting the owner measures on the tree's own canvas, in the tree's font.
  UseCanvas(Canvas, [&](QPainter& canvas) { DoMeasureItem(&canvas, Node, newHeight); });
  SetNodeHeight(Node, static_cast<std::uint32_t>(newHeight < 0 ? 0 : newHeight));
}

void TBaseGridTree::SetNodeHeight(PGridNode Node, std::uint32_t Value) {
  StopCacheValidation(true);
  if (!Node || Node == FRoot) return;
  std::uint16_t value = static_cast<std::uint16_t>(Value);
  if (Node->NodeHeight == value) return;
  std::int64_t difference = static_cast<std::int64_t>(value) - Node->NodeHeight;
  Node->NodeHeight = value;
  if (IsEffectivelyFiltered(Node)) return;
  ChangeTotalHeight(Node, difference, true);
  UpdateEditorBounds();
  MarkCacheStale();
  if ((FStates & (tsValidating | tsPainting | tsSizing)) || !FullyVisible(Node) || FUpdateCount > 0) return;
  RequestCacheValidation();
  InvalidateToBottom(Node);
  UpdateScrollBars(true);
}

void TBaseGridTree::SetVerticalAlignment(PGridNode Node, std::uint8_t Value) {
  if (!Node) return;
  if (Value > 100) Value = 100;
  if (Node->Align == Value) return;
  Node->Align = Value;
  if (FullyVisible(Node) && !IsEffectivelyFiltered(Node)) InvalidateNode(Node);
}

void TBaseGridTree::SetVisiblePath(PGridNode Node, bool Value) {
  if (!Value || !Node || Node == FRoot) return;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if (!run->Has(vsExpanded)) ToggleNode(run);
}

void TBaseGridTree::SetFullyVisible(PGridNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  SetVisible(Node, Value);
  if (!Value) return;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent) {
    if (!run->Has(vsExpanded)) ToggleNode(run);
    if (!run->Has(vsVisible)) SetVisible(run, true);
  }
  ScrollIntoView(Node, false, false);
}

void TBaseGridTree::FullExpand(PGridNode Node) {
  SettlePendingCounts();
  if (FRoot->TotalCount < 2) return;
  DoStateChange(tsExpanding);
  StartOperation(okExpand);
  BeginUpdate();
  try {
    PGridNode stop = nullptr;
    if (!Node || Node == FRoot)
      Node = FRoot->FirstChild;
    else
      stop = NodeAfterSubtree(Node);
    InitIfNeeded(Node);
    while (Node && Node != stop && !OperationCanceled()) {
      if (!Node->Has(vsExpanded)) ToggleNode(Node);
      Node = GetNext(Node, false);
    }
  } catch (...) {
    EndOperation(okExpand);
    EndUpdate();
    DoStateChange(0, tsExpanding);
    throw;
  }
  EndOperation(okExpand);
  EndUpdate();
  DoStateChange(0, tsExpanding);
}

void TBaseGridTree::FullCollapse(PGridNode Node) {
  SettlePendingCounts();
  if (FRoot->TotalCount < 2) return;
  if (Node == FRoot) Node = nullptr;
  DoStateChange(tsCollapsing);
  BeginUpdate();
  try {
    PGridNode run = GetLastVisibleNoInit(Node, true, false);
    while (run && run != Node) {
      if ((run->States & (vsHasChildren | vsExpanded)) == (vsHasChildren | vsExpanded)) ToggleNode(run);
      run = GetPreviousNoInit(run, true);
    }
    if (Node && (Node->States & (vsHasChildren | vsExpanded)) == (vsHasChildren | vsExpanded)) ToggleNode(Node);
  } catch (...) {
    EndUpdate();
    DoStateChange(0, tsCollapsing);
    throw;
  }
  EndUpdate();
  DoStateChange(0, tsCollapsing);
}

void TBaseGridTree::StartOperation(TGTOperationKind Kind) {
  if (FOperationCount++ == 0) FOperationCanceled = false;
  DoStartOperation(Kind);
}

void TBaseGridTree::EndOperation(TGTOperationKind Kind) {
  if (FOperationCount > 0) --FOperationCount;
  DoEndOperation(Kind);
}

void TBaseGridTree::CancelOperation() {
  if (FOperationCount > 0) FOperationCanceled = true;
}

}  // namespace veltrum::grid
