#include "components/pickers/ColorConversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "components/pickers/ColorMath.h"

namespace veltrum::components {

using toolkit::GetBValue;
using toolkit::GetGValue;
using toolkit::GetRValue;

void SetHSLScale(int hue, int saturation, int luminance) {
  HueMaximum = hue;
  SaturationMaximum = saturation;
  LuminanceMaximum = luminance;
}

QString ColorToHexText(TColor color) {
  return QStringLiteral("%1%2%3")
      .arg(GetRValue(color), 2, 16, QLatin1Char('0'))
      .arg(GetGValue(color), 2, 16, QLatin1Char('0'))
      .arg(GetBValue(color), 2, 16, QLatin1Char('0'))
      .toUpper();
}

std::uint8_t WebSafeChannel(int channel) { return static_cast<std::uint8_t>(((channel & 0xFF) + 25) / 51 * 51); }

TColor WebSafeColor(TColor color) {
  return toolkit::RGB(WebSafeChannel(GetRValue(color)), WebSafeChannel(GetGValue(color)),
                      WebSafeChannel(GetBValue(color)));
}

TRGBTriple MakeRGBTriple(int red, int green, int blue) {
  return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(red)};
}

std::uint32_t MakeRGBQuad(int red, int green, int blue) {
  return static_cast<std::uint32_t>(blue & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
         static_cast<std::uint32_t>(red & 0xFF) << 16;
}

std::uint32_t ColorToRGBQuad(TColor color) { return MakeRGBQuad(GetRValue(color), GetGValue(color), GetBValue(color)); }

TColor RGBTripleToColor(TRGBTriple triple) { return toolkit::RGB(triple.rgbtRed, triple.rgbtGreen, triple.rgbtBlue); }

HSLValues ColorToHSLScaled(TColor color) {
  const double r = GetRValue(color) / 255.0;
  const double g = GetGValue(color) / 255.0;
  const double b = GetBValue(color) / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double h = 0;
  double s = 0;
  if (mx != mn) {
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
      h = (g - b) / d;
    else if (g == mx)
      h = 2 + (b - r) / d;
    else
      h = 4 + (r - g) / d;
    h /= 6;
    if (h < 0) h += 1;
  }
  return {RoundHalfEven(h * HueMaximum), RoundHalfEven(s * SaturationMaximum), RoundHalfEven(l * LuminanceMaximum)};
}

int HSLHueOf(TColor color) { return ColorToHSLScaled(color).hue; }
int HSLSaturationOf(TColor color) { return ColorToHSLScaled(color).saturation; }
int HSLLightnessOf(TColor color) { return ColorToHSLScaled(color).lightness; }

namespace {

// The six sectors of the colour hexagon; p, q, u as the HSL and HSV formulas name them.
TRGBTriple SectorTriple(int sector, int top, int p, int q, int u) {
  switch (sector) {
    case 0:
      return MakeRGBTriple(top, u, p);
    case 1:
      return MakeRGBTriple(q, top, p);
    case 2:
      return MakeRGBTriple(p, top, u);
    case 3:
      return MakeRGBTriple(p, q, top);
    case 4:
      return MakeRGBTriple(u, p, top);
    case 5:
      return MakeRGBTriple(top, p, q);
    default:
      return MakeRGBTriple(0, 0, 0);
  }
}

}  // namespace

TRGBTriple HueSatLumToTriple(int hue, int saturation, int luminance) {
  const int h = ClampInt(hue, 0, HueMaximum);
  const int s = ClampInt(saturation, 0, SaturationMaximum);
  const int l = ClampInt(luminance, 0, LuminanceMaximum);
  if (s == 0) return MakeRGBTriple(l, l, l);
  const int t = HueMaximum == 0 ? 0 : h % HueMaximum;
  const int f = t % 60;
  const int sector = t / 60;
  const int p = LuminanceMaximum == 0 ? l : l - (l * s) / LuminanceMaximum;
  const int q = l - (l * s * f) / HSVStepDivisor;
  const int u = l - (l * s * (60 - f)) / HSVStepDivisor;
  return SectorTriple(sector, l, p, q, u);
}

std::uint32_t HueSatLumToQuad(int hue, int saturation, int luminance) {
  const TRGBTriple triple = HueSatLumToTriple(hue, saturation, luminance);
  return MakeRGBQuad(triple.rgbtRed, triple.rgbtGreen, triple.rgbtBlue);
}

HSLValues TripleToHueSatLum(TRGBTriple triple) {
  const int red = triple.rgbtRed;
  const int green = triple.rgbtGreen;
  const int blue = triple.rgbtBlue;
  const int l = std::max({red, green, blue});
  const int mn = std::min({red, green, blue});
  const int d = (l - mn) & 0xFF;
  if (l == mn) return {0, 0, l};
  const int s = MulDiv(d, 255, l);
  int h = 0;
  if (red == l)
    h = MulDiv(60, green - blue, d);
  else if (green == l)
    h = MulDiv(60, blue - red, d) + 120;
  else
    h = MulDiv(60, red - green, d) + 240;
  if (h < 0) h += 360;
  return {h, s, l};
}

HSVValues RGBToHSVValues(int red, int green, int blue) {
  const int v = std::max({red, green, blue});
  const int mn = std::min({red, green, blue});
  const double d = v - mn;
  const double s = v == 0 ? 0 : d / v;
  double h = 0;
  if (s != 0) {
    if (red == v)
      h = (green - blue) * 60 / d;
    else if (green == v)
      h = (blue - red) * 60 / d + 120;
    else
      h = (red - green) * 60 / d + 240;
    if (h < 0) h += 360;
  }
  return {RoundHalfEven(h), RoundHalfEven(s * 255), v};
}

namespace {
HSVValues ColorToHSV(TColor color) { return RGBToHSVValues(GetRValue(color), GetGValue(color), GetBValue(color)); }
}  // namespace

int HSVHueOf(TColor color) { return ColorToHSV(color).hue; }
int HSVSaturationOf(TColor color) { return ColorToHSV(color).saturation; }
int HSVValueOf(TColor color) { return ColorToHSV(color).value; }

TRGBTriple HSVToTriple(int hue, int saturation, int value) {
  int h = hue;
  if (h > 360) h -= 360;
  if (h < 0) h += 360;
  if (saturation == 0) return MakeRGBTriple(value, value, value);
  if (h == 360) h = 0;
  const int f = h % 60;
  const int sector = h / 60;
  const int p = value - (value * saturation) / 255;
  const int q = value - (value * saturation * f) / HSVStepDivisor;
  const int t = value - (value * saturation * (60 - f)) / HSVStepDivisor;
  return SectorTriple(sector, value, p, q, t);
}

TColor HSVToColor(int hue, int saturation, int value) { return RGBTripleToColor(HSVToTriple(hue, saturation, value)); }

CMYKValues ColorToCMYK(TColor color) {
  CMYKValues result{255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color), 0};
  result.black = std::min({result.cyan, result.magenta, result.yellow});
  result.cyan -= result.black;
  result.magenta -= result.black;
  result.yellow -= result.black;
  return result;
}

