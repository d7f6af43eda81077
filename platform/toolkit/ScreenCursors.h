// The screen's cursor table: pointer shapes that controls and settings name by number
// (TCursor). Negative numbers are the toolkit's own shapes; other numbers are the
// program's, filled at start-up. A number without a shape gives the default pointer.
// UI thread only.
#pragma once

#include <QCursor>

class QWidget;

namespace veltrum::toolkit {

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crMultiDrag = -16;

QCursor ScreenCursor(TCursor number);
void SetScreenCursor(TCursor number, const QCursor& cursor);

// Shows the numbered shape over the control; crDefault leaves the control the pointer
// its parent shows.
void SetControlCursor(QWidget& control, TCursor number);

// Start-up of the form components, once the application (its screen) exists: the
// numbers 368 to 371 take the multiple-item drag, the drag and twice more the
// multiple-item drag shape. Without a screen (an unattended run) nothing happens.
void FillComponentDragCursors();

}  // namespace veltrum::toolkit
