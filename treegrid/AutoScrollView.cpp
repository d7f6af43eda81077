// Auto-scroll near the edges during a rubber band or a drag, and the steady scroll of
// wheel panning; both run on timer 4.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridHeader.h"

#include <QCursor>
#include <QDateTime>

#include <cmath>

namespace veltrum::grid {

bool TBaseGridTree::CanAutoScroll() const {
  const bool panning = IsPanning();
  const bool headerIdle = (FHeader->States() & ~hsLoading) == 0;
  return (HasAuto(toAutoScroll) || panning) && headerIdle &&
         (IsMouseSelecting() || (FStates & (tsOLEDragging | tsToolkitDragging)) || FDropTargetActive || panning);
}

TScrollDirections TBaseGridTree::DetermineScrollDirections(int X, int Y) {
  TScrollDirections result = 0;
  if (!CanAutoScroll()) return result;
  if (IsPanning()) {
    const int dx = X - FLastClickPos.x();
    const int dy = Y - FLastClickPos.y();
    if (dx < -8) result |= sdLeft;
    if (dx > 8) result |= sdRight;
    if (dy < -8) result |= sdUp;
    if (dy > 8) result |= sdDown;
    return result;
  }
  const int margin = static_cast<int>(FDefaultNodeHeight);
  if (X < margin && FEffectiveOffsetX != 0) result |= sdLeft;
  if (ClientWidth() + FEffectiveOffsetX < static_cast<int>(FRangeX) && X > ClientWidth() - margin) result |= sdRight;
  if (Y < margin && FOffsetY != 0) result |= sdUp;
  if (ClientHeight() - FOffsetY < static_cast<int>(FRangeY) && Y > ClientHeight() - margin) result |= sdDown;
  if (result != 0 && (FDropTargetActive || (FStates & tsToolkitDragging))) {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (FDragScrollStart == 0) FDragScrollStart = now;
    if (now - FDragScrollStart < static_cast<std::int64_t>(AutoScrollDelay)) result = 0;
  }
  return result;
}

void TBaseGridTree::DoAutoScroll(int X, int Y) {
  FScrollDirections = DetermineScrollDirections(X, Y);
  if (IsPanning()) return;
  if (FScrollDirections != 0) {
    if (!(FStates & (tsScrollPending | tsScrolling))) {
      DoStateChange(tsScrollPending);
      StartTimer(ScrollTimer, static_cast<int>(AutoScrollDelay));
    }
  } else if (FStates & (tsScrollPending | tsScrolling)) {
    StopTimer(ScrollTimer);
    DoStateChange(0, tsScrollPending | tsScrolling);
  }
}

void TBaseGridTree::DoTimerScroll() {
  const QPoint P = QCursor::pos();
  const QRect R(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
  const bool inRect = R.contains(P);
  const QPoint CP = viewport()->mapFromGlobal(P);
  const bool panning = IsPanning();
  if (!(IsMouseSelecting() || inRect || panning)) return;
  const int stepY = std::min<int>(FScrollBarOptions->VerticalIncrement(), ClientHeight());
  const int stepX = FScrollBarOptions->HorizontalIncrement();
  int deltaY = 0;
  int deltaX = 0;
  if (FScrollDirections & sdUp) {
    deltaY = panning ? FLastClickPos.y() - CP.y() - 8 : inRect ? stepY : stepY * std::abs(R.top() - P.y());
    if (FOffsetY == 0) FScrollDirections &= ~sdUp;
  }
  if (FScrollDirections & sdDown) {
    deltaY = panning ? FLastClickPos.y() - CP.y() + 8 : inRect ? -stepY : -stepY * std::abs(P.y() - R.bottom());
    if (ClientHeight() - FOffsetY == static_cast<int>(FRangeY)) FScrollDirections &= ~sdDown;
  }
  if (FScrollDirections & sdLeft) {
    deltaX = panning ? FLastClickPos.x() - CP.x() - 8 : inRect ? stepX : std::abs(R.left() - P.x()) * stepX;
    if (FEffectiveOffsetX == 0) FScrollDirections &= ~sdLeft;
  }
  if (FScrollDirections & sdRight) {
    deltaX = panning ? FLastClickPos.x() - CP.x() + 8 : inRect ? -stepX : -stepX * std::abs(P.x() - R.right());
    if (ClientWidth() + FEffectiveOffsetX == static_cast<int>(FRangeX)) FScrollDirections &= ~sdRight;
  }
  if (UseRightToLeftAlignment()) deltaX = -deltaX;
  if (IsMouseSelecting()) {
    SetOffsetXY(QPoint(FOffsetX + deltaX, FOffsetY + deltaY));
    if (CalculateSelectionRect(CP.x(), CP.y())) HandleDrawSelection(CP.x(), CP.y());
    viewport()->update();
  } else if ((deltaX != 0 || deltaY != 0) && !FDropTargetActive) {
    SetOffsetXY(QPoint(FOffsetX + deltaX, FOffsetY + deltaY));
  }
  if (FScrollDirections == 0 && !panning) {
    StopTimer(ScrollTimer);
    DoStateChange(0, tsScrolling | tsScrollPending);
  }
}

}  // namespace veltrum::grid

namespace veltrum::grid {

// The drop target stayed over a collapsed node for the auto-expand delay: open it.
void TBaseGridTree::ExpandDropTarget() {
  StopTimer(ExpandTimer);
  PGridNode node = FDropTargetNode;
  if (node && node->Has(vsHasChildren) && !node->Has(vsExpanded)) ToggleNode(node);
}

}  // namespace veltrum::grid
