// Check boxes and radio buttons: the check-state change protocol with tristate
// propagation up and down the tree, radio groups, bulk operations, the checked-node
// iteration and the check image index of a node.
#include "treegrid/BaseGridTree.h"

#include <QGuiApplication>

namespace veltrum::grid {

namespace {

bool IsDisabledCheckState(TCheckState s) { return s > csMixedPressed; }
bool IsCheckedState(TCheckState s) { return s == csCheckedNormal || s == csCheckedPressed || s == csCheckedDisabled; }
bool IsCheckBoxType(TCheckType t) { return t == ctTriStateCheckBox || t == ctCheckBox; }

constexpr TCheckState kEnabled[9] = {csUncheckedNormal, csUncheckedPressed, csCheckedNormal,
                                     csCheckedPressed,  csMixedNormal,      csMixedPressed,
                                     csUncheckedNormal, csCheckedNormal,    csMixedNormal};
constexpr TCheckState kToggled[9] = {csCheckedNormal,    csCheckedPressed,  csUncheckedNormal,
                                     csUncheckedPressed, csCheckedNormal,   csCheckedPressed,
                                     csUncheckedDisabled, csCheckedDisabled, csMixedDisabled};

}  // namespace

void TBaseGridTree::DoBeforeGetCheckState(PGridNode Node) {
  if (OnBeforeGetCheckState) OnBeforeGetCheckState(this, Node);
}

TCheckState TBaseGridTree::GetCheckState(PGridNode Node) {
  if (!Node || Node == FRoot) return csUncheckedNormal;
  DoBeforeGetCheckState(Node);
  return Node->CheckState;
}

bool TBaseGridTree::DoChecking(PGridNode Node, TCheckState& NewState) {
  if (ReadOnly() || Node->Has(vsDisabled)) return false;
  bool allowed = true;
  if (OnChecking) OnChecking(this, Node, NewState, allowed);
  return allowed;
}

void TBaseGridTree::DoChecked(PGridNode Node) {
  if (OnChecked) OnChecked(this, Node);
  QAccessible::State changed;
  changed.checked = true;
  NotifyStateChange(changed);
}

void TBaseGridTree::SetCheckState(PGridNode Node, TCheckState Value) {
  if (!Node || Node == FRoot || Node->CheckState == Value) return;
  TCheckState newState = Value;
  if (DoChecking(Node, newState)) PerformCheckChange(Node, newState);
}

void TBaseGridTree::PerformCheckChange(PGridNode Node, TCheckState NewState) {
  if (!ApplyCheckState(Node, NewState)) return;
  DoChecked(Node);
  if (IsCheckboxSyncedWithSelection(Node)) SetSelected(Node, NewState == csCheckedNormal);
}

bool TBaseGridTree::ApplyCheckState(PGridNode Node, TCheckState Value) {
  if (Node->Has(vsChecking)) return false;
  Node->States |= vsChecking;
  struct Leave {
    TBaseGridTree* tree;
    PGridNode node;
    bool propagating = false;
    ~Leave() {
      node->States &= ~vsChecking;
      if (propagating && --tree->FCheckPropagationCount == 0) {
        tree->DoStateChange(0, tsCheckPropagation);
        tree->EndUpdate();
      }
    }
  } leave{this, Node};

  if (!Node->Has(vsInitialized))
    InitNode(Node);
  else if (Node->CheckState == Value)
    return false;
  if (FCheckPropagationCount++ == 0) {
    DoStateChange(tsCheckPropagation);
    BeginUpdate();
  }
  leave.propagating = true;

  // Downward: a tristate parent passes a plain checked or unchecked state on.
  if (Node->CheckType == ctTriStateCheckBox && HasAuto(toAutoTristateTracking) && Node->ChildCount > 0 &&
      (Value == csCheckedNormal || Value == csUncheckedNormal)) {
    bool anyChecked = false, anyUnchecked = false, anyMixed = false;
    for (PGridNode child = Node->FirstChild; child; child = child->NextSibling) {
      if (!IsCheckBoxType(child->CheckType)) continue;
      if (!IsDisabledCheckState(child->CheckState)) SetCheckState(child, Value);
      const TCheckState s = child->CheckState;
      const bool countDisabled = Value == csUncheckedNormal;
      anyUnchecked |= s == csUncheckedNormal || (countDisabled && s == csUncheckedDisabled);
      anyChecked |= s == csCheckedNormal || (countDisabled && s == csCheckedDisabled);
      anyMixed |= s == csMixedNormal;
    }
    if (anyMixed)
      Value = csMixedNormal;
    else if (anyChecked)
      Value = anyUnchecked ? csMixedNormal : csCheckedNormal;
  }
  // Radio group: checking one unchecks its radio siblings without events.
  if (Node->CheckType == ctRadioButton && Value == csCheckedNormal) {
    for (PGridNode sibling = Node->Parent->FirstChild; sibling; sibling = sibling->NextSibling)
      if (sibling->CheckType == ctRadioButton) sibling->CheckState = csUncheckedNormal;
    InvalidateTree();
  }
  Node->CheckState = Value;

  bool result = true;
  PGridNode parent = Node->Parent;
  if (parent != FRoot) InitIfNeeded(parent);
  if (HasAuto(toAutoTristateTracking) && parent != FRoot && !parent->Has(vsChecking) && !parent->Has(vsDisabled) &&
      IsCheckBoxType(Node->CheckType) && parent->CheckType == ctTriStateCheckBox)
    result = UpdateParentCheckState(Node, Value);
  InvalidateNode(Node);
  return result;
}

bool TBaseGridTree::UpdateParentCheckState(PGridNode Node, TCheckState NewState) {
  std::uint32_t count = 0, checked = 0;
  bool mixed = false;
  for (PGridNode run = Node->Parent->FirstChild; run; run = run->NextSibling) {
    if (!IsCheckBoxType(run->CheckType)) continue;
    const TCheckState s = run == Node ? NewState : run->CheckState;
    ++count;
    if (IsCheckedState(s)) ++checked;
    mixed |= s == csMixedNormal;
  }
  TCheckState parentState = csUncheckedNormal;
  if (checked < count && (checked > 0 || mixed))
    parentState = csMixedNormal;
  else if (count > 0 && checked == count)
    parentState = csCheckedNormal;
  PGridNode parent = Node->Parent;
  if (!DoChecking(parent, parentState)) return false;
  PerformCheckChange(parent, parentState);
  return true;
}

void TBaseGridTree::InitCheckState(PGridNode Node) {
  PGridNode parent = Node->Parent;
  bool follow = Node->CheckType == ctTriStateCheckBox && HasAuto(toAutoTristateTracking) && parent != FRoot;
  if (follow) {
    const TCheckState parentState = GetCheckState(parent);
    follow = (parentState == csCheckedNormal || parentState == csUncheckedNormal) &&
             !IsDisabledCheckState(Node->CheckState) && Node->CheckState != parentState;
  }
  if (follow)
    SetCheckState(Node, parent->CheckState);
  else if (HasSel(toSyncCheckboxesWithSelection))
    Node->CheckType = ctCheckBox;
}

TCheckState TBaseGridTree::DetermineNextCheckState(TCheckType CheckType, TCheckState CheckState) const {
  switch (CheckType) {
    case ctTriStateCheckBox:
    case ctCheckBox:
    case ctButton: return kToggled[CheckState];
    case ctRadioButton: return csCheckedNormal;
    case ctNone: break;
  }
  return csMixedNormal;
}

void TBaseGridTree::SetCheckType(PGridNode Node, TCheckType Value) {
  if (!Node || Node == FRoot || Node->CheckType == Value || ReadOnly()) return;
  Node->CheckType = Value;
  if (Value != ctTriStateCheckBox && (Node->CheckState == csMixedNormal || Node->CheckState == csMixedPressed))
    Node->CheckState = csUncheckedNormal;
  PGridNode parent = Node->Parent;
  if (HasAuto(toAutoTristateTracking) && IsCheckBoxType(Value) && parent != FRoot) {
    InitIfNeeded(parent);
    if (parent->CheckType == ctTriStateCheckBox) {
      if (parent->CheckState == csUncheckedNormal || parent->CheckState == csUncheckedDisabled)
        SetCheckState(Node, csUncheckedNormal);
      else if (parent->CheckState == csCheckedNormal || parent->CheckState == csCheckedDisabled)
        SetCheckState(Node, csCheckedNormal);
    }
  }
  InvalidateNode(Node);
}

void TBaseGridTree::SetCheckStateForAll(TCheckState CheckState, bool SelectedOnly, bool ExcludeDisabled) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  BeginUpdate();
  struct Restore {
    TBaseGridTree* tree;
    ~Restore() {
      tree->EndUpdate();
      QGuiApplication::restoreOverrideCursor();
    }
  } restore{this};
  for (PGridNode node = SelectedOnly ? GetFirstSelected() : GetFirst(); node;
       node = SelectedOnly ? GetNextSelected(node) : GetNext(node)) {
    if (ExcludeDisabled && IsDisabledCheckState(node->CheckState)) continue;
    SetCheckState(node, CheckState);
  }
}

