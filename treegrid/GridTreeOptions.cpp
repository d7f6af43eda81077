// The option setters: each stores the new set first, then lets the tree react to
// the members that were switched on (ToBeSet) or off (ToBeCleared).
#include "treegrid/GridTreeOptions.h"

#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"
#include "treegrid/HeaderWidget.h"

namespace veltrum::grid {

TCustomGridTreeOptions::TCustomGridTreeOptions(TBaseGridTree* owner) : FOwner(owner) {}

void TCustomGridTreeOptions::SetAnimationOptions(TGTAnimationOptions value) { FAnimationOptions = value; }

void TCustomGridTreeOptions::SetAutoOptions(TGTAutoOptions value) {
  if (value == FAutoOptions) return;
  TGTAutoOptions changed = value ^ FAutoOptions;
  FAutoOptions = value;
  if ((changed & toAutoSpanColumns) && !FOwner->IsLoading() && FOwner->HandleAllocated()) FOwner->InvalidateTree();
}

void TCustomGridTreeOptions::SetSelectionOptions(TGTSelectionOptions value) {
  if (value == FSelectionOptions) return;
  TGTSelectionOptions toBeSet = value & ~FSelectionOptions;
  TGTSelectionOptions toBeCleared = FSelectionOptions & ~value;
  FSelectionOptions = value;
  FOwner->SelectionOptionsChanged(toBeSet, toBeCleared);
}

void TCustomGridTreeOptions::SetMiscOptions(TGTMiscOptions value) {
  if (value == FMiscOptions) return;
  TGTMiscOptions toBeSet = value & ~FMiscOptions;
  TGTMiscOptions toBeCleared = FMiscOptions & ~value;
  FMiscOptions = value;
  FOwner->MiscOptionsChanged(toBeSet, toBeCleared);
}

void TCustomGridTreeOptions::SetPaintOptions(TGTPaintOptions value) {
  if (value == FPaintOptions) return;
  TGTPaintOptions toBeSet = value & ~FPaintOptions;
  TGTPaintOptions toBeCleared = FPaintOptions & ~value;
  FPaintOptions = value;
  if (toBeSet & toFixedIndent) {
    FPaintOptions |= toShowRoot;
    toBeSet |= toShowRoot;
  }
  FOwner->PaintOptionsChanged(toBeSet, toBeCleared, FOwner->HandleAllocated());
}

void TCustomGridTreeOptions::AssignTo(TCustomGridTreeOptions& dest) const {
  dest.SetPaintOptions(FPaintOptions);
  dest.SetAnimationOptions(FAnimationOptions);
  dest.SetAutoOptions(FAutoOptions);
  dest.SetSelectionOptions(FSelectionOptions);
  dest.SetMiscOptions(FMiscOptions);
}

// ---- The tree's reactions ----------------------------------------------------------------

void TBaseGridTree::SelectionOptionsChanged(TGTSelectionOptions ToBeSet, TGTSelectionOptions ToBeCleared) {
  if (((ToBeSet | ToBeCleared) & toMultiSelect) || (ToBeSet & (toLevelSelectConstraint | toSiblingSelectConstraint)))
    ClearSelection();
  // Without extended focus only the main column takes the focus.
  if ((ToBeCleared & toExtendedFocus) && FFocusedColumn > 0 && HandleAllocated()) {
    FFocusedColumn = FHeader->MainColumn();
    InvalidateTree();
  }
  if (!HasSel(toExtendedFocus)) FFocusedColumn = FHeader->MainColumn();
}

void TBaseGridTree::MiscOptionsChanged(TGTMiscOptions ToBeSet, TGTMiscOptions ToBeCleared) {
  // While loading the window's creation and the end of loading apply the stored set.
  if (!HandleAllocated() || FLoading) return;
  if ((ToBeSet | ToBeCleared) & toCheckSupport) InvalidateTree();
  if (ToBeSet & toEditOnDblClick) {
    FOptions->FMiscOptions &= ~toToggleOnDblClick;
  }
  if (ToBeCleared & toAcceptOLEDrop) RegisterDropTarget(false);
  if ((ToBeSet | ToBeCleared) & toFullRepaintOnResize) {
    ApplyWindowStyle();
    InvalidateTree();
  }
  if (ToBeSet & toAcceptOLEDrop) RegisterDropTarget(true);
  if (ToBeSet & toVariableNodeHeight) {
    BeginUpdate();
    try {
      ReinitNode(nullptr, true);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
}

void TBaseGridTree::PaintOptionsChanged(TGTPaintOptions ToBeSet, TGTPaintOptions ToBeCleared, bool HadHandle) {
  if ((ToBeSet | ToBeCleared) & toShowFilteredNodes) {
    if (HadHandle) BeginUpdate();
    StopCacheValidation(true);
    const bool shown = ToBeSet & toShowFilteredNodes;
    for (PGridNode run = GetFirstNoInit(); run; run = GetNextNoInit(run)) {
      if (!run->Has(vsFiltered)) continue;
      if (FullyVisible(run)) {
        if (shown)
          ++FVisibleCount;
        else
          --FVisibleCount;
      }
      ChangeTotalHeight(run, shown ? run->NodeHeight : -static_cast<std::int64_t>(run->NodeHeight), true);
    }
    // Which children count as hidden changed with the option too.
    if (FUpdateCount > 0)
      DoStateChange(tsUpdateHiddenChildrenNeeded);
    else
      UpdateAllChildrenHiddenEverywhere();
    if (HadHandle) EndUpdate();
  }
  if (!HadHandle) return;
  // The explorer theme is a look of the themed tree; a control style has a look of its own.
  const bool themed = (FStates & tsUseThemes) || (ToBeSet & toThemeAware);
  if (TreeGlobals().PlatformIsV6 && themed && ((ToBeSet | ToBeCleared) & toUseExplorerTheme) &&
      !FToolkitStyleEnabled) {
    if (ToBeSet & toUseExplorerTheme)
      DoStateChange(tsUseExplorerTheme);
    else
      DoStateChange(0, tsUseExplorerTheme);
  }
  if (FLoading) return;
  if (((ToBeSet | ToBeCleared) & (toThemeAware | toUseExplorerTheme)) || FToolkitStyleEnabled) {
    if (ToBeSet & toThemeAware)
      DoStateChange(tsUseThemes);
    else if (ToBeCleared & toThemeAware)
      DoStateChange(0, tsUseThemes);
    // The buttons are drawn from the theme, the style or classically: build them again.
    BuildButtonsAndLineBrush(true, false);
    InvalidateTree();
    if (FHeaderWidget) FHeaderWidget->update();
  }
  if ((ToBeSet | ToBeCleared) & toChildrenAbove) {
    MarkCacheStale();
    if (FUpdateCount == 0) RequestCacheValidation();
  }
  InvalidateTree();
}

}  // namespace veltrum::grid
