// Selection changes over many nodes: ranges, toggles, select-all, invert, and the
// click rules. Nodes to add are collected in a scratch cache and added in one batch;
// nodes to remove are marked in place and packed once.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

void TBaseGridTree::ClearTempCache() {
  FTempNodeCache.clear();
  FTempNodeCount = 0;
}

void TBaseGridTree::InternalCacheNode(PGridNode Node) {
  if (FTempNodeCount == FTempNodeCache.size()) {
    const std::size_t length = FTempNodeCache.size();
    FTempNodeCache.resize(length < 100 ? 100 : length + length / 10);
  }
  FTempNodeCache[FTempNodeCount++] = Node;
}

void TBaseGridTree::SelectNodes(PGridNode StartNode, PGridNode EndNode, bool AddOnly) {
  if (FSelectionLocked || !EndNode) return;
  ClearTempCache();
  if (!StartNode || (!FullyVisible(StartNode) && !GetPreviousVisibleNoInit(StartNode, true)))
    StartNode = GetFirstVisibleNoInit(nullptr, true);
  if (!StartNode) return;
  const int order = CompareNodeOrder(StartNode, EndNode, true);
  PGridNode anchor = FRangeAnchor;
  if (!AddOnly) InternalClearSelection();
  PGridNode first = order < 0 ? StartNode : EndNode;
  PGridNode last = order < 0 ? EndNode : StartNode;
  for (PGridNode run = first; run; run = GetNextVisible(run, true)) {
    InternalCacheNode(run);
    if (run == last) break;
  }
  AddToSelection(FTempNodeCache, static_cast<int>(FTempNodeCount), false);
  ClearTempCache();
  if (anchor && anchor->Has(vsSelected)) FRangeAnchor = anchor;
}

void TBaseGridTree::ToggleSelection(PGridNode StartNode, PGridNode EndNode) {
  if (FSelectionLocked || !EndNode) return;
  if (!StartNode) StartNode = FRoot->FirstChild;
  else if (!FullyVisible(StartNode)) StartNode = GetPreviousVisible(StartNode, true);
  if (!StartNode) return;
  const int order = CompareNodeOrder(StartNode, EndNode, true);
  if (order == 0) return;
  ClearTempCache();
  PGridNode first = order < 0 ? StartNode : EndNode;
  PGridNode last = order < 0 ? EndNode : StartNode;
  auto toggle = [this](PGridNode node) {
    if (node->Has(vsSelected))
      InternalRemoveFromSelection(node);
    else
      InternalCacheNode(node);
  };
  const bool anchorKnown = FRangeAnchor != nullptr;
  if (!anchorKnown || CompareNodeOrder(first, FRangeAnchor, true) < 0) toggle(first);
  for (PGridNode run = GetNextVisible(first, true); run && run != last; run = GetNextVisible(run, true))
    toggle(run);
  if (!anchorKnown || CompareNodeOrder(last, FRangeAnchor, true) > 0) toggle(last);
  PackSelection();
  if (FRangeAnchor && !FRangeAnchor->Has(vsSelected)) InternalCacheNode(FRangeAnchor);
  if (FTempNodeCount > 0) AddToSelection(FTempNodeCache, static_cast<int>(FTempNodeCount), false);
  ClearTempCache();
}

void TBaseGridTree::UnselectNodes(PGridNode StartNode, PGridNode EndNode) {
  if (FSelectionLocked || !EndNode) return;
  if (!StartNode) {
    StartNode = FRoot->FirstChild;
  } else if (!FullyVisible(StartNode)) {
    PGridNode previous = GetPreviousVisible(StartNode, true);
    StartNode = previous ? previous : FRoot->FirstChild;
  }
  if (!StartNode) return;
  const int order = CompareNodeOrder(StartNode, EndNode, true);
  PGridNode first = order < 0 ? StartNode : EndNode;
  PGridNode last = order < 0 ? EndNode : StartNode;
  for (PGridNode run = first; run; run = GetNextVisible(run, true)) {
    InternalRemoveFromSelection(run);
    if (run == last) break;
  }
  PackSelection();
}

void TBaseGridTree::SelectAll(bool VisibleOnly) {
  if (FSelectionLocked || !HasSel(toMultiSelect)) return;
  ClearTempCache();
  BeginUpdate();
  PGridNode run = VisibleOnly ? GetFirstVisible(nullptr, true) : GetFirst();
  while (run) {
    if (!run->Has(vsSelected)) InternalCacheNode(run);
    run = VisibleOnly ? GetNextVisible(run, true) : GetNext(run);
  }
  if (FTempNodeCount > 0) AddToSelection(FTempNodeCache, static_cast<int>(FTempNodeCount), false);
  ClearTempCache();
  EndUpdate();
  viewport()->update();
}

void TBaseGridTree::InvertSelection(bool VisibleOnly) {
  if (FSelectionLocked || !HasSel(toMultiSelect)) return;
  ClearTempCache();
  for (PGridNode run = FRoot->FirstChild; run;
       run = VisibleOnly ? GetNextVisibleNoInit(run, true) : GetNextNoInit(run)) {
    if (run->Has(vsSelected))
      InternalRemoveFromSelection(run);
    else
      InternalCacheNode(run);
  }
  PackSelection();
  const bool adding = FTempNodeCount > 0;
  if (adding) {
    AddToSelection(FTempNodeCache, static_cast<int>(FTempNodeCount), false);
    ClearTempCache();
  }
  viewport()->update();
  if (!adding) Change(nullptr);
  if (FSelectionCount == 0) FNextNodeToSelect = nullptr;
}

TNodeArray TBaseGridTree::GetSortedSelection(bool Resolve) const {
  TNodeArray result;
  result.reserve(FSelectionCount);
  PGridNode run = FRoot->FirstChild;
  while (run && result.size() < FSelectionCount) {
    if (run->Has(vsSelected)) {
      result.push_back(run);
      if (Resolve) {
        run = NodeAfterSubtree(run);
        continue;
      }
    }
    run = GetNextNoInit(run);
  }
  return result;
}

void TBaseGridTree::HandleClickSelection(PGridNode /*LastFocused*/, PGridNode NewNode,
                                         Qt::KeyboardModifiers Shift, bool DragPending) {
  const bool ctrl = Shift & Qt::ControlModifier;
  const bool shift = Shift & Qt::ShiftModifier;
  if (ctrl && shift) {
    SelectNodes(FRangeAnchor, NewNode, true);
  } else if (ctrl) {
    if (!HasSel(toSiblingSelectConstraint)) FRangeAnchor = NewNode;
    if (DragPending)
      DoStateChange(tsToggleFocusedSelection);
    else if (NewNode->Has(vsSelected))
      RemoveFromSelection(NewNode);
    else
      AddToSelection(NewNode, true);
  } else if (shift) {
    if (!FRangeAnchor) FRangeAnchor = FRoot->FirstChild;
    SelectNodes(FRangeAnchor, NewNode, false);
    viewport()->update();
  } else {
    if (!NewNode->Has(vsSelected)) AddToSelection(NewNode, true);
    FRangeAnchor = NewNode;
  }
}

}  // namespace veltrum::grid
