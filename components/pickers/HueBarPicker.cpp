#include "components/pickers/HueBarPicker.h"

#include <QPainter>

#include "components/pickers/ColorMath.h"

namespace veltrum::components {

THueBarPicker::THueBarPicker(QWidget* parent) : TcpTrackBarPicker(parent) {
  FArrowPos = HueToPosition(0);
  FHintFormat = QStringLiteral("Hue: %value");
  RebuildStrip();
}

int THueBarPicker::BarLength() const { return FLayout == TTrackBarLayout::lyVertical ? height() : width(); }

int THueBarPicker::HueToPosition(int hue) const {
  const int length = BarLength();
  const int position = RoundHalfEven((length - 12) / 360.0 * hue);
  return ClampInt(position, 0, std::max(0, length - Geometry().limit));
}

int THueBarPicker::PositionToHue(int position) const {
  const int length = BarLength();
  if (length <= 12) return 0;  // no room for positions: the formula would divide by zero
  return ClampInt(RoundHalfEven(position / ((length - 12) / 360.0)), 0, 360);
}

void THueBarPicker::RebuildStrip() {
  const bool vertical = FLayout == TTrackBarLayout::lyVertical;
  FHBmp = QImage(vertical ? 12 : 360, vertical ? 360 : 12, QImage::Format_RGB32);
  for (int hue = 0; hue < 360; ++hue) {
    TColor colour = HSVToColor(hue, FSat, FVal);
    if (FWebSafe) colour = WebSafeColor(colour);
    const QRgb pixel = ColorToRGBQuad(colour) | 0xFF000000u;
    for (int across = 0; across < 12; ++across) {
      if (vertical)
        FHBmp.setPixel(across, hue, pixel);
      else
        FHBmp.setPixel(hue, across, pixel);
    }
  }
}

void THueBarPicker::SetHue(int value) {
  value = ClampInt(value, 0, 360);
  if (value == FHue) return;
  FHue = value;
  FArrowPos = HueToPosition(FHue);
  FManual = false;
  update();
  if (FChange) FireChange();
}

void THueBarPicker::SetSaturation(int value) {
  value = ClampInt(value, 0, 255);
  if (value == FSat) return;
  FSat = value;
  FManual = false;
  RebuildStrip();
  update();
  if (FChange) FireChange();
}

void THueBarPicker::SetValue(int value) {
  value = ClampInt(value, 0, 255);
  if (value == FVal) return;
  FVal = value;
  FManual = false;
  RebuildStrip();
  update();
  if (FChange) FireChange();
}

TColor THueBarPicker::SelectedColor() const {
  const TColor colour = HSVToColor(FHue, FSat, FVal);
  return FWebSafe ? WebSafeColor(colour) : colour;
}

void THueBarPicker::SetSelectedColor(TColor value) {
  if (FWebSafe) value = WebSafeColor(value);
  const HSVValues hsv = RGBToHSVValues(toolkit::GetRValue(value), toolkit::GetGValue(value), toolkit::GetBValue(value));
  FChange = false;
  SetHue(hsv.hue);
  SetSaturation(hsv.saturation);
  SetValue(hsv.value);
  FManual = false;
  FChange = true;
  FireChange();
}

void THueBarPicker::ExecuteBarAction(int action, QPainter* painter) {
  switch (action) {
    case baResize:
      SetHue(FHue);
      break;
    case baPaintStrip:
      if (painter) painter->drawImage(FPickRect, FHBmp);
      break;
    case baMouseMove:
    case baMouseDown:
    case baMouseUp:
      FHue = PositionToHue(FArrowPos);
      break;
    case baWheelUp:
    case baDown:
    case baRight:
      SetHue(FHue + FIncrement);
      break;
    case baWheelDown:
    case baUp:
    case baLeft:
      SetHue(FHue - FIncrement);
      break;
    case baCtrlUp:
    case baCtrlLeft:
      SetHue(0);
      break;
    case baCtrlDown:
    case baCtrlRight:
      SetHue(360);
      break;
    case baRebuildStrip:
      RebuildStrip();
      break;
    default:
      break;
  }
}

}  // namespace veltrum::components
