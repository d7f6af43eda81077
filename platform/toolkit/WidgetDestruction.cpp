#include "platform/toolkit/WidgetDestruction.h"

#include <QWidget>

namespace veltrum::toolkit {

bool IsWidgetInDestructor(const QObject& object) {
  if (!object.isWidgetType()) return false;
  // QWidget's destructor sets the mark first thing, before it tells of its end; the
  // widget data is reached through the accessor Qt's public header offers for it.
  QWidget& widget = static_cast<QWidget&>(const_cast<QObject&>(object));
  return qt_qwidget_data(&widget)->in_destructor;
}

}  // namespace veltrum::toolkit
