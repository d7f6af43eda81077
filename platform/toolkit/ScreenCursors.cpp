#include "platform/toolkit/ScreenCursors.h"

#include <QGuiApplication>
#include <QWidget>
#include <map>

namespace veltrum::toolkit {
namespace {

std::map<TCursor, QCursor>& Table() {
  static std::map<TCursor, QCursor> table;
  return table;
}

// The toolkit's own shapes. The desktop's cursor themes have no shape for a drag of
// several items: it shows the drag shape.
Qt::CursorShape BuiltInShape(TCursor number) {
  switch (number) {
    case crDrag:
    case crMultiDrag:
      return Qt::DragMoveCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

QCursor ScreenCursor(TCursor number) {
  const auto found = Table().find(number);
  return found != Table().end() ? found->second : QCursor(BuiltInShape(number));
}

void SetScreenCursor(TCursor number, const QCursor& cursor) { Table()[number] = cursor; }

void SetControlCursor(QWidget& control, TCursor number) {
  if (number == crDefault) {
    control.unsetCursor();
  } else {
    control.setCursor(ScreenCursor(number));
  }
}

void FillComponentDragCursors() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  const TCursor sources[] = {crMultiDrag, crDrag, crMultiDrag, crMultiDrag};
  TCursor number = 368;
  for (const TCursor source : sources) SetScreenCursor(number++, ScreenCursor(source));
}

}  // namespace veltrum::toolkit
