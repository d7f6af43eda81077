// In-place editing, the tree's side: whether a cell may be edited, starting an edit
// (F2, a click on the focused label after the edit delay, a double click), ending and
// cancelling it, and keeping the editor over its cell. The editor itself sits behind
// IGTEditLink.
#include "treegrid/BaseGridTree.h"
#include "treegrid/EditLink.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QThread>

namespace veltrum::grid {

void TBaseGridTree::CancelEditing() { CancelEditNode(); }

// The edited row is the focused one. Its editor would write into the freed row at the
// edit's end, so the edit ends first, while the tree is still whole.
void TBaseGridTree::EndEditOfGoingRows(PGridNode Node, bool WithNode) {
  if (!(FStates & (tsEditing | tsEditPending)) || !FFocusedNode) return;
  if (!(WithNode && FFocusedNode == Node) && !HasAsParent(FFocusedNode, Node)) return;
  CancelEditNode();
  if (FStates & tsEditing) {
    DoStateChange(0, tsEditing);
    FEditLink.reset();
  }
}

bool TBaseGridTree::DoCanEdit(PGridNode Node, TColumnIndex Column) {
  bool allowed = HasMisc(toEditable) && isEnabled() && !ReadOnly() &&
                 (Column < 0 || (FHeader->Columns().IsValidColumn(Column) &&
                                 (FHeader->Columns()[Column].Options() & coEditable)));
  if (OnEditing) OnEditing(this, Node, Column, allowed);
  return allowed;
}

bool TBaseGridTree::CanEdit(PGridNode Node, TColumnIndex Column) { return DoCanEdit(Node, Column); }

bool TBaseGridTree::EditNode(PGridNode Node, TColumnIndex Column) {
  if ((FStates & tsEditing) || HasMisc(toReadOnly)) return (FStates & tsEditing) != 0;
  SetFocusedNode(Node);
  if (FFocusedNode != Node || !Node || !CanEdit(Node, Column)) return false;
  FEditColumn = Column;
  InitIfNeeded(Node);
  DoEdit();
  return (FStates & tsEditing) != 0;
}

bool TBaseGridTree::EndEditNode() {
  if (FStates & (tsEditing | tsEditPending)) return DoEndEdit();
  return true;
}

bool TBaseGridTree::CancelEditNode() {
  if (FStates & (tsEditing | tsEditPending)) return DoCancelEdit();
  return true;
}

std::shared_ptr<IGTEditLink> TBaseGridTree::DoCreateEditor(PGridNode Node, TColumnIndex Column) {
  std::shared_ptr<IGTEditLink> link;
  if (OnCreateEditor) OnCreateEditor(this, Node, Column, link);
  return link;
}

void TBaseGridTree::TryFocusTree() {
  if (isVisible() && CanFocus()) setFocus(Qt::OtherFocusReason);
}

void TBaseGridTree::DoEdit() {
  CancelHint();
  StopTimer(ScrollTimer);
  StopTimer(EditTimer);
  DoStateChange(0, tsEditPending);
  if (!FFocusedNode || FFocusedNode->Has(vsDisabled) || HasMisc(toReadOnly) || FEditLink) return;
  ScrollIntoView(FFocusedNode, HasSel(toCenterScrollIntoView), !HasAuto(toDisableAutoscrollOnEdit));
  FEditLink = DoCreateEditor(FFocusedNode, FEditColumn);
  if (FEditLink) {
    DoStateChange(tsEditing, tsToggleFocusedSelection | tsClearPending | tsDrawSelPending | tsDrawSelecting |
                                 tsOLEDragging | tsOLEDragPending | tsScrolling | tsScrollPending);
    // The link may end the edit while it starts: hold it for the call.
    const std::shared_ptr<IGTEditLink> link = FEditLink;
    if (link->PrepareEdit(this, FFocusedNode, FEditColumn)) {
      UpdateEditorBounds();
      InvalidateNode(FFocusedNode);
      if (!link->BeginEdit()) DoStateChange(0, tsEditing);
    } else {
      DoStateChange(0, tsEditing);
    }
  }
  if (!(FStates & tsEditing)) FEditLink.reset();
}

bool TBaseGridTree::DoEndEdit() {
  StopTimer(EditTimer);
  bool result = false;
  if ((FStates & tsEditing) && FEditLink) {
    const std::shared_ptr<IGTEditLink> link = FEditLink;
    result = link->EndEdit();
  }
  if (result) {
    DoStateChange(0, tsEditing);
    FEditLink.reset();
    if (OnEdited) OnEdited(this, FFocusedNode, FEditColumn);
  }
  DoStateChange(0, tsEditPending);
  TryFocusTree();
  return result;
}

bool TBaseGridTree::DoCancelEdit() {
  StopTimer(EditTimer);
  DoStateChange(0, tsEditPending);
  bool result = false;
  if ((FStates & tsEditing) && FEditLink) {
    const std::shared_ptr<IGTEditLink> link = FEditLink;
    result = link->CancelEdit();
  }
  if (result) {
    DoStateChange(0, tsEditing);
    if (OnEditCancelled) OnEditCancelled(this, FEditColumn);
    if (!FDestroying) FEditLink.reset();
    TryFocusTree();
  }
  return result;
}

void TBaseGridTree::UpdateEditorBounds() {
  if (!(FStates & tsEditing) || !FFocusedNode || !FEditLink) return;
  if (FEditColumn >= FHeader->Columns().Count() && !(FEditColumn < 0 && FHeader->Columns().Count() == 0)) return;
  if (QThread::currentThread() != thread()) return;
  const bool multiline = MultiLine(FFocusedNode);
  QRect R;
  if (HasMisc(toGridExtensions)) {
    R = GetDisplayRect(FFocusedNode, FEditColumn, false, false);
    if (FEditColumn == FHeader->MainColumn() || FEditColumn < 0) {
      const int offset = GetOffset(ofsLabel, FFocusedNode);
      if (UseRightToLeftReading())
        R.setRight(R.right() - offset);
      else
        R.setLeft(R.left() + offset);
    }
  } else {
    R = GetDisplayRect(FFocusedNode, FEditColumn, true, !multiline);
  }
  if (Has(toShowHorzGridLines)) R.setBottom(R.bottom() - 1);
  FEditLink->SetBounds(R);
}

}  // namespace veltrum::grid
