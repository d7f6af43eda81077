#include "components/VlExControls.h"

#include <QEnterEvent>
#include <QHelpEvent>

namespace veltrum::components {

TVlExGraphicControl::TVlExGraphicControl(QWidget* parent)
    : QWidget(parent), TControlChanges(static_cast<QWidget&>(*this)) {
  WatchFocus(*this);
}

void TVlExGraphicControl::SetAlign(TAlign value) {
  FAlign = value;
  QWidget* parent = parentWidget();
  if (parent != FWatchedParent) {
    if (FWatchedParent) FWatchedParent->removeEventFilter(this);
    FWatchedParent = parent;
    if (FWatchedParent) FWatchedParent->installEventFilter(this);
  }
  ApplyAlign();
}

void TVlExGraphicControl::ApplyAlign() {
  const QWidget* parent = parentWidget();
  if (!parent || FAlign == TAlign::alNone) return;
  const QRect area = parent->contentsRect();
  switch (FAlign) {
    case TAlign::alTop:
      setGeometry(area.left(), area.top(), area.width(), height());
      break;
    case TAlign::alBottom:
      setGeometry(area.left(), area.bottom() + 1 - height(), area.width(), height());
      break;
    case TAlign::alLeft:
      setGeometry(area.left(), area.top(), width(), area.height());
      break;
    case TAlign::alRight:
      setGeometry(area.right() + 1 - width(), area.top(), width(), area.height());
      break;
    case TAlign::alClient:
      setGeometry(area);
      break;
    case TAlign::alNone:
      break;
  }
}

bool TVlExGraphicControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWatchedParent && event->type() == QEvent::Resize) ApplyAlign();
  return QWidget::eventFilter(watched, event);
}

void TVlExGraphicControl::ParentColorChanged() { Fire(OnParentColorChange, this); }

bool TVlExGraphicControl::HintShow(const QPoint& globalPos) {
  if (toolTip().isEmpty()) return false;
  ShowHint(FHintWindowClass, globalPos, toolTip(), this, ResolveHintColor(FHintColor, this));
  return true;
}

void TVlExGraphicControl::DoMouseEnter() {
  FMouseOver = true;
  Fire(OnMouseEnter, this);
}

void TVlExGraphicControl::DoMouseLeave() {
  FMouseOver = false;
  Fire(OnMouseLeave, this);
}

bool TVlExGraphicControl::event(QEvent* event) {
  if (FilterInput(*event)) return event->isAccepted();
  switch (event->type()) {
    case QEvent::ToolTip:
      if (!HintShow(static_cast<QHelpEvent*>(event)->globalPos())) event->ignore();
      return true;
    case QEvent::ParentChange:
      if (FAlign != TAlign::alNone) SetAlign(FAlign);
      break;
    default:
      break;
  }
  const bool handled = QWidget::event(event);
  if (NotifyChange(*event, *this)) event->accept();
  return handled;
}

void TVlExGraphicControl::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  DoMouseEnter();
}

void TVlExGraphicControl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  DoMouseLeave();
}

}  // namespace veltrum::components
