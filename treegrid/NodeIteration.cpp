// The iteration family: first/next/previous/last over all nodes, levels, leaves,
// initialised, selected, cut/copied and visible nodes, in pre-order or (with
// toChildrenAbove) children-above order, with or without initialising on the way.
// Every walk is a loop over the node links.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

// ---- All nodes ---------------------------------------------------------------------------

PGridNode TBaseGridTree::GetFirst(bool ConsiderChildrenAbove) {
  PGridNode result = FRoot->FirstChild;
  if (!result) return nullptr;
  if (ChildrenAboveOn(ConsiderChildrenAbove)) {
    for (;;) {
      InitIfNeeded(result);
      InitChildrenIfNeeded(result);
      if (!result->FirstChild) break;
      result = result->FirstChild;
    }
    return result;
  }
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetFirstNoInit(bool ConsiderChildrenAbove) const {
  PGridNode result = FRoot->FirstChild;
  if (result && ChildrenAboveOn(ConsiderChildrenAbove))
    while (result->FirstChild) result = result->FirstChild;
  return result;
}

PGridNode TBaseGridTree::GetNext(PGridNode Node, bool ConsiderChildrenAbove) {
  if (!Node || Node == FRoot) return nullptr;
  PrefetchAfter(Node);
  PGridNode result;
  if (ChildrenAboveOn(ConsiderChildrenAbove)) {
    result = Node->NextSibling;
    if (result) {
      for (;;) {
        InitChildrenIfNeeded(result);
        if (!result->FirstChild) break;
        result = result->FirstChild;
      }
    } else {
      result = Node->Parent == FRoot ? nullptr : Node->Parent;
    }
  } else {
    InitChildrenIfNeeded(Node);
    result = Node->FirstChild ? Node->FirstChild : NodeAfterSubtree(Node);
  }
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetNextNoInit(PGridNode Node, bool ConsiderChildrenAbove) const {
  if (!Node || Node == FRoot) return nullptr;
  PrefetchAfter(Node);
  if (ChildrenAboveOn(ConsiderChildrenAbove)) {
    PGridNode result = Node->NextSibling;
    if (!result) return Node->Parent == FRoot ? nullptr : Node->Parent;
    while (result->FirstChild) result = result->FirstChild;
    return result;
  }
  return Node->FirstChild ? Node->FirstChild : NodeAfterSubtree(Node);
}

PGridNode TBaseGridTree::GetPrevious(PGridNode Node, bool ConsiderChildrenAbove) {
  if (!Node || Node == FRoot) return nullptr;
  PGridNode result = nullptr;
  if (ChildrenAboveOn(ConsiderChildrenAbove)) {
    InitChildrenIfNeeded(Node);
    if (Node->LastChild) {
      result = Node->LastChild;
    } else {
      for (PGridNode run = Node; run != FRoot; run = run->Parent)
        if (run->PrevSibling) {
          result = run->PrevSibling;
          break;
        }
    }
  } else if (Node->PrevSibling) {
    result = GetLast(Node->PrevSibling, false);
    if (!result) result = Node->PrevSibling;
  } else {
    result = Node->Parent == FRoot ? nullptr : Node->Parent;
  }
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetPreviousNoInit(PGridNode Node, bool ConsiderChildrenAbove) const {
  if (!Node || Node == FRoot) return nullptr;
  if (ChildrenAboveOn(ConsiderChildrenAbove)) {
    if (Node->LastChild) return Node->LastChild;
    for (PGridNode run = Node; run != FRoot; run = run->Parent)
      if (run->PrevSibling) return run->PrevSibling;
    return nullptr;
  }
  if (Node->PrevSibling) {
    PGridNode result = GetLastNoInit(Node->PrevSibling, false);
    return result ? result : Node->PrevSibling;
  }
  return Node->Parent == FRoot ? nullptr : Node->Parent;
}

PGridNode TBaseGridTree::GetLast(PGridNode Node, bool ConsiderChildrenAbove) {
  PGridNode result = GetLastChild(Node ? Node : FRoot);
  if (!ChildrenAboveOn(ConsiderChildrenAbove)) {
    while (result) {
      PGridNode next = GetLastChild(result);
      if (!next) break;
      result = next;
    }
  }
  return result;
}

PGridNode TBaseGridTree::GetLastNoInit(PGridNode Node, bool ConsiderChildrenAbove) const {
  PGridNode result = GetLastChildNoInit(Node ? Node : FRoot);
  if (!ChildrenAboveOn(ConsiderChildrenAbove)) {
    while (result) {
      PGridNode next = GetLastChildNoInit(result);
      if (!next) break;
      result = next;
    }
  }
  return result;
}

PGridNode TBaseGridTree::GetFirstChild(PGridNode Node) {
  if (!Node || Node == FRoot) {
    PGridNode result = FRoot->FirstChild;
    InitIfNeeded(result);
    return result;
  }
  InitIfNeeded(Node);
  InitChildrenIfNeeded(Node);
  PGridNode result = Node->FirstChild;
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetLastChild(PGridNode Node) {
  if (!Node || Node == FRoot) {
    PGridNode result = FRoot->LastChild;
    InitIfNeeded(result);
    return result;
  }
  InitIfNeeded(Node);
  InitChildrenIfNeeded(Node);
  PGridNode result = Node->LastChild;
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetFirstChildNoInit(PGridNode Node) const {
  if (!Node) Node = FRoot;
  return Node->Has(vsHasChildren) ? Node->FirstChild : nullptr;
}

PGridNode TBaseGridTree::GetLastChildNoInit(PGridNode Node) const {
  if (!Node) Node = FRoot;
  return Node->Has(vsHasChildren) ? Node->LastChild : nullptr;
}

PGridNode TBaseGridTree::GetNextSibling(PGridNode Node) {
  PGridNode result = Node ? Node->NextSibling : nullptr;
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetPreviousSibling(PGridNode Node) {
  PGridNode result = Node ? Node->PrevSibling : nullptr;
  InitIfNeeded(result);
  return result;
}

// ---- Nodes with a state -------------------------------------------------------------------

// The walks over the nodes with a state start after Node, or, for nil and the root, at
// the beginning (at the end going back), and follow the links only.
PGridNode TBaseGridTree::NextNoInitFrom(PGridNode Node, bool ConsiderChildrenAbove) const {
  return Node && Node != FRoot ? GetNextNoInit(Node, ConsiderChildrenAbove) : GetFirstNoInit(ConsiderChildrenAbove);
}

PGridNode TBaseGridTree::PreviousNoInitFrom(PGridNode Node, bool ConsiderChildrenAbove) const {
  return Node && Node != FRoot ? GetPreviousNoInit(Node, ConsiderChildrenAbove)
                               : GetLastNoInit(nullptr, ConsiderChildrenAbove);
}

PGridNode TBaseGridTree::GetFirstInitialized(bool ConsiderChildrenAbove) const {
  return GetNextInitialized(nullptr, ConsiderChildrenAbove);
}

PGridNode TBaseGridTree::GetNextInitialized(PGridNode Node, bool ConsiderChildrenAbove) const {
  PGridNode result = NextNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && !result->Has(vsInitialized)) result = GetNextNoInit(result, ConsiderChildrenAbove);
  return result;
}

PGridNode TBaseGridTree::GetPreviousInitialized(PGridNode Node, bool ConsiderChildrenAbove) const {
  PGridNode result = PreviousNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && !result->Has(vsInitialized)) result = GetPreviousNoInit(result, ConsiderChildrenAbove);
  return result;
}

PGridNode TBaseGridTree::GetLastInitialized(PGridNode Node, bool ConsiderChildrenAbove) const {
  PGridNode result = GetLastNoInit(Node, ConsiderChildrenAbove);
  if (result && !result->Has(vsInitialized)) result = GetPreviousInitialized(result, ConsiderChildrenAbove);
  return result;
}

PGridNode TBaseGridTree::GetFirstSelected(bool ConsiderChildrenAbove) {
  return GetNextSelected(nullptr, ConsiderChildrenAbove);
}

PGridNode TBaseGridTree::GetNextSelected(PGridNode Node, bool ConsiderChildrenAbove) {
  if (FSelectionCount == 0) return nullptr;
  PGridNode result = NextNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && !result->Has(vsSelected)) result = GetNextNoInit(result, ConsiderChildrenAbove);
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetPreviousSelected(PGridNode Node, bool ConsiderChildrenAbove) {
  if (FSelectionCount == 0) return nullptr;
  PGridNode result = PreviousNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && !result->Has(vsSelected)) result = GetPreviousNoInit(result, ConsiderChildrenAbove);
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetFirstCutCopy(bool ConsiderChildrenAbove) {
  return GetNextCutCopy(nullptr, ConsiderChildrenAbove);
}

PGridNode TBaseGridTree::GetNextCutCopy(PGridNode Node, bool ConsiderChildrenAbove) {
  if (!(FStates & (tsCutPending | tsCopyPending))) return nullptr;
  PGridNode result = NextNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && !result->Has(vsCutOrCopy)) result = GetNextNoInit(result, ConsiderChildrenAbove);
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetPreviousCutCopy(PGridNode Node, bool ConsiderChildrenAbove) {
  if (!(FStates & (tsCutPending | tsCopyPending))) return nullptr;
  PGridNode result = PreviousNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && !result->Has(vsCutOrCopy)) result = GetPreviousNoInit(result, ConsiderChildrenAbove);
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetFirstLeaf() { return GetNextLeaf(nullptr); }

PGridNode TBaseGridTree::GetNextLeaf(PGridNode Node) {
  PGridNode result = Node ? GetNext(Node) : GetFirstChild(FRoot);
  while (result && result->Has(vsHasChildren)) result = GetNext(result);
  return result;
}

PGridNode TBaseGridTree::GetPreviousLeaf(PGridNode Node) {
  PGridNode result = Node ? GetPrevious(Node) : GetLast(nullptr, false);
  while (result && result->Has(vsHasChildren)) result = GetPrevious(result);
  return result;
}

// ---- Levels -----------------------------------------------------------------------------------

PGridNode TBaseGridTree::GetFirstLevel(std::uint32_t NodeLevel) {
  PGridNode result = GetFirstNoInit(true);
  while (result && GetNodeLevel(result) != NodeLevel) result = GetNextNoInit(result, true);
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetNextLevel(PGridNode Node, std::uint32_t NodeLevel) {
  if (!Node || Node == FRoot) return nullptr;
  PGridNode run = Node;
  std::uint32_t level = GetNodeLevel(run);
  for (;;) {
    if (level < NodeLevel) {
      PGridNode next = GetNext(run, false);
      if (!next) return nullptr;
      // GetNext moves to a child (one level down) or to a sibling of run or an ancestor.
      level = next->Parent == run ? level + 1 : GetNodeLevel(next);
      run = next;
      if (level == NodeLevel) break;
    } else if (level == NodeLevel) {
      if (run->NextSibling) {
        run = run->NextSibling;
        break;
      }
      PGridNode climb = run->Parent;
      while (climb != FRoot && !climb->NextSibling) climb = climb->Parent;
      if (climb == FRoot) return nullptr;
      run = climb->NextSibling;
      level = GetNodeLevel(run);
      if (level == NodeLevel) break;
    } else {
      run = run->Parent;
      --level;
    }
  }
  InitIfNeeded(run);
  return run;
}

PGridNode TBaseGridTree::GetPreviousLevel(PGridNode Node, std::uint32_t NodeLevel) {
  if (!Node || Node == FRoot) return nullptr;
  PGridNode run = Node;
  std::uint32_t level = GetNodeLevel(run);
  for (;;) {
    if (level < NodeLevel) {
      if (run->PrevSibling) {
        PGridNode cur = run->PrevSibling;
        std::uint32_t curLevel = level;
        while (curLevel < NodeLevel) {
          PGridNode child = GetLastChild(cur);
          if (!child) break;
          cur = child;
          ++curLevel;
        }
        if (curLevel == NodeLevel) {
          run = cur;
          break;
        }
        if (cur->PrevSibling) {
          run = cur;
          level = curLevel;
        } else {
          if (cur->Parent == FRoot) return nullptr;
          run = cur->Parent;
          level = curLevel - 1;
        }
      } else {
        if (run->Parent == FRoot) return nullptr;
        run = run->Parent;
        --level;
      }
    } else if (level == NodeLevel) {
      if (run->PrevSibling) {
        run = run->PrevSibling;
        break;
      }
      if (run->Parent == FRoot) return nullptr;
      run = run->Parent;
      --level;
    } else {
      run = run->Parent;
      --level;
    }
  }
  InitIfNeeded(run);
  return run;
}

// ---- Visible rows ----------------------------------------------------------------------------------
//
// Display order is pre-order (children-above: post-order) over the displayed nodes: a
// node is displayed when it has vsVisible and every ancestor below the root is
// expanded and visible. The rows are the displayed nodes that are not effectively
// filtered. Starting from a node that is not displayed, the walks continue from its
// place in the tree, so the next row of a hidden node is the first row after it.

PGridNode TBaseGridTree::SiblingVisible(PGridNode Node, bool Forward, bool DoInit) {
  PGridNode run = Forward ? Node->NextSibling : Node->PrevSibling;
  while (run) {
    InitMaybe(run, DoInit);
    if (run->Has(vsVisible)) return run;
    run = Forward ? run->NextSibling : run->PrevSibling;
  }
  return nullptr;
}

PGridNode TBaseGridTree::FirstVisibleChildOf(PGridNode Node, bool DoInit) {
  InitChildrenMaybe(Node, DoInit);
  PGridNode run = Node->FirstChild;
  if (!run) return nullptr;
  InitMaybe(run, DoInit);
  return run->Has(vsVisible) ? run : SiblingVisible(run, true, DoInit);
}

PGridNode TBaseGridTree::LastVisibleChildOf(PGridNode Node, bool DoInit) {
  InitChildrenMaybe(Node, DoInit);
  PGridNode run = Node->LastChild;
  if (!run) return nullptr;
  InitMaybe(run, DoInit);
  return run->Has(vsVisible) ? run : SiblingVisible(run, false, DoInit);
}

namespace {
// The ancestor-or-self of Node whose parent is Top.
PGridNode ChildOnPath(PGridNode Node, PGridNode Top) {
  while (Node->Parent != Top) Node = Node->Parent;
  return Node;
}
}  // namespace

// From a node that is not shown (hidden itself, or below a collapsed or hidden
// ancestor) the next row is the first shown row after the node's place in display
// order, and the previous row the last one before it. Going on from the first or last
// child of its nearest shown ancestor instead would step back before the node (next) or
// jump past it (previous), and a walk from a focused node that was just hidden would
// move the wrong way.
PGridNode TBaseGridTree::VisibleStepImpl(PGridNode Node, bool Forward, bool ConsiderChildrenAbove, bool DoInit) {
  if (!Node || Node == FRoot) return nullptr;
  // Whether this walk meets a parent after its children: forward with the children shown
  // above their parent, backward with them below. Otherwise it meets the parent first.
  // The two directions mirror each other, children and siblings taken from the other end.
  const bool parentLast = ChildrenAboveOn(ConsiderChildrenAbove) == Forward;
  const auto endChildOf = [&](PGridNode node) {
    return Forward ? FirstVisibleChildOf(node, DoInit) : LastVisibleChildOf(node, DoInit);
  };
  PGridNode run = Node;
  bool descend = true;
  if (!FullyVisible(run)) {
    PGridNode parent = GetVisibleParent(run, true);
    if (parent != FRoot && !parent->Has(vsExpanded)) {
      if (parentLast) {
        // Met after its hidden subtree, a collapsed parent is the next row.
        run = parent;
        InitMaybe(run, DoInit);
        if (!IsEffectivelyFiltered(run)) return run;
        descend = true;
        goto step;
      }
      run = parent;
    } else {
      run = ChildOnPath(run, parent);
    }
    descend = false;
  }
step:
  for (;;) {
    PGridNode result = nullptr;
    if (parentLast) {
      PGridNode sibling = SiblingVisible(run, Forward, DoInit);
      if (sibling) {
        result = sibling;
        while (result->Has(vsExpanded)) {
          PGridNode child = endChildOf(result);
          if (!child) break;
          result = child;
        }
      } else {
        result = run->Parent == FRoot ? nullptr : run->Parent;
      }
    } else {
      if (descend && run->Has(vsExpanded)) result = endChildOf(run);
      if (!result) {
        for (PGridNode climb = run; climb != FRoot; climb = climb->Parent) {
          result = SiblingVisible(climb, Forward, DoInit);
          if (result) break;
        }
      }
    }
    if (!result) return nullptr;
    InitMaybe(result, DoInit);
    if (!IsEffectivelyFiltered(result)) return result;
    run = result;
    descend = true;
  }
}

PGridNode TBaseGridTree::FirstVisibleImpl(PGridNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered,
                                          bool DoInit) {
  PGridNode start = Node ? Node : FRoot;
  if (!start->Has(vsHasChildren)) return nullptr;
  PGridNode result = FirstVisibleChildOf(start, DoInit);
  if (ChildrenAboveOn(ConsiderChildrenAbove)) {
    if (!result) return start == FRoot ? nullptr : start;
    while (result->Has(vsExpanded)) {
      PGridNode child = FirstVisibleChildOf(result, DoInit);
      if (!child) break;
      result = child;
    }
  } else if (!result) {
    // No shown child: the walk goes on after the start node.
    if (start == FRoot || !start->FirstChild) return nullptr;
    for (PGridNode climb = start; climb != FRoot && !result; climb = climb->Parent)
      result = SiblingVisible(climb, true, DoInit);
    if (!result) return nullptr;
  }
  InitMaybe(result, DoInit);
  if (!IncludeFiltered && IsEffectivelyFiltered(result)) result = VisibleStepImpl(result, true, true, DoInit);
  return result;
}

PGridNode TBaseGridTree::LastVisibleImpl(PGridNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered,
                                         bool DoInit) {
  PGridNode start = Node ? Node : FRoot;
  if (start != FRoot && !(FullyVisible(start) && start->Has(vsExpanded))) return nullptr;
  PGridNode result = LastVisibleChildOf(start, DoInit);
  if (!result) return nullptr;
  if (!ChildrenAboveOn(ConsiderChildrenAbove)) {
    while (result->Has(vsExpanded)) {
      PGridNode child = LastVisibleChildOf(result, DoInit);
      if (!child) break;
      result = child;
    }
  }
  InitMaybe(result, DoInit);
  if (!IncludeFiltered && IsEffectivelyFiltered(result)) {
    // Step back to the last row that is still inside the start node's subtree.
    result = VisibleStepImpl(result, false, ConsiderChildrenAbove, DoInit);
    if (result && (result == start || !HasAsParent(result, start))) result = nullptr;
  }
  return result;
}

PGridNode TBaseGridTree::GetFirstVisible(PGridNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  return FirstVisibleImpl(Node, ConsiderChildrenAbove, IncludeFiltered, true);
}

PGridNode TBaseGridTree::GetFirstVisibleNoInit(PGridNode Node, bool ConsiderChildrenAbove,
                                               bool IncludeFiltered) const {
  return const_cast<TBaseGridTree*>(this)->FirstVisibleImpl(Node, ConsiderChildrenAbove, IncludeFiltered, false);
}

PGridNode TBaseGridTree::GetNextVisible(PGridNode Node, bool ConsiderChildrenAbove) {
  return VisibleStepImpl(Node, true, ConsiderChildrenAbove, true);
}

PGridNode TBaseGridTree::GetNextVisibleNoInit(PGridNode Node, bool ConsiderChildrenAbove) const {
  return const_cast<TBaseGridTree*>(this)->VisibleStepImpl(Node, true, ConsiderChildrenAbove, false);
}

PGridNode TBaseGridTree::GetPreviousVisible(PGridNode Node, bool ConsiderChildrenAbove) {
  return VisibleStepImpl(Node, false, ConsiderChildrenAbove, true);
}

PGridNode TBaseGridTree::GetPreviousVisibleNoInit(PGridNode Node, bool ConsiderChildrenAbove) const {
  return const_cast<TBaseGridTree*>(this)->VisibleStepImpl(Node, false, ConsiderChildrenAbove, false);
}

PGridNode TBaseGridTree::GetLastVisible(PGridNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  PGridNode result = LastVisibleImpl(Node, ConsiderChildrenAbove, IncludeFiltered, true);
  // The result and its ancestors below the start node are initialised.
  for (PGridNode run = result; run && run != FRoot && run != Node; run = run->Parent) InitIfNeeded(run);
  return result;
}

PGridNode TBaseGridTree::GetLastVisibleNoInit(PGridNode Node, bool ConsiderChildrenAbove,
                                              bool IncludeFiltered) const {
  return const_cast<TBaseGridTree*>(this)->LastVisibleImpl(Node, ConsiderChildrenAbove, IncludeFiltered, false);
}

PGridNode TBaseGridTree::GetFirstVisibleChild(PGridNode Node, bool IncludeFiltered) {
  PGridNode result = GetFirstChild(Node ? Node : FRoot);
  if (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))))
    result = GetNextVisibleSibling(result, IncludeFiltered);
  return result;
}

PGridNode TBaseGridTree::GetFirstVisibleChildNoInit(PGridNode Node, bool IncludeFiltered) const {
  PGridNode result = (Node ? Node : FRoot)->FirstChild;
  if (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))))
    result = GetNextVisibleSiblingNoInit(result, IncludeFiltered);
  return result;
}

