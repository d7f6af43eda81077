// The rubber-band selection: the band rectangle in absolute tree coordinates and the
// walk over the rows between the previous and the current band, changing only the
// nodes whose inside/outside state changed.
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QApplication>

#include <algorithm>

namespace veltrum::grid {

namespace {

bool RowInRect(const QRect& R, int NodeTop, int NodeBottom) { return R.top() < NodeBottom && NodeTop < R.bottom(); }

bool LabelInRect(const QRect& R, int TextLeft, int TextRight, int NodeTop, int NodeBottom) {
  return TextRight >= R.left() && R.right() >= TextLeft && RowInRect(R, NodeTop, NodeBottom);
}

// A label's extent on its row, right edge exclusive.
struct TLabelSpan {
  int Left;
  int Right;
};

// All the room from the edge a label's text starts at to the far bound of its column;
// sign is 1 where the text runs rightwards from textEdge, -1 where it runs leftwards.
TLabelSpan WholeRoom(int sign, int textEdge, int bound) {
  return sign > 0 ? TLabelSpan{textEdge, bound} : TLabelSpan{bound, textEdge};
}

// Where a label `width` wide lies in that room: against its text edge when left-justified
// (a right-to-left column mirrors that, so the text edge is the right one there),
// centred, or against the bound; a label as wide as the room takes all of it.
TLabelSpan PlaceLabel(int sign, int textEdge, int bound, int width, TAlignment alignment) {
  TLabelSpan span = WholeRoom(sign, textEdge, bound);
  if (width >= sign * (bound - textEdge)) return span;
  if (alignment == taLeftJustify) {
    (sign > 0 ? span.Right : span.Left) = textEdge + sign * width;
  } else if (alignment == taCenter) {
    span.Left = (textEdge + bound - width) / 2;
    span.Right = span.Left + width;
  } else {
    (sign > 0 ? span.Left : span.Right) = bound - sign * width;
  }
  return span;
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
    // The band lies in tree-image coordinates, and so does the column's unscrolled extent.
    column.GetUnscrolledBounds(nodeLeft, nodeRight);
  }
  const bool changed =
      CollectSelectedNodes(bidi == bdLeftToRight, main, nodeLeft, nodeRight, alignment, oldRect, newRect);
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


bool TBaseGridTree::CollectSelectedNodes(bool LeftToRight, int MainColumn, int NodeLeft, int NodeRight,
                                         TAlignment Alignment, const QRect& OldRect, const QRect& NewRect) {
  const bool toggle = FDrawSelShiftState & Qt::ControlModifier;
  const bool wholeRows = HasSel(toSimpleDrawSelection) || (LeftToRight && HasSel(toFullRowSelect));
  const bool columns = FHeader->UseColumns();
  const int totalWidth = columns && LeftToRight ? FHeader->Columns().TotalWidth() : 0;
  const int sign = LeftToRight ? 1 : -1;
  const int maxBottom = std::max(OldRect.bottom(), NewRect.bottom());
  int nodeTop = 0;
  PGridNode run = GetNodeAt(0, std::min(OldRect.top(), NewRect.top()), false, nodeTop);
  if (!run) return false;
  int level = static_cast<int>(GetNodeLevel(run));
  // Where the row's label starts before its check box and images: the left edge of the
  // label in a left-to-right column, the right edge of the indented row in a
  // right-to-left one, whose check box and images come first.
  int indentEdge = LeftToRight ? NodeLeft + GetOffset(ofsLabel, run)
                               : NodeRight - (FMargin + (level + (Has(toShowRoot) ? 1 : 0)) * FIndent);
  auto textEdgeOf = [&](PGridNode node) {
    if (LeftToRight) return indentEdge;
    int edge = indentEdge;
    edge -= CheckImageWidth(node);
    edge -= GetNodeImageSize(node, ikNormal, MainColumn, false).width() +
            (HasNodeImage(node, ikNormal, MainColumn) ? ScaledPixels(2) : 0);
    if (StateImages() || OnGetImageIndexEx)
      edge -= GetNodeImageSize(node, ikState, MainColumn, false).width() +
              (HasNodeImage(node, ikState, MainColumn) ? ScaledPixels(2) : 0);
    return edge;
  };
  // How far the label may reach: its column's far side, or on into the empty cells
  // beside it that read in the same direction.
  auto labelBoundOf = [&](PGridNode node) {
    int bound = LeftToRight ? NodeRight : NodeLeft;
    if (!columns || !HasAuto(toAutoSpanColumns) || MainColumn == NoColumn) return bound;
    const TGridTreeColumns& cols = FHeader->Columns();
    auto beside = [&](TColumnIndex c) {
      return LeftToRight ? cols.GetNextVisibleColumn(c) : cols.GetPreviousVisibleColumn(c);
    };
    for (TColumnIndex c = beside(MainColumn);
         c != NoColumn && (cols[c].BiDiMode() == bdLeftToRight) == LeftToRight && IsCellEmpty(node, c);
         c = beside(c)) {
      int left = 0, right = 0;
      cols[c].GetUnscrolledBounds(left, right);
      bound = LeftToRight ? right : left;
    }
    return bound;
  };
  bool changed = false;
  while (run) {
    const int nodeBottom = nodeTop + static_cast<int>(OwnRowHeight(run));
    const int textEdge = textEdgeOf(run);
    bool inOld, inNew;
    if (wholeRows) {
      auto in = [&](const QRect& R) {
        return RowInRect(R, nodeTop, nodeBottom) &&
               (!LeftToRight || (textEdge < R.right() && (!columns || R.left() < totalWidth)));
      };
      inOld = in(OldRect);
      inNew = in(NewRect);
    } else {
      const int bound = labelBoundOf(run);
      // The label's width is measured only where the band's side reaches into the text or
      // the label does not start at its text edge; otherwise the whole room is as good.
      const bool bandReachesText = LeftToRight ? textEdge < OldRect.left() || textEdge < NewRect.left()
                                               : textEdge > OldRect.right() || textEdge > NewRect.right();
      const TLabelSpan span =
          bandReachesText || Alignment != taLeftJustify
              ? PlaceLabel(sign, textEdge, bound, DoGetNodeWidth(run, MainColumn, nullptr), Alignment)
              : WholeRoom(sign, textEdge, bound);
      inOld = LabelInRect(OldRect, span.Left, span.Right, nodeTop, nodeBottom);
      inNew = LabelInRect(NewRect, span.Left, span.Right, nodeTop, nodeBottom);
    }
    if (inOld != inNew) {
      if (toggle ? run->Has(vsSelected) : !inNew)
        InternalRemoveFromSelection(run);
      else
        InternalCacheNode(run);
      changed = true;
    }
    nodeTop = nodeBottom;
    if (nodeTop > maxBottom) break;
    PGridNode next = GetNextVisibleNoInit(run, true);
    if (!next) break;
    const int nextLevel = static_cast<int>(GetNodeLevel(next));
    indentEdge += sign * FIndent * (nextLevel - level);
    level = nextLevel;
    run = next;
  }
  return changed;
}

}  // namespace veltrum::grid
