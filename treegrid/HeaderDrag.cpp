// Dragging a header column to a new position: a translucent image of the cell
// follows the pointer, the cell under it shows a drop mark, and the release moves the
// column or reports it dragged out.
#include "treegrid/BaseGridTree.h"

#include <QPainter>
#include <QThread>

namespace veltrum::grid {

namespace {

// The floating image of the dragged cell.
class TColumnDragImage : public QWidget {
 public:
  TColumnDragImage(QWidget* owner, QImage image)
      : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
        image_(std::move(image)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(0.6);
    setFixedSize(image_.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

}  // namespace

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
  auto* window = new TColumnDragImage(FOwner, image);
  const QPoint imagePosition = FOwner->viewport()->mapToGlobal(QPoint(column.Left(), 0)) - QPoint(0, FHeight);
  window->move(imagePosition.x() + (Has(hoRestrictDrag) ? 0 : P.x() - Start.x()), imagePosition.y());
  window->setProperty("hotSpot", P - imagePosition);
  window->show();
  FDragImage = window;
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
  if (FDragImage) {
    const QPoint hotSpot = FDragImage->property("hotSpot").toPoint();
    const int y = Has(hoRestrictDrag) ? FDragImage->y() : P.y() - hotSpot.y();
    FDragImage->move(P.x() - hotSpot.x(), y);
  }
  return true;
}

void TGTHeader::EndColumnDrag(QPoint P) {
  TGridTreeColumns& columns = *FColumns;
  if (FDragImage) FDragImage->close();
  FDragImage = nullptr;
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
    if (FOwner->OnHeaderDragged) FOwner->OnHeaderDragged(this, dragged, oldPosition);
  } else if (FOwner->OnHeaderDraggedOut) {
    FOwner->OnHeaderDraggedOut(this, dragged, P);
  }
  columns.FDropTarget = NoColumn;
  RefreshHeaderArea();
}

}  // namespace veltrum::grid
