// Structural operations: linking and unlinking nodes, the count and height
// bookkeeping up the parent chain, adding, inserting, deleting and clearing.
//
// Deleting a subtree frees its nodes bottom-up with a loop over the links (children
// before parents, the last child first), so a deep chain never recurses, and every
// link that pointed at a node is cleared before the node's block goes back.
#include "treegrid/BaseGridTree.h"

#include <cstring>

namespace veltrum::grid {

void TBaseGridTree::AddToTotalCount(PGridNode Parent, std::uint32_t Count) {
  if (!(FStates & tsUpdating)) {
    ChangeTotalCount(Parent, Count, true);
    return;
  }
  if (!Parent->CountPending) {
    Parent->CountPending = 1;
    FPendingCounts.emplace_back(Parent, Parent->TotalCount);
  }
  Parent->TotalCount += Count;
}

void TBaseGridTree::SettlePendingCounts() const {
  // Latest marked first: in a top-down load those are the deepest, so a climb stops at
  // the next marked ancestor, which carries the sum further up in its own turn. A climb
  // passes through nodes settled before it, so any order gives exact counts.
  while (!FPendingCounts.empty()) {
    const auto [node, before] = FPendingCounts.back();
    FPendingCounts.pop_back();
    node->CountPending = 0;
    const std::uint32_t diff = node->TotalCount - before;
    for (PGridNode run = node->Parent; run && diff != 0; run = run->Parent) {
      run->TotalCount += diff;
      if (run->CountPending) break;
    }
  }
}

void TBaseGridTree::ChangeTotalCount(PGridNode Node, std::int64_t Value, bool Relative) {
  SettlePendingCounts();
  std::uint32_t diff = static_cast<std::uint32_t>(Relative ? Value : Value - Node->TotalCount);
  if (diff == 0) return;
  for (PGridNode run = Node; run; run = run->Parent) run->TotalCount += diff;
}

void TBaseGridTree::ChangeTotalHeight(PGridNode Node, std::int64_t Value, bool Relative) {
  StopCacheValidation(true);  // the worker must not read the tree while it changes
  std::uint32_t diff = static_cast<std::uint32_t>(Relative ? Value : Value - Node->TotalHeight);
  if (diff != 0) {
    for (PGridNode run = Node;;) {
      run->TotalHeight += diff;
      if (!run->Has(vsVisible) || run == FRoot || !run->Parent || !run->Parent->Has(vsExpanded)) break;
      run = run->Parent;
    }
  }
  UpdateVerticalRange();
}

std::uint32_t TBaseGridTree::CountVisibleDescendants(PGridNode Node) const {
  // Rows shown below Node: a walk that enters only expanded, visible nodes.
  std::uint32_t count = 0;
  if (!Node->Has(vsExpanded)) return 0;
  PGridNode run = Node->FirstChild;
  while (run) {
    bool enter = run->Has(vsVisible);
    if (enter && !IsEffectivelyFiltered(run)) ++count;
    if (enter && run->Has(vsExpanded) && run->FirstChild) {
      run = run->FirstChild;
      continue;
    }
    while (run && !run->NextSibling) {
      run = run->Parent;
      if (run == Node) run = nullptr;
    }
    if (run) run = run->NextSibling;
  }
  return count;
}

void TBaseGridTree::UpdateAllChildrenHidden(PGridNode Node) {
  if (!Node) return;
  if (Node->ChildCount > 0) {
    bool anyVisible = false;
    for (PGridNode c = Node->FirstChild; c && !anyVisible; c = c->NextSibling) anyVisible = IsEffectivelyVisible(c);
    if (anyVisible)
      Node->States &= ~vsAllChildrenHidden;
    else
      Node->States |= vsAllChildrenHidden;
  } else if (Node->Has(vsHasChildren)) {
    Node->States &= ~vsAllChildrenHidden;
  } else {
    Node->States |= vsAllChildrenHidden;
  }
}

void TBaseGridTree::UpdateAllChildrenHiddenEverywhere() {
  for (PGridNode run = GetFirstNoInit(); run; run = GetNextNoInit(run)) UpdateAllChildrenHidden(run);
}

void TBaseGridTree::LinkNode(PGridNode Node, PGridNode Destination, TGTNodeAttachMode Mode) {
  StopCacheValidation(true);  // the worker must not read the tree while it changes
  PGridNode parent = nullptr;
  auto renumberFrom = [](PGridNode run, std::uint32_t index) {
    for (; run; run = run->NextSibling) run->Index = index++;
  };
  switch (Mode) {
    case amInsertBefore:
      parent = Destination->Parent;
      Node->Parent = parent;
      Node->PrevSibling = Destination->PrevSibling;
      Node->NextSibling = Destination;
      Destination->PrevSibling = Node;
      if (Node->PrevSibling)
        Node->PrevSibling->NextSibling = Node;
      else
        parent->FirstChild = Node;
      renumberFrom(Node, Destination->Index);
      break;
    case amInsertAfter:
      parent = Destination->Parent;
      Node->Parent = parent;
      Node->NextSibling = Destination->NextSibling;
      Node->PrevSibling = Destination;
      Destination->NextSibling = Node;
      if (Node->NextSibling)
        Node->NextSibling->PrevSibling = Node;
      else
        parent->LastChild = Node;
      renumberFrom(Node, Destination->Index + 1);
      break;
    case amAddChildFirst:
      parent = Destination;
      Node->Parent = parent;
      Node->PrevSibling = nullptr;
      Node->NextSibling = parent->FirstChild;
      if (parent->FirstChild)
        parent->FirstChild->PrevSibling = Node;
      else
        parent->LastChild = Node;
      parent->FirstChild = Node;
      renumberFrom(Node, 0);
      break;
    case amAddChildLast:
      parent = Destination;
      Node->Parent = parent;
      Node->NextSibling = nullptr;
      Node->PrevSibling = parent->LastChild;
      if (parent->LastChild) {
        parent->LastChild->NextSibling = Node;
        Node->Index = parent->LastChild->Index + 1;
      } else {
        parent->FirstChild = Node;
        Node->Index = 0;
      }
      parent->LastChild = Node;
      break;
    case amNoWhere:
      break;
  }
  Node->States &= ~(vsChecking | vsCutOrCopy | vsDeleting);
  if (Mode == amNoWhere) return;

  ++parent->ChildCount;
  parent->States |= vsHasChildren;
  AddToTotalCount(parent, Node->TotalCount);
  if (parent->Has(vsExpanded) && Node->Has(vsVisible)) {
    ChangeTotalHeight(parent, Node->TotalHeight, true);
    if (FullyVisible(Node)) FVisibleCount += CountVisibleDescendants(Node) + (IsEffectivelyVisible(Node) ? 1 : 0);
  }
  if (parent != FRoot) {
    if (IsEffectivelyVisible(Node))
      parent->States &= ~vsAllChildrenHidden;
    else if (parent->ChildCount == 1)
      parent->States |= vsAllChildrenHidden;
  }
}

void TBaseGridTree::UnlinkNode(PGridNode Node, bool KeepFocus, bool ReIndex, bool ParentClearing) {
  StopCacheValidation(true);  // the worker must not read the tree while it changes
  if (Node == FFocusedNode && !KeepFocus) {
    FFocusedNode = nullptr;
    DoFocusChanged(nullptr, FFocusedColumn);
  }
  if (Node == FRangeAnchor) {
    FRangeAnchor = FFocusedNode;
    FLastSelectionLevel = -1;
  }
  if (Node->Has(vsDeleting)) return;
  SettlePendingCounts();  // the node's own count must be whole

  PGridNode parent = Node->Parent;
  Node->States &= ~vsChecking;
  bool wasVisible = FullyVisible(Node);
  bool adjustHeight = parent->Has(vsExpanded) && Node->Has(vsVisible);
  std::uint32_t rows = wasVisible ? CountVisibleDescendants(Node) + (IsEffectivelyVisible(Node) ? 1 : 0) : 0;
  --parent->ChildCount;
  if (parent->ChildCount == 0) {
    parent->States &= ~(vsAllChildrenHidden | vsHasChildren);
    if (parent != FRoot) parent->States &= ~vsExpanded;
  }
  ChangeTotalCount(parent, -static_cast<std::int64_t>(Node->TotalCount), true);
  if (adjustHeight) ChangeTotalHeight(parent, -static_cast<std::int64_t>(Node->TotalHeight), true);
  FVisibleCount -= rows;

  if (Node->PrevSibling)
    Node->PrevSibling->NextSibling = Node->NextSibling;
  else
    parent->FirstChild = Node->NextSibling;
  if (Node->NextSibling) {
    Node->NextSibling->PrevSibling = Node->PrevSibling;
    if (ReIndex) {
      std::uint32_t index = Node->Index;
      for (PGridNode run = Node->NextSibling; run; run = run->NextSibling) run->Index = index++;
    }
  } else {
    parent->LastChild = Node->PrevSibling;
  }

  // The parent's hidden-children flag is judged once the node has left the list.
  if (parent != FRoot && !ParentClearing) {
    if (FUpdateCount > 0)
      DoStateChange(tsUpdateHiddenChildrenNeeded);
    else
      UpdateAllChildrenHidden(parent);
  }
}

PGridNode TBaseGridTree::AddChild(PGridNode Parent, void* UserData) {
  if (ReadOnly()) return nullptr;
  return InsertNode(Parent, amAddChildLast, UserData);
}

PGridNode TBaseGridTree::InsertNode(PGridNode Node, TGTNodeAttachMode Mode, void* UserData) {
  if (Mode == amNoWhere) return nullptr;
  CancelEditing();
  if (!Node) Node = FRoot;
  if (Node == FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  PGridNode newNode = MakeNewNode();
  if (Mode == amAddChildFirst || Mode == amAddChildLast) InitIfNeeded(Node);
  LinkNode(newNode, Node, Mode);
  if (UserData) SetNodeData(newNode, UserData);
  if (FUpdateCount > 0) return newNode;

  if (Mode == amInsertBefore || Mode == amInsertAfter) {
    StructureChanged(newNode, crNodeAdded);
    AutoSortChildren(newNode->Parent);
    InvalidateToBottom(newNode);
  } else {
    StructureChanged(Node, crChildAdded);
    AutoSortChildren(Node);
    InvalidateToBottom(Node);
  }
  MarkCacheStale();
  UpdateScrollBars(true);
  DebugVerify();
  return newNode;
}

std::uint32_t TBaseGridTree::ChildCount(PGridNode Node) {
  if (!Node || Node == FRoot) return FRoot->ChildCount;
  InitChildrenIfNeeded(Node);
  return Node->ChildCount;
}

void TBaseGridTree::SetChildCount(PGridNode Node, std::uint32_t NewChildCount) {
  if (ReadOnly()) return;
  if (!Node) Node = FRoot;
  if (NewChildCount == 0) {
    DeleteChildren(Node, false);
    return;
  }
  if (NewChildCount == Node->ChildCount) return;
  StopCacheValidation(true);

  if (NewChildCount > Node->ChildCount) {
    PGridNode firstNew = AppendChildren(Node, NewChildCount - Node->ChildCount);
    // Variable heights are measured once the new children are counted, so the
    // owner's OnInitNode and OnMeasureItem see a consistent tree, and a handler that
    // raises leaves one behind.
    if (HasMisc(toVariableNodeHeight))
      for (PGridNode child = firstNew; child; child = child->NextSibling) NodeHeight(child);
    if (FUpdateCount == 0) AutoSortChildren(Node);
    MarkCacheStale();
  } else {
    while (Node->ChildCount > NewChildCount) InternalDeleteNode(Node->LastChild, true);
  }
  if (FUpdateCount == 0) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    InvalidateTree();
  }
  StructureChanged(Node == FRoot ? nullptr : Node, crChildAdded);
  DebugVerify();
}

PGridNode TBaseGridTree::AppendChildren(PGridNode Node, std::uint32_t Count) {
  if (ReadOnly() || Count == 0) return nullptr;
  if (!Node) Node = FRoot;
  StopCacheValidation(true);
  std::int64_t newHeight = Node->TotalHeight;
  std::uint32_t index = 0;
  if (Node->LastChild)
    index = Node->LastChild->Index + 1;
  else
    Node->States |= vsHasChildren;
  Node->States &= ~(vsAllChildrenHidden | vsHeightMeasured);
  if (Node->Has(vsExpanded) && FullyVisible(Node)) FVisibleCount += Count;
  PGridNode firstNew = nullptr;
  for (std::uint32_t i = 0; i < Count; ++i) {
    PGridNode child = MakeNewNode();
    child->Index = index++;
    child->PrevSibling = Node->LastChild;
    if (Node->LastChild) Node->LastChild->NextSibling = child;
    child->Parent = Node;
    Node->LastChild = child;
    if (!Node->FirstChild) Node->FirstChild = child;
    if (!firstNew) firstNew = child;
    newHeight += child->TotalHeight;
  }
  if (Node->Has(vsExpanded)) ChangeTotalHeight(Node, newHeight, false);
  ChangeTotalCount(Node, Count, true);
  Node->ChildCount += Count;
  MarkCacheStale();
  return firstNew;
}

void TBaseGridTree::DeleteNode(PGridNode Node, bool ReIndex) {
  InternalDeleteNode(Node, ReIndex);
  DebugVerify();
}

void TBaseGridTree::InternalDeleteNode(PGridNode Node, bool ReIndex) {
  if (!Node || Node == FRoot || ReadOnly()) return;
  EndEditOfGoingRows(Node, true);
  PGridNode lastParent = Node->Parent;
  StructureChanged(lastParent == FRoot ? nullptr : lastParent, crChildDeleted);
  if (Node == FNextNodeToSelect) FNextNodeToSelect = nullptr;
  int oldX = -FEffectiveOffsetX;
  int oldY = FOffsetY;
  CancelHint();
  StopCacheValidation(true);
  DeleteChildren(Node, false);
  if (!Node->Has(vsSelected)) {
    InvalidateToBottom(lastParent);
  } else if (FUpdateCount > 0) {
    RemoveFromSelection(Node, false);
  } else {
    bool wasSynch = FStates & tsSynchMode;
    DoStateChange(tsSynchMode);
    RemoveFromSelection(Node, true);
    if (!wasSynch) DoStateChange(0, tsSynchMode);
    InvalidateToBottom(lastParent);
  }
  UnlinkNode(Node, false, ReIndex, false);
  DoFreeNode(Node);
  UpdateAllChildrenHidden(lastParent);
  MarkCacheStale();
  if (FUpdateCount == 0) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    if (oldX != -FEffectiveOffsetX || oldY != FOffsetY) InvalidateTree();
  }
}

