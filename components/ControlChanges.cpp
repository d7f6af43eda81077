#include "components/ControlChanges.h"

#include "platform/toolkit/ChangeEvents.h"

namespace veltrum::components {

void TControlChanges::NotifyChange(const QEvent& event, const QWidget& control) {
  toolkit::TChangeOperations operations;
  operations.Enabled = [this] { EnabledChanged(); };
  operations.Font = [this] { FontChanged(); };
  operations.Color = [this] { ColorChanged(); };
  operations.ParentColor = [this] { ParentColorChanged(); };
  operations.Text = [this] { TextChanged(); };
  toolkit::DispatchChange(event, control, operations);
}

}  // namespace veltrum::components
