#include "platform/toolkit/ShowHints.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace veltrum::toolkit {
namespace {

constexpr const char* kShowHint = "veltrumShowHint";
constexpr const char* kParentShowHint = "veltrumParentShowHint";

// Tells the control its parent's flag changed; a control that does not accept the
// event takes the flag.
void TellParentShowHintChanged(QWidget& control) {
  QEvent event(ParentShowHintChangeEvent());
  event.ignore();
  QCoreApplication::sendEvent(&control, &event);
  if (!event.isAccepted()) TakeParentShowHint(control);
}

}  // namespace

QEvent::Type ParentShowHintChangeEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool ShowHint(const QWidget& control) { return control.property(kShowHint).toBool(); }

void SetShowHint(QWidget& control, bool value) {
  if (ShowHint(control) == value) return;
  control.setProperty(kShowHint, value);
  control.setProperty(kParentShowHint, false);
  const QObjectList children = control.children();  // a child told may change them
  for (QObject* child : children)
    if (child->isWidgetType() && ParentShowHint(*static_cast<QWidget*>(child)))
      TellParentShowHintChanged(*static_cast<QWidget*>(child));
}

bool ParentShowHint(const QWidget& control) {
  const QVariant value = control.property(kParentShowHint);
  return !value.isValid() || value.toBool();
}

void SetParentShowHint(QWidget& control, bool value) {
  if (ParentShowHint(control) == value) return;
  control.setProperty(kParentShowHint, value);
  if (value && control.parentWidget()) TellParentShowHintChanged(control);
}

void TakeParentShowHint(QWidget& control) {
  const QWidget* parent = control.parentWidget();
  if (!parent || !ParentShowHint(control)) return;
  SetShowHint(control, ShowHint(*parent));
  control.setProperty(kParentShowHint, true);  // still takes its parent's
}

}  // namespace veltrum::toolkit