void TBaseGridTree::FreeSubtreeBelow(PGridNode Node) {
  // Children before parents, the last child first; a node is freed only after every
  // link to it was cleared.
  PGridNode run = Node->LastChild;
  while (run) {
    while (run->LastChild) run = run->LastChild;
    PGridNode parent = run->Parent;
    PGridNode previous = run->PrevSibling;
    if (previous) {
      previous->NextSibling = nullptr;
      parent->LastChild = previous;
    } else {
      parent->FirstChild = parent->LastChild = nullptr;
    }
    --parent->ChildCount;

    run->States |= vsDeleting;
    if (run->Has(vsSelected)) RemoveFromSelection(run, false);
    if (run == FFocusedNode) {
      FFocusedNode = nullptr;
      DoFocusChanged(nullptr, FFocusedColumn);
    }
    if (run == FRangeAnchor) {
      FRangeAnchor = FFocusedNode;
      FLastSelectionLevel = -1;
    }
    DoFreeNode(run);

    if (previous)
      run = previous;
    else if (parent == Node)
      run = nullptr;
    else
      run = parent;  // its children are gone: it is freed next
  }
}

void TBaseGridTree::DeleteChildren(PGridNode Node, bool ResetHasChildren) {
  if (!Node || Node->ChildCount == 0 || ReadOnly()) {
    if (ResetHasChildren && Node) Node->States &= ~vsHasChildren;
    return;
  }
  EndEditOfGoingRows(Node, false);
  ++FUpdateCount;
  StopCacheValidation(true);
  int oldX = -FEffectiveOffsetX;
  int oldY = FOffsetY;
  bool parentVisible = Node == FRoot || (FullyVisible(Node) && Node->Has(vsExpanded));
  if (parentVisible) FVisibleCount -= CountVisibleDescendants(Node);

  SettlePendingCounts();  // before any marked node is freed
  std::uint32_t removed = Node->TotalCount - 1;
  FreeSubtreeBelow(Node);

  if (ResetHasChildren) Node->States &= ~vsHasChildren;
  if (Node != FRoot) Node->States &= ~vsExpanded;
  Node->ChildCount = 0;
  Node->FirstChild = Node->LastChild = nullptr;
  if (Node == FRoot) {
    FRoot->TotalHeight = FDefaultNodeHeight;
    FRoot->TotalCount = 1;
    UpdateVerticalRange();
  } else {
    // A filtered node's own row is not part of the totals.
    ChangeTotalHeight(Node, OwnRowHeight(Node), false);
    ChangeTotalCount(Node, -static_cast<std::int64_t>(removed), true);
  }
  --FUpdateCount;

  MarkCacheStale();
  if (FUpdateCount == 0) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    if (oldX != -FEffectiveOffsetX || oldY != FOffsetY)
      InvalidateTree();
    else
      InvalidateToBottom(Node);
    if (FStates & tsChangePending) {
      DoChange(FLastChangedNode);
      EnsureNodeSelected();
    }
  }
  StructureChanged(Node, crChildDeleted);
}

