#include "platform/toolkit/ParentFlags.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace veltrum::toolkit {
namespace {

// One flag: the widget properties that hold it and whether it is taken from the parent,
// its value until set, the event that tells a child, and what follows a change.
struct TParentFlag {
  const char* value;
  const char* taken;
  bool initial;
  QEvent::Type (*childEvent)();
  void (*changed)(QWidget& control);
};

QEvent::Type ParentCtl3DChangeEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void Relook(QWidget& control) {
  control.updateGeometry();
  control.update();
}

const TParentFlag kShowHint{"veltrumShowHint", "veltrumParentShowHint", false, &ParentShowHintChangeEvent,
                            [](QWidget&) {}};
const TParentFlag kCtl3D{"veltrumCtl3D", "veltrumParentCtl3D", true, &ParentCtl3DChangeEvent, &Relook};

bool Taken(const QWidget& control, const TParentFlag& flag) {
  const QVariant value = control.property(flag.taken);
  return !value.isValid() || value.toBool();
}

bool Value(const QWidget& control, const TParentFlag& flag) {
  const QVariant value = control.property(flag.value);
  if (value.isValid()) return value.toBool();
  // Never given a flag nor told of one (a control that got its parent later): its
  // parent's while it takes that.
  const QWidget* parent = control.parentWidget();
  return parent && Taken(control, flag) ? Value(*parent, flag) : flag.initial;
}

void Take(QWidget& control, const TParentFlag& flag);

// Tells the control its parent's flag changed; a control that does not accept the
// event takes the flag.
void Tell(QWidget& control, const TParentFlag& flag) {
  QEvent event(flag.childEvent());
  event.ignore();
  QCoreApplication::sendEvent(&control, &event);
  if (!event.isAccepted()) Take(control, flag);
}

void Set(QWidget& control, const TParentFlag& flag, bool value) {
  if (Value(control, flag) == value) return;
  // The children that read this control's flag keep what they read until told.
  for (QObject* child : control.children())
    if (child->isWidgetType() && !child->property(flag.value).isValid())
      child->setProperty(flag.value, Value(*static_cast<QWidget*>(child), flag));
  control.setProperty(flag.value, value);
  control.setProperty(flag.taken, false);
  flag.changed(control);
  const QObjectList children = control.children();  // a child told may change them
  for (QObject* child : children)
    if (child->isWidgetType() && Taken(*static_cast<QWidget*>(child), flag)) Tell(*static_cast<QWidget*>(child), flag);
}

void SetTaken(QWidget& control, const TParentFlag& flag, bool value) {
  if (Taken(control, flag) == value) return;
  control.setProperty(flag.taken, value);
  if (value && control.parentWidget()) Tell(control, flag);
}

void Take(QWidget& control, const TParentFlag& flag) {
  const QWidget* parent = control.parentWidget();
  if (!parent || !Taken(control, flag)) return;
  Set(control, flag, Value(*parent, flag));
  control.setProperty(flag.taken, true);  // still takes its parent's
}

}  // namespace

QEvent::Type ParentShowHintChangeEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool ShowHint(const QWidget& control) { return Value(control, kShowHint); }
void SetShowHint(QWidget& control, bool value) { Set(control, kShowHint, value); }
bool ParentShowHint(const QWidget& control) { return Taken(control, kShowHint); }
void SetParentShowHint(QWidget& control, bool value) { SetTaken(control, kShowHint, value); }
void TakeParentShowHint(QWidget& control) { Take(control, kShowHint); }

bool Ctl3D(const QWidget& control) { return Value(control, kCtl3D); }
void SetCtl3D(QWidget& control, bool value) { Set(control, kCtl3D, value); }
bool ParentCtl3D(const QWidget& control) { return Taken(control, kCtl3D); }
void SetParentCtl3D(QWidget& control, bool value) { SetTaken(control, kCtl3D, value); }

}  // namespace veltrum::toolkit
