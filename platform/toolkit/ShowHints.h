// Whether a control shows its hints (ShowHint) and whether it takes that from its parent
// (ParentShowHint): a flag Qt does not have, kept on any widget. ShowHint is false and
// ParentShowHint true until set; setting ShowHint clears ParentShowHint. When a
// control's flag changes, each child that takes its parent's flag is told; a child that
// accepts the telling event (as the component bases do) decides itself, any other takes
// the flag. UI thread only.
#pragma once

#include <QEvent>

class QWidget;

namespace veltrum::toolkit {

bool ShowHint(const QWidget& control);
void SetShowHint(QWidget& control, bool value);
bool ParentShowHint(const QWidget& control);
// Set again, the control takes its parent's flag at once.
void SetParentShowHint(QWidget& control, bool value);
// What a control does when its parent's flag changed or it got a parent: takes the
// parent's flag when it takes its parent's.
void TakeParentShowHint(QWidget& control);

// The event that tells a control its parent's flag changed.
QEvent::Type ParentShowHintChangeEvent();

}  // namespace veltrum::toolkit
