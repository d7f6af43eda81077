#include "platform/toolkit/ChangeEvents.h"

#include <QEvent>
#include <QWidget>

#include "platform/toolkit/ParentFlags.h"

namespace veltrum::toolkit {
namespace {

void Call(const std::function<void()>& operation) {
  if (operation) operation();
}

}  // namespace

bool DispatchChange(const QEvent& event, const QWidget& control, const TChangeOperations& operations) {
  if (event.type() == ParentShowHintChangeEvent()) {
    Call(operations.ParentShowHint);
    return true;
  }
  switch (event.type()) {
    case QEvent::ParentChange:
      Call(operations.ParentShowHint);
      break;
    case QEvent::EnabledChange:
      Call(operations.Enabled);
      break;
    case QEvent::FontChange:
      Call(operations.Font);
      if (!control.testAttribute(Qt::WA_SetFont)) Call(operations.ParentFont);
      break;
    case QEvent::CursorChange:
      Call(operations.Cursor);
      break;
    case QEvent::ToolTipChange:
      Call(operations.Hint);
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      Call(operations.Visible);
      break;
    case QEvent::Show:
    case QEvent::Hide:
      Call(operations.Showing);
      break;
    case QEvent::PaletteChange:
      Call(operations.Color);
      if (!control.testAttribute(Qt::WA_SetPalette)) Call(operations.ParentColor);
      break;
    case QEvent::WindowTitleChange:
      Call(operations.Text);
      break;
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
      if (operations.StyleOrTheme) operations.StyleOrTheme(event.type() == QEvent::ThemeChange);
      break;
    case QEvent::LayoutDirectionChange:
      Call(operations.LayoutDirection);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace veltrum::toolkit