void TBaseGridTree::DeleteNodes(const TNodeArray& Nodes) {
  if (Nodes.empty()) return;
  BeginUpdate();
  try {
    for (std::size_t i = Nodes.size() - 1; i > 0; --i)
      DeleteNode(Nodes[i], Nodes[i]->Parent != Nodes[i - 1]->Parent);
    DeleteNode(Nodes[0], true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TBaseGridTree::DeleteSelectedNodes() {
  if (FSelectionCount == 0 || ReadOnly()) return;
  // The selection in tree order, without descendants of selected nodes.
  TNodeArray nodes;
  PGridNode run = GetFirstNoInit();
  while (run) {
    if (run->Has(vsSelected)) {
      nodes.push_back(run);
      run = NodeAfterSubtree(run);
    } else {
      run = GetNextNoInit(run);
    }
  }
  DeleteNodes(nodes);
}

void TBaseGridTree::Clear() {
  if ((FRoot->ChildCount == 0 || ReadOnly()) && !FDestroying) return;
  BeginUpdate();
  try {
    StopCacheValidation(true);
    CancelEditing();
    ReleaseClipboardCutCopy();
    ClearSelection();
    FFocusedNode = nullptr;
    FLastSelected = nullptr;
    FCurrentHotNode = nullptr;
    FDropTargetNode = nullptr;
    FLastChangedNode = nullptr;
    FRangeAnchor = nullptr;
    FLastToolkitDragTarget = nullptr;
    FLastSearchNode = nullptr;
    FSortedOrderHint = {};
    DeleteChildren(FRoot, true);
    FOffsetX = FOffsetY = 0;
    // Every block is back: hand the pool's memory back too.
    if (FPool.LiveCount() == 0) FPool.Reset();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

PGridNode TBaseGridTree::NodeAfterSubtree(PGridNode Node) {
  // The node after Node's subtree in pre-order: a next sibling of Node or of its
  // nearest ancestor that has one; nullptr at the root (whose sibling link is itself).
  for (PGridNode run = Node; run; run = run->Parent) {
    if (run->NextSibling == run) return nullptr;
    if (run->NextSibling) return run->NextSibling;
  }
  return nullptr;
}

PGridNode TBaseGridTree::NextInSubtree(PGridNode Node, PGridNode Top, bool Descend) {
  if (Descend && Node->FirstChild) return Node->FirstChild;
  for (PGridNode run = Node; run && run != Top; run = run->Parent)
    if (run->NextSibling) return run->NextSibling;
  return nullptr;
}

}  // namespace veltrum::grid