void TBaseGridTree::ClearChecked() {
  for (PGridNode node = GetFirst(); node; node = GetNext(node))
    if (node->CheckState != csUncheckedNormal) SetCheckState(node, csUncheckedNormal);
}

std::uint32_t TBaseGridTree::CheckedCount() {
  std::uint32_t count = 0;
  for (PGridNode node = GetFirstChecked(); node; node = GetNextChecked(node)) ++count;
  return count;
}

PGridNode TBaseGridTree::GetFirstChecked(TCheckState State, bool ConsiderChildrenAbove) {
  return GetNextChecked(nullptr, State, ConsiderChildrenAbove);
}

PGridNode TBaseGridTree::GetNextChecked(PGridNode Node, TCheckState State, bool ConsiderChildrenAbove) {
  PGridNode result = NextNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && GetCheckState(result) != State) result = GetNextNoInit(result, ConsiderChildrenAbove);
  InitIfNeeded(result);
  return result;
}

PGridNode TBaseGridTree::GetPreviousChecked(PGridNode Node, TCheckState State, bool ConsiderChildrenAbove) {
  PGridNode result = PreviousNoInitFrom(Node, ConsiderChildrenAbove);
  while (result && GetCheckState(result) != State) result = GetPreviousNoInit(result, ConsiderChildrenAbove);
  InitIfNeeded(result);
  return result;
}

