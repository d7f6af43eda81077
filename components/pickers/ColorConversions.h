// Free functions over TColor values on which the pickers and the colour list stand:
// hexadecimal text, web-safe snapping, scanline pixel records, RGB to HSL, HSV, CMYK and
// CIE XYZ / L*a*b* / LCh, the integer hue/saturation/luminance arithmetic of the
// saturation-lightness square, colour mixing and the hint-format expansion.
// Only BlendColors resolves system colours; the others take the low three bytes as they
// stand. UI thread only: the HSL scale below is process-wide.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/toolkit/Color.h"

namespace veltrum::components {

using toolkit::TColor;

// The scale of the HSL functions. The saturation-lightness picker and the colour list
// set it to 360/255/255 when they are created; nothing sets it back.
inline int HueMaximum = 239;
inline int SaturationMaximum = 240;
inline int LuminanceMaximum = 240;
inline constexpr int HSVStepDivisor = 15300;  // 60 x 255
void SetHSLScale(int hue, int saturation, int luminance);

// A 24-bit pixel in memory order.
struct TRGBTriple {
  std::uint8_t rgbtBlue = 0;
  std::uint8_t rgbtGreen = 0;
  std::uint8_t rgbtRed = 0;
  bool operator==(const TRGBTriple&) const = default;
};

QString ColorToHexText(TColor color);
std::uint8_t WebSafeChannel(int channel);
TColor WebSafeColor(TColor color);

TRGBTriple MakeRGBTriple(int red, int green, int blue);
// Blue in the low byte, then green, then red: the order of a 32-bit bitmap's pixels.
std::uint32_t MakeRGBQuad(int red, int green, int blue);
std::uint32_t ColorToRGBQuad(TColor color);
TColor RGBTripleToColor(TRGBTriple triple);

struct HSLValues {
  int hue = 0;
  int saturation = 0;
  int lightness = 0;
};
HSLValues ColorToHSLScaled(TColor color);
int HSLHueOf(TColor color);
int HSLSaturationOf(TColor color);
int HSLLightnessOf(TColor color);

// The hexcone brightness model: the third input is the largest channel.
TRGBTriple HueSatLumToTriple(int hue, int saturation, int luminance);
std::uint32_t HueSatLumToQuad(int hue, int saturation, int luminance);
HSLValues TripleToHueSatLum(TRGBTriple triple);

struct HSVValues {
  int hue = 0;
  int saturation = 0;
  int value = 0;
};
HSVValues RGBToHSVValues(int red, int green, int blue);
int HSVHueOf(TColor color);
int HSVSaturationOf(TColor color);
int HSVValueOf(TColor color);
TRGBTriple HSVToTriple(int hue, int saturation, int value);
TColor HSVToColor(int hue, int saturation, int value);

struct CMYKValues {
  int cyan = 0;
  int magenta = 0;
  int yellow = 0;
  int black = 0;
};
CMYKValues ColorToCMYK(TColor color);
int CyanOf(TColor color);
int MagentaOf(TColor color);
int YellowOf(TColor color);
int BlackOf(TColor color);

struct Triple3 {
  double first = 0;
  double second = 0;
  double third = 0;
};
Triple3 ColorToXYZ(TColor color);
Triple3 XYZToLab(double x, double y, double z);
Triple3 ColorToLab(TColor color);
Triple3 LabToLCh(double l, double a, double b);
Triple3 ColorToLCh(TColor color);
double CIEXOf(TColor color);
double CIEYOf(TColor color);
double CIEZOf(TColor color);
double CIELOf(TColor color);
double CIEaOf(TColor color);
double CIEbOf(TColor color);
double CIEChromaOf(TColor color);
double CIEHueOf(TColor color);

// The square pickers' default hint format.
QString DefaultPickerHintFormat();
QString FormatColorHint(const QString& format, TColor color);
// Replaces only the first occurrence of each token, case-sensitively.
QString ReplaceTokensByNumber(const QString& format, const QStringList& tokens, int number);
// The bar picker's tokens, in their order.
const QStringList& BarHintTokens();
// Weight below 100 is a percentage, from 100 on per mille.
TColor BlendColors(TColor color1, TColor color2, int weight);

}  // namespace veltrum::components
