#include "components/pickers/SatLumPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "components/pickers/ColorMath.h"

namespace veltrum::components {

TSatLumPicker::TSatLumPicker(QWidget* parent) : TcpColorPickerControl(parent), FBMP(256, 256, QImage::Format_RGB32) {
  resize(255, 255);
  SetHSLScale(360, 255, 255);
  RebuildSquare();
  UpdateMarker();
}

void TSatLumPicker::Changed() {
  if (FChange) Fire(OnChange, this);
}

void TSatLumPicker::RebuildSquare() {
  for (int i = 0; i < 256; ++i) {
    auto* row = reinterpret_cast<std::uint32_t*>(FBMP.scanLine(i));
    for (int j = 0; j < 256; ++j) {
      row[j] = FWebSafe ? ColorToRGBQuad(WebSafeColor(RGBTripleToColor(HueSatLumToTriple(FHue, j, 255 - i))))
                        : HueSatLumToQuad(FHue, j, 255 - i);
      row[j] |= 0xFF000000u;
    }
  }
}

void TSatLumPicker::UpdateMarker() {
  mdx = MulDiv(FSat, width(), 255);
  mdy = MulDiv(255 - FLum, height(), 255);
}

void TSatLumPicker::SetHue(int value) {
  value = ClampInt(value, 0, 360);
  if (value == FHue) return;
  FHue = value;
  FManual = false;
  RebuildSquare();
  UpdateMarker();
  update();
  Changed();
}

void TSatLumPicker::SetSaturation(int value) {
  value = ClampInt(value, 0, 255);
  if (value == FSat) return;
  FSat = value;
  FManual = false;
  UpdateMarker();
  update();
  Changed();
}

void TSatLumPicker::SetLuminance(int value) {
  value = ClampInt(value, 0, 255);
  if (value == FLum) return;
  FLum = value;
  FManual = false;
  UpdateMarker();
  update();
  Changed();
}

TColor TSatLumPicker::SelectedColor() const {
  const TColor colour = RGBTripleToColor(HueSatLumToTriple(FHue, FSat, FLum));
  return FWebSafe ? WebSafeColor(colour) : colour;
}

void TSatLumPicker::SetSelectedColor(TColor value) {
  if (FWebSafe) value = WebSafeColor(value);
  FManual = false;
  FChange = false;
  const HSLValues hsl =
      TripleToHueSatLum(MakeRGBTriple(toolkit::GetRValue(value), toolkit::GetGValue(value), toolkit::GetBValue(value)));
  SetHue(hsl.hue);
  SetSaturation(hsl.saturation);
  SetLuminance(hsl.lightness);
  FChange = true;
}

TColor TSatLumPicker::GetColorAtPoint(int x, int y) const {
  const int s = MulDiv(255, x, width());
  const int l = MulDiv(255, height() - y, height());
  const TColor colour = RGBTripleToColor(HueSatLumToTriple(FHue, s, l));
  return FWebSafe ? WebSafeColor(colour) : colour;
}

void TSatLumPicker::WebSafeChanged() {
  RebuildSquare();
  update();
}

void TSatLumPicker::SelectPoint(int x, int y) {
  FChange = false;
  SetSaturation(MulDiv(255, x, width() - 1));
  SetLuminance(MulDiv(255, height() - y - 1, height() - 1));
  FChange = true;
}

void TSatLumPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(rect(), FBMP);
  DrawMarker(painter, mdx, mdy);
}

void TSatLumPicker::resizeEvent(QResizeEvent* event) {
  TcpCustomPicker::resizeEvent(event);
  UpdateMarker();
}

void TSatLumPicker::PickAt(const QPoint& point) {
  mdx = point.x();
  mdy = point.y();
  SelectPoint(mdx, mdy);
  FManual = true;
  Fire(OnChange, this);
  update();
}

void TSatLumPicker::mousePressEvent(QMouseEvent* event) {
  TcpCustomPicker::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && rect().contains(point)) {
    PickAt(point);
    FConfinement.Confine(*this);
  }
  setFocus(Qt::MouseFocusReason);
}

void TSatLumPicker::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = FConfinement.Keep(*this, event->position().toPoint());
  QMouseEvent kept(event->type(), point, mapToGlobal(point), event->button(), event->buttons(), event->modifiers());
  TcpCustomPicker::mouseMoveEvent(&kept);
  if ((event->buttons() & Qt::LeftButton) && rect().contains(point)) PickAt(point);
}

void TSatLumPicker::mouseReleaseEvent(QMouseEvent* event) {
  TcpCustomPicker::mouseReleaseEvent(event);
  FConfinement.Release();
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && rect().contains(point)) PickAt(point);
}

void TSatLumPicker::keyPressEvent(QKeyEvent* event) {
  const int step = event->modifiers() & Qt::ControlModifier ? 10 : 1;
  int x = mdx;
  int y = mdy;
  switch (event->key()) {
    case Qt::Key_Left:
      x -= step;
      break;
    case Qt::Key_Right:
      x += step;
      break;
    case Qt::Key_Up:
      y -= step;
      break;
    case Qt::Key_Down:
      y += step;
      break;
    default:
      TcpCustomPicker::keyPressEvent(event);
      return;
  }
  if (x >= 0 && x <= width() && y >= 0 && y <= height() && (x != mdx || y != mdy)) {
    mdx = x;
    mdy = y;
    SelectPoint(mdx, mdy);
    FManual = true;
    Fire(OnChange, this);
    update();
  }
  if (OnKeyDown) OnKeyDown(this, event->key(), event->modifiers());
}

}  // namespace veltrum::components
