// The structure checker: recomputes what the tree keeps incrementally (sibling links,
// Index, ChildCount, parent chains, TotalCount, TotalHeight, the visible-row count,
// the has-children and hidden-children flags, the selection count) and reports the
// first disagreement. Debug builds run it after structural changes on small trees;
// tests and callers run it on demand.
#include "treegrid/BaseGridTree.h"

#include <string>
#include <vector>

namespace veltrum::grid {

namespace {
std::string Where(PGridNode node, const char* what) {
  return std::string(what) + " at node " + std::to_string(reinterpret_cast<std::uintptr_t>(node));
}
}  // namespace

std::string TBaseGridTree::CheckInvariants() const {
  SettlePendingCounts();  // counts still on their way up are not a fault
  if (FRoot->Parent != nullptr || FRoot->NextSibling != FRoot || FRoot->PrevSibling != FRoot)
    return "root links";
  if (!FRoot->Has(vsExpanded) || !FRoot->Has(vsVisible)) return "root states";

  // One walk over the links: lists are checked on entering a node, counts and heights
  // on leaving it, with one frame of sums per open level.
  struct Frame {
    std::uint64_t count = 1;
    std::uint64_t height = 0;
  };
  std::vector<Frame> stack;
  std::uint32_t visibleRows = 0;
  std::uint32_t selected = 0;
  std::uint64_t nodes = 0;

  PGridNode run = FRoot;
  stack.push_back({});
  bool entering = true;
  // Per open level: whether the rows below are hidden by a collapsed or hidden ancestor.
  std::vector<bool> blocked{false};
  while (run) {
    if (entering) {
      // Check the node's own list of children.
      std::uint32_t index = 0;
      PGridNode previous = nullptr;
      for (PGridNode c = run->FirstChild; c; c = c->NextSibling) {
        if (c->Parent != run) return Where(c, "parent link");
        if (c->PrevSibling != previous) return Where(c, "previous-sibling link");
        if (c->Index != index) return Where(c, "Index");
        previous = c;
        if (++index > run->TotalCount) return Where(run, "sibling cycle");
      }
      if (run->LastChild != previous) return Where(run, "LastChild");
      if (run->ChildCount != index) return Where(run, "ChildCount");
      if (run->ChildCount > 0 && !run->Has(vsHasChildren)) return Where(run, "vsHasChildren missing");
      if (run != FRoot) {
        ++nodes;
        if (run->Has(vsSelected)) ++selected;
        bool displayed = !blocked.back() && run->Has(vsVisible);
        if (displayed && !IsEffectivelyFiltered(run)) ++visibleRows;
        if (run->Has(vsDeleting)) return Where(run, "vsDeleting on a linked node");
        blocked.push_back(!displayed || !run->Has(vsExpanded));
        if (run->ChildCount > 0 && FUpdateCount == 0 && !(FStates & tsUpdateHiddenChildrenNeeded)) {
          bool anyVisible = false;
          for (PGridNode c = run->FirstChild; c && !anyVisible; c = c->NextSibling)
            anyVisible = IsEffectivelyVisible(c);
          if (anyVisible == run->Has(vsAllChildrenHidden)) return Where(run, "vsAllChildrenHidden");
        }
      }
      if (run->FirstChild) {
        stack.push_back({});
        run = run->FirstChild;
        continue;
      }
      entering = false;
    }
    // Leave run: its totals are complete.
    Frame frame = stack.back();
    stack.pop_back();
    std::uint64_t ownHeight = run == FRoot ? run->NodeHeight : OwnRowHeight(run);
    std::uint64_t expectedHeight = ownHeight + (run->Has(vsExpanded) ? frame.height : 0);
    if (run->TotalCount != static_cast<std::uint32_t>(frame.count)) return Where(run, "TotalCount");
    if (run->TotalHeight != static_cast<std::uint32_t>(expectedHeight)) return Where(run, "TotalHeight");
    if (run == FRoot) break;
    blocked.pop_back();
    Frame& parentFrame = stack.back();
    parentFrame.count += frame.count;
    if (run->Has(vsVisible)) parentFrame.height += run->TotalHeight;
    if (run->NextSibling) {
      stack.push_back({});
      run = run->NextSibling;
      entering = true;
    } else {
      run = run->Parent;
    }
  }
  if (FRoot->TotalCount != nodes + 1) return "root TotalCount";
  if (visibleRows != FVisibleCount) {
    return "VisibleCount " + std::to_string(FVisibleCount) + " but " + std::to_string(visibleRows) + " rows";
  }
  if (selected != FSelectionCount) return "SelectedCount";
  if (FSelection.size() < FSelectionCount) return "selection array shorter than SelectedCount";
  for (std::uint32_t i = 0; i < FSelectionCount; ++i) {
    PGridNode entry = FSelection[i];
    if (!entry || !entry->Has(vsSelected)) return "selection array holds an unselected node";
    if (i > 0 && reinterpret_cast<std::uintptr_t>(FSelection[i - 1]) >= reinterpret_cast<std::uintptr_t>(entry))
      return "selection array not strictly ascending";
  }
  if (FRangeY != FRoot->TotalHeight + FBottomSpace - FRoot->NodeHeight) return "RangeY";
  return {};
}

}  // namespace veltrum::grid
