// Initialisation on first use, re-initialisation and reset, the validation walks,
// moving nodes inside the tree and the order queries.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeError.h"

namespace veltrum::grid {

void TBaseGridTree::InitNode(PGridNode Node) {
  TGridNodeInitStates initStates = Node->Has(vsInitialized) ? ivsReInit : 0;
  const bool alreadyFiltered = Node->Has(vsFiltered);
  Node->States |= vsInitializing | vsInitialized;
  // Whatever raises (the owner's event, or what its initial states set off: check-state
  // changes, expanding, asking for children), the node is no longer initialising.
  try {
    DoInitNode(Node->Parent == FRoot ? nullptr : Node->Parent, Node, initStates);
    ApplyInitialStates(Node, initStates, alreadyFiltered);
  } catch (...) {
    Node->States &= ~vsInitializing;
    throw;
  }
  Node->States &= ~vsInitializing;
}

void TBaseGridTree::ApplyInitialStates(PGridNode Node, TGridNodeInitStates InitStates, bool AlreadyFiltered) {
  InitCheckState(Node);
  if (InitStates & ivsDisabled) Node->States |= vsDisabled;
  if (InitStates & ivsHasChildren) Node->States |= vsHasChildren;
  if (InitStates & ivsSelected) {
    if (!Node->Has(vsSelected)) InternalAddToSelection(Node, true);
  }
  if (InitStates & ivsMultiline) Node->States |= vsMultiline;
  if (InitStates & ivsFiltered) {
    bool wasUnfiltered = !((InitStates & ivsReInit) && AlreadyFiltered);
    bool visibleRow = FullyVisible(Node) && IsEffectivelyVisible(Node);
    Node->States |= vsFiltered;
    if (!Has(toShowFilteredNodes) && wasUnfiltered && !AlreadyFiltered) {
      ChangeTotalHeight(Node, -static_cast<std::int64_t>(Node->NodeHeight), true);
      if (visibleRow) --FVisibleCount;
      if (FUpdateCount == 0) UpdateScrollBars(true);
    }
  }
  bool wantExpanded = InitStates & ivsExpanded;
  if (Node->Has(vsExpanded) != wantExpanded) {
    if (wantExpanded)
      ToggleNode(Node);
    else if (Node->Has(vsHasChildren))
      InitChildren(Node);
  }
}

void TBaseGridTree::InitChildren(PGridNode Node) {
  if (!Node || Node == FRoot || !Node->Has(vsHasChildren)) return;
  std::uint32_t count = Node->ChildCount;
  if (DoInitChildren(Node, count)) {
    SetChildCount(Node, count);
    if (count == 0) Node->States &= ~vsHasChildren;
  }
}

void TBaseGridTree::ReinitNode(PGridNode Node, bool Recursive) {
  if (Node && Node != FRoot) {
    Node->States &= ~(vsChecking | vsCutOrCopy | vsDeleting | vsHeightMeasured);
    if (Node->Has(vsInitialized)) InitNode(Node);
  }
  if (Recursive) ReinitChildren(Node, true);
}

void TBaseGridTree::ReinitChildren(PGridNode Node, bool Recursive) {
  PGridNode top = Node ? Node : FRoot;
  InitChildren(top);
  if (!Recursive) {
    for (PGridNode child = top->FirstChild; child; child = child->NextSibling) ReinitNode(child, false);
    return;
  }
  // Pre-order over the subtree: each node is initialised again, then asked for its
  // children, before its children are visited.
  for (PGridNode run = top->FirstChild; run; run = NextInSubtree(run, top)) {
    run->States &= ~(vsChecking | vsCutOrCopy | vsDeleting | vsHeightMeasured);
    if (run->Has(vsInitialized)) InitNode(run);
    InitChildren(run);
  }
}

void TBaseGridTree::ResetNode(PGridNode Node) {
  CancelEditing();
  if (!Node || Node == FRoot) {
    Clear();
    return;
  }
  DoResetNode(Node);
  DeleteChildren(Node, false);
  Node->States &= ~(vsInitialized | vsChecking | vsCutOrCopy | vsDeleting | vsExpanded | vsHasChildren |
                    vsHeightMeasured);
  InvalidateNode(Node);
}

void TBaseGridTree::ValidateNode(PGridNode Node, bool Recursive) {
  PGridNode top = Node ? Node : FRoot;
  InitIfNeeded(top);
  if (!Recursive) return;
  InitChildrenIfNeeded(top);
  for (PGridNode run = top->FirstChild; run; run = NextInSubtree(run, top)) {
    InitIfNeeded(run);
    InitChildrenIfNeeded(run);
  }
}

void TBaseGridTree::ValidateChildren(PGridNode Node, bool Recursive) {
  PGridNode top = Node ? Node : FRoot;
  InitChildrenIfNeeded(top);
  for (PGridNode child = top->FirstChild; child; child = child->NextSibling) {
    PrefetchAfter(child);
    ValidateNode(child, Recursive);
  }
}

void TBaseGridTree::InitRecursive(PGridNode Node, std::uint32_t Levels, bool pVisibleOnly) {
  PGridNode top = Node ? Node : FRoot;
  InitIfNeeded(top);
  if (Levels == 0 || (pVisibleOnly && !top->Has(vsExpanded))) return;
  // Existing children only, down to Levels below the start node.
  std::uint32_t depth = 1;
  PGridNode run = top->FirstChild;
  while (run) {
    InitIfNeeded(run);
    bool descend = depth < Levels && run->FirstChild && !(pVisibleOnly && !run->Has(vsExpanded));
    if (descend) {
      run = run->FirstChild;
      ++depth;
      continue;
    }
    while (run && run != top && !run->NextSibling) {
      run = run->Parent;
      --depth;
    }
    run = (run && run != top) ? run->NextSibling : nullptr;
  }
}

std::uint32_t TBaseGridTree::TotalCount() {
  SettlePendingCounts();
  ++FUpdateCount;
  try {
    ValidateNode(FRoot, true);
  } catch (...) {
    --FUpdateCount;
    throw;
  }
  --FUpdateCount;
  SettlePendingCounts();  // initialising may have added nodes
  return FRoot->TotalCount - 1;
}

void TBaseGridTree::MoveTo(PGridNode Source, PGridNode Target, TGTNodeAttachMode Mode, bool ChildrenOnly) {
  if (Target && Target != FRoot && TreeOfNode(Target) != this) {
    MoveToOtherTree(Source, Target, Mode, ChildrenOnly);
    return;
  }
  if (!(Source != Target || (ChildrenOnly && (Mode == amInsertBefore || Mode == amInsertAfter)))) return;
  if (Mode == amNoWhere || !Source || Source == FRoot || ReadOnly()) return;
  if (!Target) {
    Target = FRoot;
    Mode = amAddChildFirst;
  }
  if (Target == FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  if (Target != FRoot) {
    if (!Target->Has(vsInitialized))
      InitNode(Target);
    else
      InitChildrenIfNeeded(Target);
  }
  bool allowed = DoNodeMoving(Source, Target == FRoot ? nullptr : Target);
  if (allowed) {
    if (Source != Target && HasAsParent(Target, Source)) RaiseTreeError(SWrongMoveError(), 2001);
    StopCacheValidation(true);
    if (!ChildrenOnly) {
      UnlinkNode(Source, true, true, false);
      LinkNode(Source, Target, Mode);
      DoNodeMoved(Source);
    } else if (Mode == amAddChildFirst) {
      for (PGridNode child = Source->LastChild; child;) {
        PGridNode previous = child->PrevSibling;
        UnlinkNode(child, true, false, false);
        LinkNode(child, Target, Mode);
        DoNodeMoved(child);
        child = previous;
      }
    } else {
      // Inserting after a fixed target reverses the order; keep the run's order by
      // inserting each child after the one moved before it.
      PGridNode anchor = Target;
      for (PGridNode child = Source->FirstChild; child;) {
        PGridNode next = child->NextSibling;
        UnlinkNode(child, true, false, false);
        LinkNode(child, anchor, Mode);
        DoNodeMoved(child);
        if (Mode == amInsertAfter) anchor = child;
        child = next;
      }
    }
    // The unlinks above did not renumber: the source's remaining children are none.
  }
  MarkCacheStale();
  if (allowed && FUpdateCount == 0) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    InvalidateTree();
  }
  StructureChanged(ChildrenOnly ? nullptr : Source, crNodeMoved);
  DebugVerify();
}

void TBaseGridTree::SetNodeParent(PGridNode Node, PGridNode Value) {
  if (Node && Value && Node->Parent != Value) MoveTo(Node, Value, amAddChildLast, false);
}

std::uint32_t TBaseGridTree::AbsoluteIndex(PGridNode Node) {
  SettlePendingCounts();
  std::uint32_t result = 0;
  while (Node && Node != FRoot) {
    InitIfNeeded(Node);
    if (Node->PrevSibling) {
      Node = Node->PrevSibling;
      result += Node->TotalCount;
    } else {
      Node = Node->Parent;
      if (Node != FRoot) ++result;
    }
  }
  return result;
}

int TBaseGridTree::CompareNodeOrder(PGridNode Node1, PGridNode Node2, bool ConsiderChildrenAbove) const {
  if (Node1 == Node2) return 0;
  const bool above = ChildrenAboveOn(ConsiderChildrenAbove);
  if (HasAsParent(Node1, Node2)) return above ? -1 : 1;
  if (HasAsParent(Node2, Node1)) return above ? 1 : -1;
  std::uint32_t level1 = GetNodeLevel(Node1);
  std::uint32_t level2 = GetNodeLevel(Node2);
  while (level1 > level2) {
    Node1 = Node1->Parent;
    --level1;
  }
  while (level2 > level1) {
    Node2 = Node2->Parent;
    --level2;
  }
  while (Node1->Parent != Node2->Parent) {
    Node1 = Node1->Parent;
    Node2 = Node2->Parent;
  }
  return static_cast<int>(Node1->Index - Node2->Index);
}

}  // namespace veltrum::grid