PGridNode TBaseGridTree::GetLastVisibleChild(PGridNode Node, bool IncludeFiltered) {
  PGridNode result;
  if (!Node || Node == FRoot)
    result = GetLastChild(FRoot);
  else if (FullyVisible(Node) && Node->Has(vsExpanded))
    result = GetLastChild(Node);
  else
    return nullptr;
  if (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))))
    result = GetPreviousVisibleSibling(result, IncludeFiltered);
  return result;
}

PGridNode TBaseGridTree::GetLastVisibleChildNoInit(PGridNode Node, bool IncludeFiltered) const {
  PGridNode result;
  if (!Node || Node == FRoot)
    result = FRoot->LastChild;
  else if (FullyVisible(Node) && Node->Has(vsExpanded))
    result = Node->LastChild;
  else
    return nullptr;
  if (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))))
    result = GetPreviousVisibleSiblingNoInit(result, IncludeFiltered);
  return result;
}

PGridNode TBaseGridTree::GetNextVisibleSibling(PGridNode Node, bool IncludeFiltered) {
  PGridNode result = Node;
  do result = GetNextSibling(result);
  while (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))));
  return result;
}

PGridNode TBaseGridTree::GetPreviousVisibleSibling(PGridNode Node, bool IncludeFiltered) {
  PGridNode result = Node;
  do result = GetPreviousSibling(result);
  while (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))));
  return result;
}

