#include "components/detail/EditStyle.h"

#include <QApplication>

namespace veltrum::components::detail {

TEditStyle::TEditStyle(QChar passwordChar)
    : QProxyStyle(QApplication::style()->name()), FPasswordChar(passwordChar) {}

int TEditStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
  if (hint == SH_LineEdit_PasswordCharacter && !FPasswordChar.isNull()) return FPasswordChar.unicode();
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int TEditStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // A caret no pixel wide is no caret.
  if (metric == PM_TextCursorWidth && FPlatformCaretHidden) return 0;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace veltrum::components::detail
