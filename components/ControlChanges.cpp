#include "components/ControlChanges.h"

#include <QEvent>
#include <QWidget>

namespace veltrum::components {

void TControlChanges::NotifyChange(const QEvent& event, const QWidget& control) {
  switch (event.type()) {
    case QEvent::EnabledChange:
      EnabledChanged();
      break;
    case QEvent::FontChange:
      FontChanged();
      break;
    case QEvent::PaletteChange:
      ColorChanged();
      if (!control.testAttribute(Qt::WA_SetPalette)) ParentColorChanged();
      break;
    case QEvent::WindowTitleChange:
      TextChanged();
      break;
    default:
      break;
  }
}

}  // namespace veltrum::components
