// The dispatchers of the mouse, hot-tracking, header, hint and image-text events: each fires
// its event when the owner assigned one; a derived tree overrides the dispatcher to
// answer without the owner. The header's events name the header as their sender.
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

void TBaseGridTree::DoNodeClick(const THitInfo& HitInfo) {
  if (OnNodeClick) OnNodeClick(this, HitInfo);
}

void TBaseGridTree::DoNodeDblClick(const THitInfo& HitInfo) {
  if (OnNodeDblClick) OnNodeDblClick(this, HitInfo);
}

void TBaseGridTree::DoColumnClick(TColumnIndex Column, Qt::KeyboardModifiers Shift) {
  if (OnColumnClick) OnColumnClick(this, Column, Shift);
}

void TBaseGridTree::DoColumnDblClick(TColumnIndex Column, Qt::KeyboardModifiers Shift) {
  if (OnColumnDblClick) OnColumnDblClick(this, Column, Shift);
}

void TBaseGridTree::DoCanSplitterResizeNode(QPoint P, PGridNode Node, TColumnIndex Column, bool& Allowed) {
  if (OnCanSplitterResizeNode) OnCanSplitterResizeNode(this, P, Node, Column, Allowed);
}

bool TBaseGridTree::DoNodeHeightTracking(PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift,
                                         QPoint& TrackPoint, QPoint P) {
  bool allowed = true;
  if (OnNodeHeightTracking) OnNodeHeightTracking(this, Node, Column, Shift, TrackPoint, P, allowed);
  return allowed;
}

bool TBaseGridTree::DoNodeHeightDblClickResize(PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift,
                                               QPoint P) {
  bool allowed = true;
  if (OnNodeHeightDblClickResize) OnNodeHeightDblClickResize(this, Node, Column, Shift, P, allowed);
  return allowed;
}

void TBaseGridTree::DoGetCursor(QCursor& Cursor) {
  if (OnGetCursor) OnGetCursor(this, Cursor);
}

bool TBaseGridTree::DoMouseWheel(Qt::KeyboardModifiers Shift, int WheelDelta, QPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TBaseGridTree::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TBaseGridTree::DoMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

std::shared_ptr<TGTDragManager> TBaseGridTree::DoCreateDragManager() {
  std::shared_ptr<TGTDragManager> manager;
  if (OnCreateDragManager) OnCreateDragManager(this, manager);
  return manager;
}

void TBaseGridTree::DoGetImageText(PGridNode Node, TGTImageKind Kind, TColumnIndex Column, QString& ImageText) {
  if (OnGetImageText) OnGetImageText(this, Node, Kind, Column, ImageText);
}

void TBaseGridTree::DoDrawHint(QPainter& HintCanvas, PGridNode Node, const QRect& R, TColumnIndex Column) {
  if (OnDrawHint) OnDrawHint(this, HintCanvas, Node, R, Column);
}

void TBaseGridTree::DoHeaderAddPopupItem(TColumnIndex Column, TAddPopupItemType& Cmd) {
  if (OnHeaderAddPopupItem) OnHeaderAddPopupItem(this, Column, Cmd);
}

// ---- The header's notices ---------------------------------------------------------------

void TBaseGridTree::DoHeaderMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (OnHeaderMouseDown) OnHeaderMouseDown(FHeader.get(), Button, Shift, X, Y);
}

void TBaseGridTree::DoHeaderMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  if (OnHeaderMouseMove) OnHeaderMouseMove(FHeader.get(), Shift, X, Y);
}

void TBaseGridTree::DoHeaderMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (OnHeaderMouseUp) OnHeaderMouseUp(FHeader.get(), Button, Shift, X, Y);
}

void TBaseGridTree::DoHeaderClick(const TGTHeaderHitInfo& HitInfo) {
  if (OnHeaderClick) OnHeaderClick(FHeader.get(), HitInfo);
}

void TBaseGridTree::DoHeaderDblClick(const TGTHeaderHitInfo& HitInfo) {
  if (OnHeaderDblClick) OnHeaderDblClick(FHeader.get(), HitInfo);
}

bool TBaseGridTree::DoHeaderDragging(TColumnIndex Column) {
  bool allowed = true;
  if (OnHeaderDragging) OnHeaderDragging(FHeader.get(), Column, allowed);
  return allowed;
}

void TBaseGridTree::DoHeaderDragged(TColumnIndex Column, TColumnPosition OldPosition) {
  if (OnHeaderDragged) OnHeaderDragged(FHeader.get(), Column, OldPosition);
}

void TBaseGridTree::DoHeaderDraggedOut(TColumnIndex Column, QPoint DropPosition) {
  if (OnHeaderDraggedOut) OnHeaderDraggedOut(FHeader.get(), Column, DropPosition);
}

void TBaseGridTree::DoGetHeaderCursor(QCursor& Cursor) {
  if (OnGetHeaderCursor) OnGetHeaderCursor(FHeader.get(), Cursor);
}

}  // namespace veltrum::grid
