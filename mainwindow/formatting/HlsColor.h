// Luminance changes of colours through the hue/luminance/saturation model of the
// classic colour dialog (all three on 0..240). The dark appearance's selection and
// compressed-file colours, the search box's condition colour and the treemap palette
// are made this way, so the integer rounding must be exactly that model's.
#pragma once

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow::formatting {

using toolkit::TColor;

struct THls {
  int Hue = 0;
  int Luminance = 0;  // may exceed 240 after scaling: the colour then saturates toward white
  int Saturation = 0;
  bool operator==(const THls&) const = default;
};

THls RgbToHls(TColor color);
TColor HlsToRgb(THls hls);

// The colour with its luminance multiplied by factor (truncated, never below 0, no upper
// bound; channels stop at 255). System colours are resolved through the palette first.
TColor ScaleLuminance(TColor color, double factor);
// Luminance x 1.25, at most 255.
TColor LightenColor(TColor color);

}  // namespace veltrum::mainwindow::formatting
