// Keyboard input: navigation keys move the focus and extend or replace the
// selection; command keys expand, collapse, select all, open the context menu and ask
// for help. Keys that do neither may feed an incremental search.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"
#include "treegrid/detail/KeyModifiers.h"

#include <QKeyEvent>

namespace veltrum::grid {

namespace {

bool IsNavigationKey(int Key) {
  switch (Key) {
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TBaseGridTree::DoKeyAction(int& Key, Qt::KeyboardModifiers& Shift) {
  bool doDefault = true;
  if (OnKeyAction) OnKeyAction(this, Key, Shift, doDefault);
  return doDefault;
}

bool TBaseGridTree::focusNextPrevChild(bool Next) {
  // With WantTabs the Tab key stays in the tree.
  if (WantTabs) return false;
  return QAbstractScrollArea::focusNextPrevChild(Next);
}

void TBaseGridTree::keyReleaseEvent(QKeyEvent* event) {
  QAbstractScrollArea::keyReleaseEvent(event);
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) EnsureNodeFocused();
}

void TBaseGridTree::keyPressEvent(QKeyEvent* event) {
  // While the header drags or tracks a column, Escape is the header's.
  if (event->key() == Qt::Key_Escape && (FHeader->States() & ~hsLoading) && FHeader->CancelMouseAction())
    return event->accept();
  StopWheelPanning();
  int key = event->key();
  // Any key but an arrow closes a hint that is up.
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) HideHintWindow();
  Qt::KeyboardModifiers shift = ShiftAltCtrl(event->modifiers());
  // Shift+Tab arrives as Backtab: the tree treats it as Tab with Shift.
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    shift |= Qt::ShiftModifier;
  }
  event->accept();
  if (!DoKeyAction(key, shift)) return;
  if (IsNavigationKey(key) && FRoot->ChildCount > 0)
    HandleNavigationKey(key, shift);
  else
    HandleCommandKey(key, shift, event->text());
  // The character the key types belongs to a search that either path marked for it.
  if (FStates & tsIncrementalSearchPending) {
    DoStateChange(0, tsIncrementalSearchPending);
    if (key == Qt::Key_Backspace)
      HandleIncrementalSearch(u'\b');
    else
      HandleIncrementalSearchText(event->text());
  }
}

void TBaseGridTree::HandleNavigationKey(int Key, Qt::KeyboardModifiers Shift) {
  const bool editing = FStates & tsEditing;
  const bool shiftHeld = Shift & Qt::ShiftModifier;
  const bool ctrl = Shift & Qt::ControlModifier;
  const bool extend = shiftHeld && HasSel(toMultiSelect) && !editing;
  bool rangeToggle = extend && (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown || Key == Qt::Key_End ||
                                Key == Qt::Key_Home);
  const bool repaint = rangeToggle || FSelectionCount > 1;
  const bool clearFirst = Shift == Qt::NoModifier || (HasMisc(toGridExtensions) && !shiftHeld) ||
                          !HasSel(toMultiSelect) || Key == Qt::Key_Backspace || Key == Qt::Key_Tab;
  PGridNode lastFocused = FFocusedNode;
  if (!lastFocused && Shift != Qt::NoModifier) lastFocused = GetFirstVisible(nullptr, true);
  if (!FRangeAnchor) {
    PGridNode first = GetFirstSelected();
    FRangeAnchor = first ? first : GetFirst();
  }
  TNavigationStep step{Key, Shift, extend, rangeToggle, lastFocused};
  if (!MoveFocusForKey(step)) return;
  rangeToggle = step.RangeToggle;

  bool cleared = false;
  if (clearFirst && !(FFocusedNode == lastFocused && FSelectionCount == 1)) {
    ClearSelection(FFocusedNode == nullptr);
    cleared = true;
  }
  if (Shift == Qt::NoModifier) {
    FRangeAnchor = FFocusedNode;
    FLastSelectionLevel = GetNodeLevelForSelectConstraint(FFocusedNode);
  }
  if (FFocusedNode) {
    if (rangeToggle) {
      ToggleSelection(lastFocused, FFocusedNode);
    } else if (FFocusedNode != lastFocused) {
      if (cleared)
        AddToSelection(FFocusedNode, false);
      else
        ToggleSelection(lastFocused, FFocusedNode);
    }
  }
  if (repaint) viewport()->update();
  (void)ctrl;
}

}  // namespace veltrum::grid
