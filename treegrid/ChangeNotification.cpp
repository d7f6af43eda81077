// Change notification and update batching: OnChange and OnStructureChange, each
// optionally delayed by ChangeDelay through its own timer (5 and 6) so a burst yields
// one notification, held back inside BeginUpdate/EndUpdate and fired once by the
// outermost EndUpdate; the synchronous mode; the tree-state mutator.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

void TBaseGridTree::DoStateChange(TGridTreeStates Enter, TGridTreeStates Leave) {
  if (OnStateChange && ((Enter & ~FStates) || (Leave & FStates))) OnStateChange(this, Enter, Leave);
  FStates = (FStates | Enter) & ~Leave;
}

void TBaseGridTree::AdviseChangeEvent(bool StructureChange, PGridNode Node, TChangeReason Reason) {
  if (StructureChange) {
    if (FStates & tsStructureChangePending)
      StopTimer(StructureChangeTimer);
    else
      DoStateChange(tsStructureChangePending);
    FLastStructureChangeNode = Node;
    if (FLastStructureChangeReason == crIgnore)
      FLastStructureChangeReason = Reason;
    else if (Reason != crIgnore)
      FLastStructureChangeReason = crAccumulated;
  } else {
    if (FStates & tsChangePending)
      StopTimer(ChangeTimer);
    else
      DoStateChange(tsChangePending);
    FLastChangedNode = Node;
  }
}

void TBaseGridTree::Change(PGridNode Node) {
  AdviseChangeEvent(false, Node, crIgnore);
  if (FUpdateCount > 0) return;
  if (FChangeDelay == 0 || !HandleAllocated() || (FStates & tsSynchMode))
    DoChange(Node);
  else
    StartTimer(ChangeTimer, static_cast<int>(FChangeDelay));
}

void TBaseGridTree::StructureChanged(PGridNode Node, TChangeReason Reason) {
  AdviseChangeEvent(true, Node, Reason);
  if (FUpdateCount > 0) return;
  if (FChangeDelay == 0 || !HandleAllocated() || (FStates & tsSynchMode))
    DoStructureChange(Node, Reason);
  else
    StartTimer(StructureChangeTimer, static_cast<int>(FChangeDelay));
}

void TBaseGridTree::DoChange(PGridNode Node) {
  StopTimer(ChangeTimer);
  if (OnChange) OnChange(this, Node);
  DoStateChange(0, tsChangePending);
  FLastChangedNode = nullptr;
}

void TBaseGridTree::DoStructureChange(PGridNode Node, TChangeReason Reason) {
  StopTimer(StructureChangeTimer);
  if (OnStructureChange) OnStructureChange(this, Node, Reason);
  DoStateChange(0, tsStructureChangePending);
  FLastStructureChangeNode = nullptr;
  FLastStructureChangeReason = crIgnore;
}

void TBaseGridTree::SetRedrawSuspended(bool Suspend) {
  if (isVisible() && HandleAllocated() && FUpdateCount == 0) viewport()->setUpdatesEnabled(!Suspend);
}

void TBaseGridTree::BeginUpdate() {
  if (!FDestroying) {
    if (FUpdateCount == 0) {
      DoUpdating(usBegin);
      SetRedrawSuspended(true);
    } else {
      DoUpdating(usUpdate);
    }
  }
  ++FUpdateCount;
  DoStateChange(tsUpdating);
}

void TBaseGridTree::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FDestroying) return;
  if (FUpdateCount == 0 && (FStates & tsUpdating)) {
    SettlePendingCounts();
    if (FStates & tsUpdateHiddenChildrenNeeded) {
      UpdateAllChildrenHiddenEverywhere();
      DoStateChange(0, tsUpdateHiddenChildrenNeeded);
    }
    DoStateChange(0, tsUpdating);
    // Nodes taken out of the selection during the batch are only marked there.
    PackSelection();
    MarkCacheStale();
    RequestCacheValidation();
    if (HandleAllocated()) UpdateScrollBars(false);
    // The final step runs even when a handler raised.
    auto finish = [this] {
      if (HasAuto(toAutoSort)) SortTree(SortColumn(), SortDirection(), true);
      SetRedrawSuspended(false);
      if (HandleAllocated()) InvalidateTree();
    };
    try {
      if (FStates & tsStructureChangePending) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      if (FStates & tsChangePending) DoChange(FLastChangedNode);
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }
  if (FUpdateCount == 0) {
    DoUpdating(usEnd);
    EnsureNodeSelected();
    DebugVerify();
  } else {
    DoUpdating(usUpdate);
  }
}

void TBaseGridTree::BeginSynch() {
  if (!FDestroying) {
    if (FSynchUpdateCount == 0) {
      DoUpdating(usBeginSynch);
      for (int id : {ChangeTimer, StructureChangeTimer, ExpandTimer, EditTimer, HeaderTimer, ScrollTimer,
                     SearchTimer})
        StopTimer(id);
      ForgetIncrementalSearch();
      DoStateChange(0, tsEditPending | tsIncrementalSearching | tsScrolling | tsScrollPending);
      if (FStates & tsStructureChangePending) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      if (FStates & tsChangePending) DoChange(FLastChangedNode);
    } else {
      DoUpdating(usSynch);
    }
  }
  ++FSynchUpdateCount;
  DoStateChange(tsSynchMode);
}

void TBaseGridTree::EndSynch() {
  if (FSynchUpdateCount > 0) --FSynchUpdateCount;
  if (FDestroying) return;
  if (FSynchUpdateCount > 0) {
    DoUpdating(usSynch);
  } else {
    DoStateChange(0, tsSynchMode);
    DoUpdating(usEndSynch);
  }
}

}  // namespace veltrum::grid