PGridNode TBaseGridTree::GetNextVisibleSiblingNoInit(PGridNode Node, bool IncludeFiltered) const {
  PGridNode result = Node;
  do result = result->NextSibling;
  while (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))));
  return result;
}

PGridNode TBaseGridTree::GetPreviousVisibleSiblingNoInit(PGridNode Node, bool IncludeFiltered) const {
  PGridNode result = Node;
  do result = result->PrevSibling;
  while (result && !(result->Has(vsVisible) && (IncludeFiltered || !IsEffectivelyFiltered(result))));
  return result;
}

PGridNode TBaseGridTree::GetVisibleParent(PGridNode Node, bool IncludeFiltered) const {
  if (!Node || Node == FRoot) return FRoot;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if (FullyVisible(run) && (IncludeFiltered || !IsEffectivelyFiltered(run))) return run;
  return FRoot;
}

// ---- Subtree walk and enumerations -----------------------------------------------------------------

PGridNode TBaseGridTree::IterateSubtree(PGridNode Node, const TGTGetNodeProc& Callback, void* Data,
                                        TGridNodeStates Filter, bool DoInit, bool ChildNodesOnly) {
  bool wasIterating = FStates & tsIterating;
  DoStateChange(tsIterating);
  PGridNode result = nullptr;
  try {
    auto step = [&](PGridNode n) { return DoInit ? GetNext(n) : GetNextNoInit(n); };
    PGridNode stop = nullptr;
    if (Node && Node != FRoot) {
      if (DoInit) InitIfNeeded(Node);
      stop = NodeAfterSubtree(Node);
    } else {
      Node = GetFirstNoInit(false);
    }
    if (Node && DoInit) InitIfNeeded(Node);
    if (Node && ChildNodesOnly) Node = Node->ChildCount > 0 ? step(Node) : nullptr;
    bool abort = false;
    while (Node && Node != stop) {
      if (Filter == 0 || (Node->States & Filter) == Filter) {
        Callback(this, Node, Data, abort);
        if (abort) {
          result = Node;
          break;
        }
      }
      Node = step(Node);
    }
  } catch (...) {
    if (!wasIterating) DoStateChange(0, tsIterating);
    throw;
  }
  if (!wasIterating) DoStateChange(0, tsIterating);
  return result;
}