int CyanOf(TColor color) { return ColorToCMYK(color).cyan; }
int MagentaOf(TColor color) { return ColorToCMYK(color).magenta; }
int YellowOf(TColor color) { return ColorToCMYK(color).yellow; }
int BlackOf(TColor color) { return ColorToCMYK(color).black; }

namespace {

// The sRGB transfer function of IEC 61966-2-1.
double LinearChannel(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The L*a*b* companding; 0.138 instead of 16/116 below the threshold, as designed.
double LabRatio(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 0.138; }

}  // namespace

Triple3 ColorToXYZ(TColor color) {
  const double r = LinearChannel(GetRValue(color));
  const double g = LinearChannel(GetGValue(color));
  const double b = LinearChannel(GetBValue(color));
  return {(r * 0.4124 + g * 0.3576 + b * 0.1805) * 100, (r * 0.2126 + g * 0.7152 + b * 0.0722) * 100,
          (r * 0.0193 + g * 0.1192 + b * 0.9505) * 100};
}

Triple3 XYZToLab(double x, double y, double z) {
  // A D50 reference white on D65 XYZ values: kept as the colours were tuned with it.
  const double fx = LabRatio(x / 96.422);
  const double fy = LabRatio(y / 100.0);
  const double fz = LabRatio(z / 82.521);
  return {std::clamp(116 * fy - 16, 0.0, 100.0), std::clamp(500 * (fx - fy), -128.0, 127.0),
          std::clamp(200 * (fy - fz), -128.0, 127.0)};
}

Triple3 ColorToLab(TColor color) {
  const Triple3 xyz = ColorToXYZ(color);
  return XYZToLab(xyz.first, xyz.second, xyz.third);
}

Triple3 LabToLCh(double l, double a, double b) {
  const double x = std::atan2(b, a);
  const double h = x > 0 ? x / std::numbers::pi * 180 : 360 - std::fabs(x) / std::numbers::pi * 180;
  return {l, std::sqrt(a * a + b * b), h};
}

Triple3 ColorToLCh(TColor color) {
  const Triple3 lab = ColorToLab(color);
  return LabToLCh(lab.first, lab.second, lab.third);
}

double CIEXOf(TColor color) { return ColorToXYZ(color).first; }
double CIEYOf(TColor color) { return ColorToXYZ(color).second; }
double CIEZOf(TColor color) { return ColorToXYZ(color).third; }
double CIELOf(TColor color) { return ColorToLab(color).first; }
double CIEaOf(TColor color) { return ColorToLab(color).second; }
double CIEbOf(TColor color) { return ColorToLab(color).third; }
double CIEChromaOf(TColor color) { return ColorToLCh(color).second; }
double CIEHueOf(TColor color) { return ColorToLCh(color).third; }

TColor BlendColors(TColor color1, TColor color2, int weight) {
  if (color1 < 0) color1 = toolkit::ColorToRGB(color1);
  if (color2 < 0) color2 = toolkit::ColorToRGB(color2);
  const int divisor = weight < 100 ? 100 : 1000;
  auto mix = [&](int c1, int c2) { return (c1 * weight + c2 * (divisor - weight) + divisor / 2) / divisor; };
  return toolkit::RGB(mix(GetRValue(color1), GetRValue(color2)), mix(GetGValue(color1), GetGValue(color2)),
                      mix(GetBValue(color1), GetBValue(color2)));
}

}  // namespace veltrum::components
