// The rubber-band selection: the band rectangle in absolute tree coordinates and the
// walk over the rows between the previous and the current band, changing only the
// nodes whose inside/outside state changed.
#include "treegrid/BaseGridTree.h"

#include <QApplication>

#include <algorithm>

namespace veltrum::grid {

namespace {

bool RowInRect(const QRect& R, int NodeTop, int NodeBottom) { return R.top() < NodeBottom && NodeTop < R.bottom(); }

bool LabelInRect(const QRect& R, int TextLeft, int TextRight, int NodeTop, int NodeBottom) {
  return TextRight >= R.left() && R.right() >= TextLeft && RowInRect(R, NodeTop, NodeBottom);
}

// QRect's right/bottom are inclusive; the band works with exclusive edges.
QRect Normalised(const QRect& R) {
  const int left = std::min(R.left(), R.left() + R.width());
  const int right = std::max(R.left(), R.left() + R.width());
  const int top = std::min(R.top(), R.top() + R.height());
  const int bottom = std::max(R.top(), R.top() + R.height());
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void TBaseGridTree::StartDrawSelection(int X, int Y, Qt::KeyboardModifiers Shift) {
  FDrawSelShiftState = Shift & ~Qt::AltModifier;
  FNewSelRect = QRect(X + FEffectiveOffsetX, Y - FOffsetY, 0, 0);
  FLastSelRect = QRect(0, 0, 0, 0);
  DoStateChange(tsDrawSelPending);
}

bool TBaseGridTree::CalculateSelectionRect(int X, int Y) {
  if (FStates & tsDrawSelecting) FLastSelRect = FNewSelRect;
  const int maxX = std::max<int>(ClientWidth(), static_cast<int>(FRangeX));
  const int maxY = std::max<int>(ClientHeight(), static_cast<int>(FRangeY));
  const int right = std::clamp(X + FEffectiveOffsetX, 0, maxX);
  const int bottom = std::clamp(Y - FOffsetY, 0, maxY);
  // Width and height keep the sign of the drag; the start corner stays where it was.
  FNewSelRect.setWidth(right - FNewSelRect.left());
  FNewSelRect.setHeight(bottom - FNewSelRect.top());
  return FLastSelRect != FNewSelRect;
}

bool TBaseGridTree::HandleDrawSelection(int X, int Y) {
  if (FStates & tsDrawSelPending) {
    if (std::abs(FNewSelRect.width()) <= QApplication::startDragDistance() &&
        std::abs(FNewSelRect.height()) <= QApplication::startDragDistance())
      return false;
    if (FStates & tsClearPending) {
      DoStateChange(0, tsClearPending);
      ClearSelection();
    }
    DoStateChange(tsDrawSelecting, tsDrawSelPending);
    if (FHeader->MainColumn() != NoColumn) FFocusedColumn = FHeader->MainColumn();
  }
  (void)X;
  (void)Y;
  if (IsEmpty() || !(FStates & tsDrawSelecting)) return false;
  const QRect oldRect = Normalised(FLastSelRect);
  const QRect newRect = Normalised(FNewSelRect);
  ClearTempCache();
  const TColumnIndex main = FHeader->MainColumn();
  const bool columns = FHeader->UseColumns() && main != NoColumn;
  TBiDiMode bidi = FBiDiMode;
  TAlignment alignment = FAlignment;
  int nodeLeft = FEffectiveOffsetX;
  int nodeRight = FEffectiveOffsetX + ClientWidth();
  if (columns) {
    const TGridTreeColumn& column = FHeader->Columns()[main];
    bidi = column.BiDiMode();
    alignment = column.Alignment();
    nodeLeft = column.Left();
    nodeRight = nodeLeft + column.Width();
  }
  const bool changed = bidi == bdLeftToRight
                           ? CollectSelectedNodesLTR(main, nodeLeft, nodeRight, alignment, oldRect, newRect)
                           : CollectSelectedNodesRTL(main, nodeLeft, nodeRight, alignment, oldRect, newRect);
  if (!changed) return false;
  PackSelection();
  if (FTempNodeCount > 0) {
    if (FStates & tsClearOnNewSelection) {
      DoStateChange(0, tsClearOnNewSelection);
      ClearSelection(false);
    }
    AddToSelection(FTempNodeCache, static_cast<int>(FTempNodeCount), false);
    ClearTempCache();
  }
  Change(nullptr);
  return true;
}


bool TBaseGridTree::CollectSelectedNodesLTR(int MainColumn, int NodeLeft, int NodeRight, TAlignment Alignment,
                                            const QRect& OldRect, const QRect& NewRect) {
  const bool toggle = FDrawSelShiftState & Qt::ControlModifier;
  auto applyBand = [this, toggle](PGridNode node, bool inOld, bool inNew) {
    if (inOld == inNew) return false;
    if (toggle ? node->Has(vsSelected) : !inNew)
      InternalRemoveFromSelection(node);
    else
      InternalCacheNode(node);
    return true;
  };
  const bool wholeRows = HasSel(toSimpleDrawSelection) || HasSel(toFullRowSelect);
  const bool columns = FHeader->UseColumns();
  const int totalWidth = columns ? FHeader->Columns().TotalWidth() : 0;
  const int maxBottom = std::max(OldRect.bottom(), NewRect.bottom());
  int nodeTop = 0;
  PGridNode run = GetNodeAt(0, std::min(OldRect.top(), NewRect.top()), false, nodeTop);
  if (!run) return false;
  int level = static_cast<int>(GetNodeLevel(run));
  int textLeft = NodeLeft + GetOffset(ofsLabel, run);
  bool changed = false;
  while (run) {
    const int nodeBottom = nodeTop + static_cast<int>(OwnRowHeight(run));
    bool inOld, inNew;
    if (wholeRows) {
      auto in = [&](const QRect& R) {
        return R.top() < nodeBottom && nodeTop < R.bottom() && textLeft < R.right() &&
               (!columns || R.left() < totalWidth);
      };
      inOld = in(OldRect);
      inNew = in(NewRect);
    } else {
      int bound = NodeRight;
      if (columns && HasAuto(toAutoSpanColumns) && MainColumn != NoColumn) {
        const TGridTreeColumns& cols = FHeader->Columns();
        for (TColumnIndex next = cols.GetNextVisibleColumn(MainColumn);
             next != NoColumn && cols[next].BiDiMode() == bdLeftToRight && IsCellEmpty(run, next);
             next = cols.GetNextVisibleColumn(next))
          bound = cols[next].Left() + cols[next].Width();
      }
      int left = textLeft;
      int right = bound;
      if (textLeft < OldRect.left() || textLeft < NewRect.left() || Alignment != taLeftJustify) {
        const int textWidth = DoGetNodeWidth(run, MainColumn, nullptr);
        if (textWidth < bound - textLeft) {
          if (Alignment == taLeftJustify) {
            right = textLeft + textWidth;
          } else if (Alignment == taCenter) {
            left = (textLeft + bound - textWidth) / 2;
            right = left + textWidth;
          } else {
            left = bound - textWidth;
          }
        }
      }
      inOld = LabelInRect(OldRect, left, right, nodeTop, nodeBottom);
      inNew = LabelInRect(NewRect, left, right, nodeTop, nodeBottom);
    }
    changed |= applyBand(run, inOld, inNew);
    nodeTop = nodeBottom;
    if (nodeTop > maxBottom) break;
    PGridNode next = GetNextVisibleNoInit(run, true);
    if (!next) break;
    const int nextLevel = static_cast<int>(GetNodeLevel(next));
    textLeft += FIndent * (nextLevel - level);
    level = nextLevel;
    run = next;
  }
  return changed;
}

bool TBaseGridTree::CollectSelectedNodesRTL(int MainColumn, int NodeLeft, int NodeRight, TAlignment Alignment,
                                            const QRect& OldRect, const QRect& NewRect) {
  // Measured from the right; the alignment is mirrored first.
  if (Alignment == taLeftJustify)
    Alignment = taRightJustify;
  else if (Alignment == taRightJustify)
    Alignment = taLeftJustify;
  const bool toggle = FDrawSelShiftState & Qt::ControlModifier;
  auto applyBand = [this, toggle](PGridNode node, bool inOld, bool inNew) {
    if (inOld == inNew) return false;
    if (toggle ? node->Has(vsSelected) : !inNew)
      InternalRemoveFromSelection(node);
    else
      InternalCacheNode(node);
    return true;
  };
  const bool columns = FHeader->UseColumns();
  const int maxBottom = std::max(OldRect.bottom(), NewRect.bottom());
  int nodeTop = 0;
  PGridNode run = GetNodeAt(0, std::min(OldRect.top(), NewRect.top()), false, nodeTop);
  if (!run) return false;
  int level = static_cast<int>(GetNodeLevel(run));
  int currentRight = NodeRight - (FMargin + (level + (Has(toShowRoot) ? 1 : 0)) * FIndent);
  bool changed = false;
  while (run) {
    const int nodeBottom = nodeTop + static_cast<int>(OwnRowHeight(run));
    int textRight = currentRight;
    if (HasMisc(toCheckSupport) && FStateImages && run->CheckType != ctNone)
      textRight -= FStateImages->Width() + FImagesMargin;
    textRight -= GetNodeImageSize(run, ikNormal, MainColumn, false).width() +
                 (HasNodeImage(run, ikNormal, MainColumn) ? ScaledPixels(2) : 0);
    if (FStateImages || OnGetImageIndexEx)
      textRight -= GetNodeImageSize(run, ikState, MainColumn, false).width() +
                   (HasNodeImage(run, ikState, MainColumn) ? ScaledPixels(2) : 0);
    bool inOld, inNew;
    if (HasSel(toSimpleDrawSelection)) {
      inOld = RowInRect(OldRect, nodeTop, nodeBottom);
      inNew = RowInRect(NewRect, nodeTop, nodeBottom);
    } else {
      int bound = NodeLeft;
      if (columns && HasAuto(toAutoSpanColumns) && MainColumn != NoColumn) {
        const TGridTreeColumns& cols = FHeader->Columns();
        for (TColumnIndex previous = cols.GetPreviousVisibleColumn(MainColumn);
             previous != NoColumn && cols[previous].BiDiMode() != bdLeftToRight && IsCellEmpty(run, previous);
             previous = cols.GetPreviousVisibleColumn(previous))
          bound = cols[previous].Left();
      }
      int left = bound;
      int right = textRight;
      if (textRight > OldRect.right() || textRight > NewRect.right() || Alignment != taRightJustify) {
        const int textWidth = DoGetNodeWidth(run, MainColumn, nullptr);
        if (textWidth < textRight - bound) {
          if (Alignment == taLeftJustify) {
            left = bound;
            right = bound + textWidth;
          } else if (Alignment == taCenter) {
            left = (textRight + bound - textWidth) / 2;
            right = left + textWidth;
          } else {
            left = textRight - textWidth;
          }
        }
      }
      inOld = LabelInRect(OldRect, left, right, nodeTop, nodeBottom);
      inNew = LabelInRect(NewRect, left, right, nodeTop, nodeBottom);
    }
    changed |= applyBand(run, inOld, inNew);
    nodeTop = nodeBottom;
    if (nodeTop > maxBottom) break;
    PGridNode next = GetNextVisibleNoInit(run, true);
    if (!next) break;
    const int nextLevel = static_cast<int>(GetNodeLevel(next));
    currentRight -= FIndent * (nextLevel - level);
    level = nextLevel;
    run = next;
  }
  return changed;
}

}  // namespace veltrum::grid
