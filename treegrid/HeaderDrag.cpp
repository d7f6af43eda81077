// Dragging a header column to a new position: a translucent picture of the cell (the
// header's drag image) follows the pointer, the cell under it shows a drop mark, and
// the release moves the column or reports it dragged out.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <QPainter>
#include <QThread>

namespace veltrum::grid {

void TGTHeader::BeginColumnDrag(QPoint P, QPoint Start) {
  TGridTreeColumns& columns = *FColumns;
  columns.FDropTarget = NoColumn;
  const QPoint startClient = FOwner->viewport()->mapFromGlobal(Start);
  columns.FDragIndex = columns.ColumnFromPosition(QPoint(startClient.x(), startClient.y() + FHeight));
  if (!columns.IsValidColumn(columns.FDragIndex)) return;
  TGridTreeColumn& column = columns[columns.FDragIndex];
  QImage image(std::max(1, column.Width()), std::max(1, FHeight), QImage::Format_ARGB32_Premultiplied);
  image.fill(FOwner->ToColor(toolkit::clBtnFace));
  {
    QPainter painter(&image);
    const int rtlOffset = FOwner->UseRightToLeftAlignment() ? FOwner->ComputeRightToLeftOffset(false) : 0;
    columns.PaintHeader(painter, QRect(column.FLeft, 0, column.Width(), FHeight), QPoint(-rtlOffset, 0), rtlOffset);
  }
  if (!FDragImage) {
    // The caption picture: a little darker than the header, fairly transparent, no fade.
    FDragImage = std::make_unique<TGTDragImage>(FOwner);
    FDragImage->Fade = false;
    FDragImage->PreBlendBias = -50;
    FDragImage->Transparency = 140;
  }
  FDragImage->MoveRestriction = Has(hoRestrictDrag) ? dmrHorizontalOnly : dmrNone;
  const QPoint imagePosition = FOwner->viewport()->mapToGlobal(QPoint(column.Left(), 0)) - QPoint(0, FHeight);
  FDragImage->PrepareDrag(image, imagePosition, Start, false);
  FDragImage->ShowDragImage();
  FDragImage->DragTo(P);
}

bool TGTHeader::DragColumnTo(QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  const QPoint client = FOwner->viewport()->mapFromGlobal(P);
  const TColumnIndex column = columns.ColumnFromPosition(QPoint(client.x(), client.y() + FHeight));
  bool needRepaint = column != -2 && column != columns.FDropTarget;
  if (column >= 0) {
    int left = 0, right = 0;
    columns.GetColumnBounds(column, left, right);
    const bool before = client.x() < (left + right) / 2;
    if (columns.FDropBefore != before) {
      columns.FDropBefore = before;
      needRepaint = true;
    }
  }
  if (needRepaint) {
    if (columns.IsValidColumn(columns.FDropTarget)) Invalidate(&columns[columns.FDropTarget]);
    columns.FDropTarget = NoColumn;
    if (column >= 0) {
      columns.FDropTarget = column;
      Invalidate(&columns[column]);
    }
  }
  if (FDragImage) FDragImage->DragTo(P);
  return true;
}

void TGTHeader::EndColumnDrag(QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  if (FDragImage) FDragImage->EndDrag();
  const QRect window(FOwner->mapToGlobal(QPoint(0, 0)), FOwner->size());
  const TColumnIndex dragged = columns.FDragIndex;
  const TColumnIndex target = columns.FDropTarget;
  if (target >= 0 && target != dragged && window.contains(P) && columns.IsValidColumn(dragged)) {
    TGridTreeColumn& column = columns[dragged];
    const TColumnPosition oldPosition = column.Position();
    const TColumnPosition targetPosition = columns[target].Position();
    const bool fromLower = oldPosition < targetPosition;
    TColumnPosition position;
    if (columns.FDropBefore)
      position = fromLower ? targetPosition - 1 : targetPosition;
    else
      position = fromLower ? targetPosition : targetPosition + 1;
    column.SetPosition(position);
    FOwner->DoHeaderDragged(dragged, oldPosition);
  } else {
    FOwner->DoHeaderDraggedOut(dragged, P);
  }
  columns.FDropTarget = NoColumn;
  RefreshHeaderArea();
}

}  // namespace veltrum::grid
