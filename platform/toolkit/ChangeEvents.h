// Qt's change events as the operations a control reacts to, switched on in this one
// place: the component bases and the tree-grid both dispatch through it, so a change
// kind is recognised alike everywhere. An operation left empty is not wanted.
#pragma once

#include <functional>

class QEvent;
class QWidget;

namespace veltrum::toolkit {

struct TChangeOperations {
  std::function<void()> Enabled, Font, Color, Text, LayoutDirection;
  // A palette (font) change while `control` has no palette (font) of its own: it took
  // its parent's. Called after Color (Font).
  std::function<void()> ParentColor, ParentFont;
  // The control's cursor or its tool tip changed.
  std::function<void()> Cursor, Hint;
  // Visible: the control was shown or hidden itself; Showing: it became visible or
  // invisible on the screen, also because a parent was shown or hidden.
  std::function<void()> Visible, Showing;
  std::function<void(bool themeChange)> StyleOrTheme;
  // The parent's show-hint flag changed (ParentFlags.h), or the control got a parent.
  std::function<void()> ParentShowHint;
};

// Calls the operation `event` stands for, if any. True for an event only these
// operations stand for (the control handled it by calling them).
bool DispatchChange(const QEvent& event, const QWidget& control, const TChangeOperations& operations);

}  // namespace veltrum::toolkit