bool TBaseGridTree::TGTGridNodeEnumerator::MoveNext() {
  if (!FCanMoveNext) return false;
  const auto& e = *FEnumeration;
  TBaseGridTree& t = *e.FTree;
  const bool first = FNode == nullptr;
  switch (e.FMode) {
    case vneAll:
      FNode = first ? t.GetFirst(e.FConsiderChildrenAbove) : t.GetNext(FNode, e.FConsiderChildrenAbove);
      break;
    case vneChild:
      FNode = first ? t.GetFirstChild(e.FNode) : t.GetNextSibling(FNode);
      break;
    case vneCutCopy:
      FNode = first ? t.GetFirstCutCopy(e.FConsiderChildrenAbove) : t.GetNextCutCopy(FNode, e.FConsiderChildrenAbove);
      break;
    case vneInitialized:
      FNode = first ? t.GetFirstInitialized(e.FConsiderChildrenAbove)
                    : t.GetNextInitialized(FNode, e.FConsiderChildrenAbove);
      break;
    case vneLeaf:
      FNode = first ? t.GetFirstLeaf() : t.GetNextLeaf(FNode);
      break;
    case vneLevel:
      FNode = first ? t.GetFirstLevel(e.FNodeLevel) : t.GetNextLevel(FNode, e.FNodeLevel);
      break;
    case vneNoInit:
      FNode = first ? t.GetFirstNoInit(e.FConsiderChildrenAbove) : t.GetNextNoInit(FNode, e.FConsiderChildrenAbove);
      break;
    case vneChecked:
      FNode = first ? t.GetFirstChecked(e.FCheckState, e.FConsiderChildrenAbove)
                    : t.GetNextChecked(FNode, e.FCheckState, e.FConsiderChildrenAbove);
      break;
    case vneSelected:
      FNode = first ? t.GetFirstSelected(e.FConsiderChildrenAbove)
                    : t.GetNextSelected(FNode, e.FConsiderChildrenAbove);
      break;
    case vneVisible:
      FNode = first ? t.GetFirstVisible(e.FNode, e.FConsiderChildrenAbove, e.FIncludeFiltered)
                    : t.GetNextVisible(FNode, true);
      while (FNode && !e.FIncludeFiltered && t.IsEffectivelyFiltered(FNode)) FNode = t.GetNextVisible(FNode, true);
      break;
    case vneVisibleChild:
      FNode = first ? t.GetFirstVisibleChild(e.FNode, e.FIncludeFiltered)
                    : t.GetNextVisibleSibling(FNode, e.FIncludeFiltered);
      break;
    case vneVisibleNoInitChild:
      FNode = first ? t.GetFirstVisibleChildNoInit(e.FNode, e.FIncludeFiltered)
                    : t.GetNextVisibleSiblingNoInit(FNode, e.FIncludeFiltered);
      break;
    case vneVisibleNoInit:
      FNode = first ? t.GetFirstVisibleNoInit(e.FNode, e.FConsiderChildrenAbove, e.FIncludeFiltered)
                    : t.GetNextVisibleNoInit(FNode, e.FConsiderChildrenAbove);
      while (FNode && !e.FIncludeFiltered && t.IsEffectivelyFiltered(FNode))
        FNode = t.GetNextVisibleNoInit(FNode, e.FConsiderChildrenAbove);
      break;
  }
  FCanMoveNext = FNode != nullptr;
  return FCanMoveNext;
}

TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::Nodes(bool ConsiderChildrenAbove) {
  return {vneAll, this, ConsiderChildrenAbove};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::ChildNodes(PGridNode Node) {
  return {vneChild, this, false, Node};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::CutCopyNodes(bool ConsiderChildrenAbove) {
  return {vneCutCopy, this, ConsiderChildrenAbove};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::InitializedNodes(bool ConsiderChildrenAbove) {
  return {vneInitialized, this, ConsiderChildrenAbove};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::LeafNodes() { return {vneLeaf, this}; }
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::LevelNodes(std::uint32_t NodeLevel) {
  return {vneLevel, this, false, nullptr, NodeLevel};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::NoInitNodes(bool ConsiderChildrenAbove) {
  return {vneNoInit, this, ConsiderChildrenAbove};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::SelectedNodes(bool ConsiderChildrenAbove) {
  return {vneSelected, this, ConsiderChildrenAbove};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::VisibleNodes(PGridNode Node, bool ConsiderChildrenAbove,
                                                                  bool IncludeFiltered) {
  return {vneVisible, this, ConsiderChildrenAbove, Node, 0, IncludeFiltered};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::VisibleChildNodes(PGridNode Node, bool IncludeFiltered) {
  return {vneVisibleChild, this, false, Node, 0, IncludeFiltered};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::VisibleChildNoInitNodes(PGridNode Node,
                                                                             bool IncludeFiltered) {
  return {vneVisibleNoInitChild, this, false, Node, 0, IncludeFiltered};
}
TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::VisibleNoInitNodes(PGridNode Node,
                                                                        bool ConsiderChildrenAbove,
                                                                        bool IncludeFiltered) {
  return {vneVisibleNoInit, this, ConsiderChildrenAbove, Node, 0, IncludeFiltered};
}

}  // namespace veltrum::grid
