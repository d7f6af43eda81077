// The background of a self-painted control: what its parent paints showing through
// (ParentBackground) or its own colour. Qt paints a widget's parent under it unless the
// widget paints every pixel itself, so showing the parent means leaving the background
// unpainted.
#pragma once

class QPainter;
class QWidget;

namespace veltrum::components {

bool ParentBackground(const QWidget& control);
void SetParentBackground(QWidget& control, bool value);
// The background step of the control's painting.
void PaintBackground(QWidget& control, QPainter& painter);

}  // namespace veltrum::components
