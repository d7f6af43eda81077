#include "components/VlExHints.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

namespace veltrum::components {

TColor ApplicationHintColor() { return toolkit::FromQColor(QToolTip::palette().color(QPalette::ToolTipBase)); }

TColor ResolveHintColor(TColor ownColor, const QWidget* control) {
  if (ownColor == toolkit::clNone) return ApplicationHintColor();
  if (ownColor != toolkit::clDefault) return ownColor;
  // The colour the parent would use; without an extended parent it stays the default.
  for (const QWidget* parent = control ? control->parentWidget() : nullptr; parent; parent = parent->parentWidget())
    if (const auto* extended = dynamic_cast<const IVlExControl*>(parent))
      return ResolveHintColor(extended->HintColor(), parent);
  return ApplicationHintColor();
}

void ShowHintText(const QPoint& globalPos, const QString& text, QWidget* control, TColor color, int hideDelayMs) {
  const QPalette previous = QToolTip::palette();
  QPalette tinted = previous;
  tinted.setColor(QPalette::ToolTipBase, toolkit::ToQColor(color));
  // The tip label takes the palette when it is shown; the application's stays as it was.
  QToolTip::setPalette(tinted);
  QToolTip::showText(globalPos, text, control, {}, hideDelayMs);
  QToolTip::setPalette(previous);
}

THintReshow::THintReshow(QWidget& control) : FControl(control) {
  FTimer.setSingleShot(true);
  QObject::connect(&FTimer, &QTimer::timeout, &FControl, [this] { AskAgain(); });
}

void THintReshow::Start(int delayMs) { FTimer.start(delayMs); }

void THintReshow::AskAgain() {
  const QPoint global = QCursor::pos();
  const QPoint local = FControl.mapFromGlobal(global);
  if (!QToolTip::isVisible() || !FControl.isVisible() || !FControl.rect().contains(local)) return;
  QHelpEvent ask(QEvent::ToolTip, local, global);
  QCoreApplication::sendEvent(&FControl, &ask);
}

void ShowHint(const THintWindowClass& hintWindow, const QPoint& globalPos, const QString& text, QWidget* control,
              TColor color) {
  if (hintWindow)
    hintWindow(globalPos, text, control, color);
  else
    ShowHintText(globalPos, text, control, color);
}

}  // namespace veltrum::components
