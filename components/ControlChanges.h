// The operations the control bases turn Qt's notifications into (changes through
// toolkit::DispatchChange, the focus moving in the window, keys and mouse points the
// control is asked about): a control overrides the ones it cares for, and the default
// leaves Qt's own handling as it is.
#pragma once

#include <QMetaObject>
#include <Qt>

class QEvent;
class QWidget;

namespace veltrum::components {

class TControlChanges {
 public:
  explicit TControlChanges(QWidget& control) : FControl(control) {}
  // Hears no more of the focus: the widget it belongs to outlives this part of it.
  virtual ~TControlChanges();

 protected:
  // The focus moved to `focused`, a control of the same window.
  virtual void FocusChanged(QWidget* focused) { (void)focused; }
  virtual void VisibleChanged() {}
  virtual void ShowingChanged() {}
  virtual void EnabledChanged() {}
  virtual void FontChanged() {}
  virtual void ParentFontChanged() {}
  virtual void ColorChanged() {}
  virtual void ParentColorChanged() {}
  virtual void CursorChanged() {}
  virtual void ShowHintChanged() {}
  // The parent's show-hint flag changed (platform/toolkit/ParentFlags.h), or the control
  // got a parent: by default the control takes the flag when it takes its parent's.
  virtual void ParentShowHintChanged();
  virtual void TextChanged() {}
  // A key that would trigger a shortcut of the window: true keeps it for the control.
  virtual bool WantKey(int key, Qt::KeyboardModifiers modifiers) {
    (void)key, (void)modifiers;
    return false;
  }
  // Whether a mouse event at the point (in the control's coordinates) is the control's;
  // false passes it on to the parent.
  virtual bool HitTest(int x, int y) {
    (void)x, (void)y;
    return true;
  }

  // Calls the change operation `event` stands for. A palette (font) change is also the
  // parent's colour (font) change while `control` has none of its own. True for an
  // event only these operations handle: the control's event() accepts it.
  bool NotifyChange(const QEvent& event, const QWidget& control);
  // Asks WantKey about a shortcut key and HitTest about a mouse event's point; true when
  // the event was decided here (accepted for the control, or ignored for its parent).
  bool FilterInput(QEvent& event);
  // From now on FocusChanged is called whenever the focus moves within the control's
  // window.
  void WatchFocus(QWidget& control);

 private:
  QWidget& FControl;
  QMetaObject::Connection FFocusWatch;
};

}  // namespace veltrum::components
