// The style services the controls paint their elements with: the application's active
// style, not the style one control may have been given.
#pragma once

class QStyle;

namespace veltrum::toolkit {

// The application's style; a QApplication must exist.
QStyle& GetThemeStyleServices();

}  // namespace veltrum::toolkit