TBaseGridTree::TGTGridNodeEnumeration TBaseGridTree::CheckedNodes(TCheckState State, bool ConsiderChildrenAbove) {
  TGTGridNodeEnumeration e{vneChecked, this, ConsiderChildrenAbove};
  e.FCheckState = State;
  return e;
}

int TBaseGridTree::GetCheckImageIndex(PGridNode Node, TCheckType CheckType, TCheckState CheckState, bool Enabled) {
  bool hot = false;
  if (Node) {
    CheckType = Node->CheckType;
    CheckState = GetCheckState(Node);
    Enabled = !Node->Has(vsDisabled) && isEnabled();
    hot = Node == FCurrentHotNode;
  }
  if (IsDisabledCheckState(CheckState)) {
    Enabled = false;
    CheckState = kEnabled[CheckState];
  }
  if (CheckType == ctTriStateCheckBox) CheckType = ctCheckBox;
  if (hot && (CheckState == csUncheckedNormal || CheckState == csCheckedNormal) &&
      (QGuiApplication::mouseButtons() & Qt::LeftButton) && (FLastHitInfo.HitPositions & hiOnItemCheckbox))
    CheckState = static_cast<TCheckState>(CheckState + 1);
  if (CheckType == ctNone) return -1;
  const bool checked = CheckState == csCheckedNormal || CheckState == csCheckedPressed;
  const bool mixedState = CheckState == csMixedNormal || CheckState == csMixedPressed;
  int base = 17;
  if (!mixedState) {
    if (CheckType == ctCheckBox) base = checked ? 13 : 9;
    else if (CheckType == ctRadioButton) base = checked ? 5 : 1;
    else base = 21;
  }
  const bool pressed =
      CheckState == csUncheckedPressed || CheckState == csCheckedPressed || CheckState == csMixedPressed;
  const int look = !Enabled ? 3 : pressed ? 2 : hot ? 1 : 0;
  return base + look;
}

}  // namespace veltrum::grid
