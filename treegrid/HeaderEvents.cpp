// The header's dispatchers of its splitter-tracking, resizing and menu events: each
// fires the tree's event with the header as Sender.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

namespace veltrum::grid {

void TGTHeader::DoBeforeColumnWidthTracking(TColumnIndex Column, Qt::KeyboardModifiers Shift) {
  if (FOwner->OnBeforeColumnWidthTracking) FOwner->OnBeforeColumnWidthTracking(this, Column, Shift);
}

bool TGTHeader::DoColumnWidthTracking(TColumnIndex Column, Qt::KeyboardModifiers Shift, QPoint& TrackPoint,
                                      QPoint P) {
  bool allowed = true;
  if (FOwner->OnColumnWidthTracking) FOwner->OnColumnWidthTracking(this, Column, Shift, TrackPoint, P, allowed);
  return allowed;
}

void TGTHeader::DoAfterColumnWidthTracking(TColumnIndex Column) {
  if (FOwner->OnAfterColumnWidthTracking) FOwner->OnAfterColumnWidthTracking(this, Column);
}

void TGTHeader::DoBeforeHeaderHeightTracking(Qt::KeyboardModifiers Shift) {
  if (FOwner->OnBeforeHeaderHeightTracking) FOwner->OnBeforeHeaderHeightTracking(this, Shift);
}

bool TGTHeader::DoHeaderHeightTracking(QPoint& P, Qt::KeyboardModifiers Shift) {
  bool allowed = true;
  if (FOwner->OnHeaderHeightTracking) FOwner->OnHeaderHeightTracking(this, P, Shift, allowed);
  return allowed;
}

void TGTHeader::DoAfterHeaderHeightTracking() {
  if (FOwner->OnAfterHeaderHeightTracking) FOwner->OnAfterHeaderHeightTracking(this);
}

bool TGTHeader::DoColumnWidthDblClickResize(TColumnIndex Column, QPoint P, Qt::KeyboardModifiers Shift) {
  bool allowed = true;
  if (FOwner->OnColumnWidthDblClickResize) FOwner->OnColumnWidthDblClickResize(this, Column, Shift, P, allowed);
  return allowed;
}

bool TGTHeader::DoHeaderHeightDblClickResize(QPoint& P, Qt::KeyboardModifiers Shift) {
  bool allowed = true;
  if (FOwner->OnHeaderHeightDblClickResize) FOwner->OnHeaderHeightDblClickResize(this, P, Shift, allowed);
  return allowed;
}

void TGTHeader::DoCanSplitterResizeHeader(QPoint P, bool& Allowed) {
  if (FOwner->OnCanSplitterResizeHeader) FOwner->OnCanSplitterResizeHeader(this, P, Allowed);
}

// Unlike a right click on the rows, the handler learns the column under the point.
QMenu* TGTHeader::DoGetHeaderPopupMenu(TColumnIndex Column, QPoint P) {
  if (FPopupMenu) return FPopupMenu;
  QMenu* menu = nullptr;
  bool askParent = true;
  if (FOwner->OnGetPopupMenu) FOwner->OnGetPopupMenu(FOwner, nullptr, Column, P, askParent, menu);
  return menu;
}

}  // namespace veltrum::grid
