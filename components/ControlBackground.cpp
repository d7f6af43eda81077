#include "components/ControlBackground.h"

#include <QPainter>
#include <QWidget>

namespace veltrum::components {

bool ParentBackground(const QWidget& control) { return !control.testAttribute(Qt::WA_OpaquePaintEvent); }

void SetParentBackground(QWidget& control, bool value) {
  control.setAttribute(Qt::WA_OpaquePaintEvent, !value);
  control.update();
}

void PaintBackground(QWidget& control, QPainter& painter) {
  if (!ParentBackground(control)) painter.fillRect(control.rect(), control.palette().color(control.backgroundRole()));
}

}  // namespace veltrum::components
