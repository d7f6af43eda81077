// ToggleNode: the one operation that expands or collapses a node. It asks the owner,
// creates children on first expansion, keeps heights, the visible count and the
// ranges right, may animate, sorts new children, scrolls the new rows into view and
// repaints.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

namespace veltrum::grid {

// What one toggle did, for the updates after it.
struct TBaseGridTree::TToggleOutcome {
  // What the expansion's scrolling decisions need to know about the layout before it.
  struct TExpandLayout {
    bool A = false;
    bool B = false;
    bool C = false;
    bool Fits = false;
    int D = 0;
  };

  bool Allowed = false;    // the collapsing or expanding event let it happen
  bool Full = false;       // the whole tree is to be repainted, not only below the node
  bool Expanded = false;   // the node was expanded and has children
  int CollapseDelta = 0;   // minus the children's height of a collapse
  TExpandLayout Layout;    // the layout before an expansion
};

void TBaseGridTree::ToggleNode(PGridNode Node) {
  if (!Node || Node == FRoot || Node->Has(vsToggling | vsDeleting)) return;
  StopCacheValidation(true);
  const bool wasToggling = FStates & tsToggling;
  DoStateChange(tsToggling);
  Node->States |= vsToggling;
  const bool animate = FUpdateCount == 0 && (FOptions->AnimationOptions() & toAnimatedToggle) && HandleAllocated();
  // The ranges, the scroll and the repaint belong to the toggle too: an offset changed
  // meanwhile moves no pixels, the toggle's repaint draws the result.
  try {
    const int clientH = ClientHeight();
    TToggleOutcome outcome = Node->Has(vsExpanded) ? CollapseForToggle(Node, animate, clientH)
                                                   : ExpandForToggle(Node, animate, clientH);
    if (outcome.Allowed) UpdateAfterToggle(Node, outcome);
  } catch (...) {
    EndToggling(Node, wasToggling);
    throw;
  }
  EndToggling(Node, wasToggling);
}

void TBaseGridTree::EndToggling(PGridNode Node, bool WasToggling) {
  Node->States &= ~vsToggling;
  if (!WasToggling) DoStateChange(0, tsToggling);
}

// Hides the node's children (animated where asked), and frees them when the tree frees
// collapsed children.
TBaseGridTree::TToggleOutcome TBaseGridTree::CollapseForToggle(PGridNode Node, bool Animate, int ClientH) {
  TToggleOutcome outcome;
  outcome.Allowed = DoCollapsing(Node);
  if (!outcome.Allowed) return outcome;
  const int H = static_cast<int>(NodeHeight(Node));
  const int T = static_cast<int>(Node->TotalHeight);
  const int D = H - T;
  outcome.CollapseDelta = D;
  if (Animate && !(FStates & tsCollapsing)) {
    CancelHint();
    const QRect R = GetDisplayRect(Node, NoColumn, false);
    TToggleAnimationData data;
    data.R1 = R;
    PrepareCollapseAnimation(data, R, H, T, D, outcome.Full);
    if (data.R1.top() < ClientH) AnimateToggle(data);
  }
  ChangeTotalHeight(Node, OwnRowHeight(Node), false);
  if (FullyVisible(Node)) FVisibleCount -= CountVisibleDescendants(Node);
  Node->States &= ~vsExpanded;
  DoCollapsed(Node);
  if (HasAuto(toAutoFreeOnCollapse) && Node->ChildCount > 0) {
    DeleteChildren(Node, false);
    Node->States |= vsHasChildren;
  }
  return outcome;
}

// Shows the node's children: measures them, notes where they will fit (for the scroll
// afterwards), animates where asked and sorts them when the tree sorts itself.
TBaseGridTree::TToggleOutcome TBaseGridTree::ExpandForToggle(PGridNode Node, bool Animate, int ClientH) {
  TToggleOutcome outcome;
  outcome.Allowed = DoExpanding(Node);
  if (!outcome.Allowed) return outcome;
  InitIfNeeded(Node);
  InitChildrenIfNeeded(Node);
  if (Node->ChildCount == 0) return outcome;
  TToggleOutcome::TExpandLayout& layout = outcome.Layout;
  int D = 0;
  for (PGridNode child = Node->FirstChild; child; child = child->NextSibling)
    if (child->Has(vsVisible)) {
      MeasureItemHeight(nullptr, child);
      D += static_cast<int>(child->TotalHeight);
    }
  layout.D = D;
  const int H = static_cast<int>(NodeHeight(Node));
  if (Has(toChildrenAbove) || FUpdateCount == 0) {
    const QRect R = HandleAllocated() ? GetDisplayRect(Node, NoColumn, false) : QRect();
    layout.Fits = H + D <= ClientH;
    if (Has(toChildrenAbove)) {
      layout.A = layout.Fits && static_cast<int>(FRangeY) >= ClientH;
      layout.B = R.top() - D >= 0;
      layout.C = R.top() + R.height() <= ClientH;
    } else {
      layout.A = layout.Fits;
      layout.B = R.top() + R.height() + D <= ClientH;
    }
    if (FUpdateCount == 0) {
      if (Animate && R.top() < ClientH && !(FStates & (tsExpanding | tsPainting))) {
        CancelHint();
        TToggleAnimationData data;
        data.R1 = QRect(QPoint(R.left(), R.top()), QPoint(R.right(), ClientH - 1));
        PrepareExpandAnimation(data, R, H, D, layout.A, layout.B, layout.C, layout.Fits);
        if (data.R1.top() <= ClientH) AnimateToggle(data);
      }
      if (HasAuto(toAutoSort)) Sort(Node, SortColumn(), SortDirection(), false);
    }
  }
  Node->States |= vsExpanded;
  ChangeTotalHeight(Node, D, true);
  if (FullyVisible(Node)) FVisibleCount += CountVisibleDescendants(Node);
  outcome.Expanded = true;
  DoExpanded(Node);
  return outcome;
}

// The ranges, scroll bars, scroll position and repaint after an allowed toggle.
void TBaseGridTree::UpdateAfterToggle(PGridNode Node, TToggleOutcome& Outcome) {
  MarkCacheStale();
  if (FUpdateCount > 0) {
    // Inside a batch only the vertical range follows at once; closing the batch updates
    // the scroll bars (a full expand toggles every folder of the tree).
    UpdateVerticalRange();
    DebugVerify();
    return;
  }
  RequestCacheValidation();
  if (Node->ChildCount == 0) {
    InvalidateNode(Node);
    return;
  }
  // Without a window the horizontal range is not needed (it would initialise rows).
  if (HandleAllocated())
    UpdateRanges();
  else
    UpdateVerticalRange();
  UpdateScrollBars(true);
  if (HandleAllocated() && !(FStates & (tsExpanding | tsPainting)) && ScrollAfterToggle(Node, Outcome))
    Outcome.Full = true;
  if (Outcome.Full)
    InvalidateTree();
  else
    InvalidateToBottom(Node);
  DebugVerify();
}

// Scrolls so that an expanded node's children show (above it or below it, as the tree
// places them), or keeps the rows above a collapsed node's children in place; true when
// the whole tree is to be repainted.
bool TBaseGridTree::ScrollAfterToggle(PGridNode Node, const TToggleOutcome& Outcome) {
  const TToggleOutcome::TExpandLayout& layout = Outcome.Layout;
  const bool autoScroll = HasAuto(toAutoScrollOnExpand);
  if (Outcome.Expanded && (autoScroll || Has(toChildrenAbove))) {
    if (Has(toChildrenAbove)) {
      if ((layout.A && layout.B && layout.C) || !autoScroll)
        SetOffsetY(FOffsetY - layout.D);
      else if (layout.Fits && layout.C)
        SetOffsetY(FOffsetY - GetDisplayRect(GetFirstVisible(Node, true, false), NoColumn, false).top());
      else
        SetBottomNode(Node);
      return true;
    }
    if (layout.A) return ScrollIntoView(GetLastVisible(Node, true, false), false, false);
    SetTopNode(Node);
    return true;
  }
  if (Has(toChildrenAbove)) {
    SetOffsetY(FOffsetY - Outcome.CollapseDelta);
    return true;
  }
  return false;
}

}  // namespace veltrum::grid
