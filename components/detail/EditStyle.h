// The style of one edit: the application's style with what the edit draws itself taken
// out of it - the edit's own password character, and the platform's caret while the
// edit paints a caret of its own. Qt reads both each time the edit paints.
#pragma once

#include <QProxyStyle>

namespace veltrum::components::detail {

class TEditStyle : public QProxyStyle {
 public:
  // A null password character leaves the style's own.
  explicit TEditStyle(QChar passwordChar);

  QChar PasswordChar() const { return FPasswordChar; }
  void SetPlatformCaretHidden(bool value) { FPlatformCaretHidden = value; }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

 private:
  QChar FPasswordChar;
  bool FPlatformCaretHidden = false;
};

}  // namespace veltrum::components::detail
