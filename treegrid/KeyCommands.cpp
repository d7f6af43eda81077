// The command keys: Escape, Space, Ctrl+A, the context-menu key, the numeric-pad
// expand and collapse keys, F1 and F2. Other printable keys may start a search.
#include "treegrid/BaseGridTree.h"
#include "platform/toolkit/ApplicationHelp.h"
#include "treegrid/GridHeader.h"

namespace veltrum::grid {

namespace {

// "*", "+", "-" and "/" act as the numeric-pad keys wherever they are typed.
int PadKey(int Key, const QString& Text) {
  if (Text == QLatin1String("*")) return Qt::Key_Asterisk;
  if (Text == QLatin1String("+")) return Qt::Key_Plus;
  if (Text == QLatin1String("-")) return Qt::Key_Minus;
  if (Text == QLatin1String("/")) return Qt::Key_Slash;
  return Key;
}

}  // namespace

void TBaseGridTree::HandleCommandKey(int Key, Qt::KeyboardModifiers Shift, const QString& Text) {
  const bool searching = FStates & tsIncrementalSearching;
  const bool ctrl = Shift & Qt::ControlModifier;
  const bool alt = Shift & Qt::AltModifier;
  auto searchKey = [&] {
    const bool printable = !Text.isEmpty() && Text.at(0).unicode() >= 32;
    if (printable && ctrl == alt) DoStateChange(tsIncrementalSearchPending);
  };
  switch (PadKey(Key, Text)) {
    case Qt::Key_Escape:
      if (IsMouseSelecting()) {
        DoStateChange(0, tsDrawSelPending | tsDrawSelecting);
        viewport()->update();
      } else if (FStates & tsEditing) {
        CancelEditing();
      }
      return;
    case Qt::Key_Space:
      if (HasMisc(toCheckSupport) && FFocusedNode && FFocusedNode->CheckType != ctNone)
        ApplyCheckInput(FFocusedNode, FSelectionCount > 1);
      else
        searchKey();
      return;
    case Qt::Key_A:
      if (ctrl)
        SelectAll(true);
      else
        searchKey();
      return;
    case Qt::Key_Menu:
      ShowContextMenuForFocus();
      return;
    case Qt::Key_Asterisk:
      if (searching) searchKey();
      else if (FFocusedNode) FullExpand(FFocusedNode);
      return;
    case Qt::Key_Plus:
      if (searching) return;
      if (ctrl) {
        const bool withShift = Shift == (Qt::ControlModifier | Qt::ShiftModifier);
        if (withShift || (HasMisc(toReverseFullExpandHotKey) && Shift == Qt::ControlModifier))
          FullExpand(nullptr);
        else if (Shift == Qt::ControlModifier)
          FHeader->AutoFitColumns(true, smaUseColumnOption, -1, -1);
      } else if (Shift == Qt::NoModifier) {
        if (FFocusedNode && !FFocusedNode->Has(vsExpanded)) ToggleNode(FFocusedNode);
      } else {
        searchKey();
      }
      return;
    case Qt::Key_Minus:
      if (searching) {
        searchKey();
      } else if (ctrl) {
        if (HasMisc(toReverseFullExpandHotKey) != static_cast<bool>(Shift & Qt::ShiftModifier))
          FullCollapse(nullptr);
        else
          FHeader->RestoreColumns();
      } else if (FFocusedNode && FFocusedNode->Has(vsExpanded)) {
        ToggleNode(FFocusedNode);
      }
      return;
    case Qt::Key_Slash:
      if (searching) searchKey();
      else if (FFocusedNode) FullCollapse(FFocusedNode);
      return;
    case Qt::Key_F1:
      AskForHelp();
      return;
    case Qt::Key_F2:
      if (Shift == Qt::NoModifier && FFocusedNode && CanEdit(FFocusedNode, FFocusedColumn)) {
        FEditColumn = FFocusedColumn;
        DoEdit();
      }
      return;
    default:
      searchKey();
      return;
  }
}

void TBaseGridTree::ShowContextMenuForFocus() {
  if (!FFocusedNode) {
    DoPopupMenu(nullptr, FFocusedColumn, QPoint(-1, -1));
    return;
  }
  const QRect text = GetDisplayRect(FFocusedNode, FFocusedColumn, true);
  int width = DoGetNodeWidth(FFocusedNode, FFocusedColumn, nullptr);
  const int limit = FHeader->Columns().IsValidColumn(FFocusedColumn) ? FHeader->Columns()[FFocusedColumn].Width()
                                                                      : ClientWidth();
  width = std::min(width, limit);
  DoPopupMenu(FFocusedNode, FFocusedColumn, QPoint(text.left() + width / 2, text.center().y()));
}

void TBaseGridTree::AskForHelp() {
  if (!OnGetHelpContext) return;
  int context = 0;
  const TColumnIndex column = std::max<TColumnIndex>(FFocusedColumn, 0);
  for (PGridNode run = FFocusedNode; run && run != FRoot && context == 0; run = run->Parent)
    OnGetHelpContext(this, run, column, context);
  if (context == 0) context = toolkit::HelpContextOf(*this);
  if (context != 0) ShowHelp(context);
}

void TBaseGridTree::ShowHelp(int HelpContext) { toolkit::ShowApplicationHelp(HelpContext); }

}  // namespace veltrum::grid
