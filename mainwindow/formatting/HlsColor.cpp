#include "mainwindow/formatting/HlsColor.h"

#include <algorithm>
#include <cmath>

namespace veltrum::mainwindow::formatting {
namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// Round to the nearest whole number, halves to the even neighbour (the default
// floating-point rounding mode).
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

// The hue's share of the colour between m1 and m2, on the 0..240 scale.
double HueToRgb(double m1, double m2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  double value;
  if (hue < kHlsMax / 6) {
    value = m1 + ((m2 - m1) * hue + kHlsMax / 12.0) / (kHlsMax / 6.0);
  } else if (hue < kHlsMax / 2) {
    value = m2;
  } else if (hue < kHlsMax * 2 / 3) {
    value = m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12.0) / (kHlsMax / 6.0);
  } else {
    value = m1;
  }
  return RoundEven(value);
}

int Channel(double share) {
  return std::clamp(RoundEven((share * kRgbMax + kHlsMax / 2.0) / kHlsMax), 0, kRgbMax);
}

// The whole part of luminance x factor, never below 0; far above white it makes no
// difference any more, so it is held where an int cannot overflow (a NaN gives 0).
int ScaledLuminance(int luminance, double factor, double ceiling) {
  const double scaled = std::trunc(luminance * factor);
  if (!(scaled > 0)) return 0;
  return static_cast<int>(std::min(scaled, ceiling));
}

constexpr double kFarAboveWhite = 1'000'000.0;

}  // namespace

THls RgbToHls(TColor color) {
  const int r = toolkit::GetRValue(color);
  const int g = toolkit::GetGValue(color);
  const int b = toolkit::GetBValue(color);
  const int mx = std::max({r, g, b});
  const int mn = std::min({r, g, b});
  THls hls;
  hls.Luminance = Trunc(((mx + mn) * kHlsMax + kRgbMax) / (2.0 * kRgbMax));
  if (mx == mn) {
    hls.Saturation = 0;
    hls.Hue = kUndefinedHue;
    return hls;
  }
  const int d = mx - mn;
  if (hls.Luminance <= kHlsMax / 2) {
    hls.Saturation = Trunc((d * kHlsMax + (mx + mn) / 2.0) / (mx + mn));
  } else {
    const int rest = 2 * kRgbMax - mx - mn;
    hls.Saturation = Trunc((d * kHlsMax + rest / 2.0) / rest);
  }
  const auto distance = [&](int channel) { return Trunc(((mx - channel) * (kHlsMax / 6.0) + d / 2.0) / d); };
  const int rd = distance(r);
  const int gd = distance(g);
  const int bd = distance(b);
  int hue;
  if (r == mx) {
    hue = bd - gd;
  } else if (g == mx) {
    hue = kHlsMax / 3 + rd - bd;
  } else {
    hue = kHlsMax * 2 / 3 + gd - rd;
  }
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  hls.Hue = hue;
  return hls;
}

TColor HlsToRgb(THls hls) {
  const double l = hls.Luminance;
  const double s = hls.Saturation;
  if (hls.Saturation == 0) {
    const int grey = std::min(kRgbMax, RoundEven(l * kRgbMax / kHlsMax));
    return toolkit::RGB(grey, grey, grey);
  }
  const double m2 = hls.Luminance <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2.0) / kHlsMax
                                                 : l + s - (l * s + kHlsMax / 2.0) / kHlsMax;
  const double m1 = 2 * l - m2;
  return toolkit::RGB(Channel(HueToRgb(m1, m2, hls.Hue + kHlsMax / 3)), Channel(HueToRgb(m1, m2, hls.Hue)),
                      Channel(HueToRgb(m1, m2, hls.Hue - kHlsMax / 3)));
}

TColor ScaleLuminance(TColor color, double factor) {
  THls hls = RgbToHls(toolkit::ColorToRGB(color));
  hls.Luminance = ScaledLuminance(hls.Luminance, factor, kFarAboveWhite);
  return HlsToRgb(hls);
}

TColor LightenColor(TColor color) {
  THls hls = RgbToHls(toolkit::ColorToRGB(color));
  hls.Luminance = ScaledLuminance(hls.Luminance, 1.25, 255);
  return HlsToRgb(hls);
}

}  // namespace veltrum::mainwindow::formatting
