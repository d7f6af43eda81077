// ToggleNode: the one operation that expands or collapses a node. It asks the owner,
// creates children on first expansion, keeps heights, the visible count and the
// ranges right, may animate, sorts new children, scrolls the new rows into view and
// repaints.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

namespace {

// What the expansion's scrolling decisions need to know about the layout before it.
struct TExpandLayout {
  bool A = false;
  bool B = false;
  bool C = false;
  bool Fits = false;
  int D = 0;
};

}  // namespace

void TBaseGridTree::ToggleNode(PGridNode Node) {
  if (!Node || Node == FRoot || Node->Has(vsToggling | vsDeleting)) return;
  StopCacheValidation(true);
  const bool wasToggling = FStates & tsToggling;
  DoStateChange(tsToggling);
  Node->States |= vsToggling;
  bool allowed = false;
  bool full = false;
  bool expandedNow = false;
  TExpandLayout layout;
  int collapseDelta = 0;  // minus the children's height of a collapse
  const bool animate = FUpdateCount == 0 && (FOptions->AnimationOptions() & toAnimatedToggle) && HandleAllocated();
  try {
    const int CH = ClientHeight();
    if (Node->Has(vsExpanded)) {
      allowed = DoCollapsing(Node);
      if (allowed) {
        const int H = static_cast<int>(NodeHeight(Node));
        const int T = static_cast<int>(Node->TotalHeight);
        const int D = H - T;
        collapseDelta = D;
        if (animate && !(FStates & tsCollapsing)) {
          if (FStates & tsHint) DoStateChange(0, tsHint);
          const QRect R = GetDisplayRect(Node, NoColumn, false);
          TToggleAnimationData data;
          data.R1 = R;
          PrepareCollapseAnimation(data, R, H, T, D, full);
          if (data.R1.top() < CH) AnimateToggle(data);
        }
        ChangeTotalHeight(Node, OwnRowHeight(Node), false);
        if (FullyVisible(Node)) FVisibleCount -= CountVisibleDescendants(Node);
        Node->States &= ~vsExpanded;
        DoCollapsed(Node);
        if (HasAuto(toAutoFreeOnCollapse) && Node->ChildCount > 0) {
          DeleteChildren(Node, false);
          Node->States |= vsHasChildren;
        }
      }
    } else {
      allowed = DoExpanding(Node);
      if (allowed) {
        InitIfNeeded(Node);
        InitChildrenIfNeeded(Node);
        if (Node->ChildCount > 0) {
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
            layout.Fits = H + D <= CH;
            if (Has(toChildrenAbove)) {
              layout.A = layout.Fits && static_cast<int>(FRangeY) >= CH;
              layout.B = R.top() - D >= 0;
              layout.C = R.top() + R.height() <= CH;
            } else {
              layout.A = layout.Fits;
              layout.B = R.top() + R.height() + D <= CH;
            }
            if (FUpdateCount == 0) {
              if (animate && R.top() < CH && !(FStates & (tsExpanding | tsPainting))) {
                if (FStates & tsHint) DoStateChange(0, tsHint);
                TToggleAnimationData data;
                data.R1 = QRect(QPoint(R.left(), R.top()), QPoint(R.right(), CH - 1));
                PrepareExpandAnimation(data, R, H, D, layout.A, layout.B, layout.C, layout.Fits);
                if (data.R1.top() <= CH) AnimateToggle(data);
              }
              if (HasAuto(toAutoSort)) Sort(Node, FHeader->SortColumn(), FHeader->SortDirection(), false);
            }
          }
          Node->States |= vsExpanded;
          ChangeTotalHeight(Node, D, true);
          if (FullyVisible(Node)) FVisibleCount += CountVisibleDescendants(Node);
          expandedNow = true;
          DoExpanded(Node);
        }
      }
    }
  } catch (...) {
    Node->States &= ~vsToggling;
    if (!wasToggling) DoStateChange(0, tsToggling);
    throw;
  }
  Node->States &= ~vsToggling;
  if (!wasToggling) DoStateChange(0, tsToggling);
  if (!allowed) return;
  MarkCacheStale();
  // Without a window the horizontal range is not needed (it would initialise rows).
  auto updateRanges = [this] {
    if (HandleAllocated())
      UpdateRanges();
    else
      UpdateVerticalRange();
  };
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
  updateRanges();
  UpdateScrollBars(true);
  if (HandleAllocated() && !(FStates & (tsExpanding | tsPainting))) {
    const bool autoScroll = HasAuto(toAutoScrollOnExpand);
    if (expandedNow && (autoScroll || Has(toChildrenAbove))) {
      if (Has(toChildrenAbove)) {
        full = true;
        if ((layout.A && layout.B && layout.C) || !autoScroll)
          SetOffsetY(FOffsetY - layout.D);
        else if (layout.Fits && layout.C)
          SetOffsetY(FOffsetY - GetDisplayRect(GetFirstVisible(Node, true, false), NoColumn, false).top());
        else
          SetBottomNode(Node);
      } else if (layout.A) {
        full = ScrollIntoView(GetLastVisible(Node, true, false), false, false);
      } else {
        SetTopNode(Node);
        full = true;
      }
    } else if (Has(toChildrenAbove)) {
      SetOffsetY(FOffsetY - collapseDelta);
      full = true;
    }
  }
  if (full)
    InvalidateTree();
  else
    InvalidateToBottom(Node);
  DebugVerify();
}

}  // namespace veltrum::grid
