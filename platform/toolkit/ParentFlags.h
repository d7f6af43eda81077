// Flags of a control that Qt does not have, kept on any widget, each taken from the
// parent until the control is given its own:
//   ShowHint  whether the control shows its hints (false until set);
//   Ctl3D     whether the control has the three-dimensional look (true until set).
// Setting a flag clears the control's Parent... flag; setting that again takes the
// parent's flag at once. A control never told of a flag reads its parent's while it
// takes that (a control gets no word of a new parent). When a control's flag changes,
// each child that takes its parent's is told; a child that accepts the telling event
// (as the component bases do for the show-hint flag) decides itself, any other takes
// the flag. A control whose three-dimensional look changed is laid out and painted
// anew. UI thread only.
#pragma once

#include <QEvent>

class QWidget;

namespace veltrum::toolkit {

bool ShowHint(const QWidget& control);
void SetShowHint(QWidget& control, bool value);
bool ParentShowHint(const QWidget& control);
void SetParentShowHint(QWidget& control, bool value);
// What a control does when its parent's show-hint flag changed or it got a parent:
// takes the parent's flag when it takes its parent's.
void TakeParentShowHint(QWidget& control);
// The event that tells a control its parent's show-hint flag changed.
QEvent::Type ParentShowHintChangeEvent();

bool Ctl3D(const QWidget& control);
void SetCtl3D(QWidget& control, bool value);
bool ParentCtl3D(const QWidget& control);
void SetParentCtl3D(QWidget& control, bool value);

}  // namespace veltrum::toolkit
