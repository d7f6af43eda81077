#include "mainwindow/treemap/TreemapPaintBox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace veltrum::mainwindow {

TTreemapPaintBox::TTreemapPaintBox(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TTreemapPaintBox::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  newPicture_ = !picture_.isNull();
  update();
}

void TTreemapPaintBox::paintEvent(QPaintEvent*) {
  {
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
    if (OnPaint) OnPaint(painter);
  }
  if (newPicture_) {
    newPicture_ = false;
    if (OnPictureShown) OnPictureShown();
  }
}

void TTreemapPaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(*event);
}

void TTreemapPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(*event);
}

void TTreemapPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick) OnDblClick(*event);
}

void TTreemapPaintBox::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave();
}

void TTreemapPaintBox::contextMenuEvent(QContextMenuEvent* event) {
  // The hint of the cell under the pointer would lie over the menu's entries.
  QToolTip::hideText();
  if (OnContextPopup && OnContextPopup(event->pos())) return;
  // The paint box's own menu: the treemap's options.
  if (PopupMenu) PopupMenu->popup(event->globalPos());
}

void TTreemapPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnResize) OnResize();
}

}  // namespace veltrum::mainwindow
