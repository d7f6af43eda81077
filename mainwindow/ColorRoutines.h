// Colour routines the views and the theme paint with. Pure functions of TColor
// (0x00BBGGRR); system colours are resolved through the application's palette.
#pragma once

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {

using toolkit::TColor;

// The grey of a colour: 0.3 R + 0.6 G + 0.1 B, rounded half to even, in all channels.
TColor ColorToGrey(TColor color);

// Hue, luminance and saturation on the 0..240 scale of the classic colour dialog.
struct THls {
  int Hue = 0;
  int Luminance = 0;
  int Saturation = 0;
};
THls RgbToHls(TColor color);
TColor HlsToRgb(THls hls);  // a luminance above 240 saturates toward white

// The colour with its luminance multiplied by factor (truncated, at least 0).
TColor ScaleLuminance(TColor color, double factor);

}  // namespace veltrum::mainwindow
