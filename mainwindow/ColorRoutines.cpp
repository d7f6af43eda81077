#include "mainwindow/ColorRoutines.h"

#include <algorithm>
#include <cmath>

namespace veltrum::mainwindow {
namespace {

// Rounding of the colour dialog's arithmetic: to the nearest whole number, halves to
// the even neighbour (the default floating-point rounding mode).
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

int Channel(double value) { return std::min(RoundEven(value), 255); }

double HueValue(double m1, double m2, double hue) {
  if (hue < 0) hue += 240;
  if (hue > 240) hue -= 240;
  if (hue < 40) return m1 + ((m2 - m1) * hue + 20) / 40;
  if (hue < 120) return m2;
  if (hue < 160) return m1 + ((m2 - m1) * (160 - hue) + 20) / 40;
  return m1;
}

}  // namespace

TColor ColorToGrey(TColor color) {
  const TColor rgb = toolkit::ColorToRGB(color);
  const double grey = toolkit::GetRValue(rgb) * 0.3 + toolkit::GetGValue(rgb) * 0.6 + toolkit::GetBValue(rgb) * 0.1;
  const int level = std::clamp(RoundEven(grey), 0, 255);
  return toolkit::RGB(level, level, level);
}

THls RgbToHls(TColor color) {
  const TColor rgb = toolkit::ColorToRGB(color);
  const double r = toolkit::GetRValue(rgb), g = toolkit::GetGValue(rgb), b = toolkit::GetBValue(rgb);
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  THls hls;
  hls.Luminance = static_cast<int>(std::trunc(((mx + mn) * 240 + 255) / 510));
  if (mx == mn) {
    hls.Hue = 160;
    return hls;
  }
  const double d = mx - mn;
  hls.Saturation = static_cast<int>(hls.Luminance <= 120 ? std::trunc((d * 240 + (mx + mn) / 2) / (mx + mn))
                                                         : std::trunc((d * 240 + (510 - mx - mn) / 2) / (510 - mx - mn)));
  const auto distance = [&](double x) { return std::trunc(((mx - x) * 40 + d / 2) / d); };
  double hue = 0;
  if (r == mx) {
    hue = distance(b) - distance(g);
  } else if (g == mx) {
    hue = 80 + distance(r) - distance(b);
  } else {
    hue = 160 + distance(g) - distance(r);
  }
  if (hue < 0) hue += 240;
  if (hue > 240) hue -= 240;
  hls.Hue = RoundEven(hue);
  return hls;
}

TColor HlsToRgb(THls hls) {
  const double l = hls.Luminance, s = hls.Saturation;
  if (hls.Saturation == 0) {
    const int level = Channel(l * 255 / 240);
    return toolkit::RGB(level, level, level);
  }
  const double m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
  const double m1 = 2 * l - m2;
  const auto channel = [&](double hue) {
    return Channel((RoundEven(HueValue(m1, m2, hue)) * 255.0 + 120) / 240);
  };
  return toolkit::RGB(channel(hls.Hue + 80), channel(hls.Hue), channel(hls.Hue - 80));
}

TColor ScaleLuminance(TColor color, double factor) {
  THls hls = RgbToHls(color);
  hls.Luminance = std::max(0, static_cast<int>(std::trunc(hls.Luminance * factor)));
  return HlsToRgb(hls);
}

}  // namespace veltrum::mainwindow
