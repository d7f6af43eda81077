// The operations the control bases turn Qt's change events into (through
// toolkit::DispatchChange): a control overrides the ones it cares for.
#pragma once

class QEvent;
class QWidget;

namespace veltrum::components {

class TControlChanges {
 public:
  virtual ~TControlChanges() = default;

 protected:
  virtual void EnabledChanged() {}
  virtual void FontChanged() {}
  virtual void ColorChanged() {}
  virtual void ParentColorChanged() {}
  virtual void TextChanged() {}

  // Calls the operation `event` stands for. A palette change is also the parent's colour
  // change while `control` has no palette of its own (it took its parent's).
  void NotifyChange(const QEvent& event, const QWidget& control);
};

}  // namespace veltrum::components
