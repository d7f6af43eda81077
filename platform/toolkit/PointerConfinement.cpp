#include "platform/toolkit/PointerConfinement.h"

#include <QCursor>
#include <QWidget>
#include <algorithm>

namespace veltrum::toolkit {

QPoint TPointerConfinement::Keep(const QWidget& control, QPoint point) const {
  if (!FActive || control.rect().isEmpty() || control.rect().contains(point)) return point;
  const QPoint kept(std::clamp(point.x(), 0, control.width() - 1), std::clamp(point.y(), 0, control.height() - 1));
  QCursor::setPos(control.mapToGlobal(kept));
  return kept;
}

}  // namespace veltrum::toolkit
