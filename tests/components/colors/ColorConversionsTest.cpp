#include <gtest/gtest.h>

#include "components/pickers/ColorConversions.h"
#include "components/pickers/ColorMath.h"

namespace veltrum::components {
namespace {

using toolkit::RGB;

// Puts the picker scale in force for a test and the start-up scale back afterwards.
class PickerScale {
 public:
  PickerScale(int h, int s, int l) { SetHSLScale(h, s, l); }
  ~PickerScale() { SetHSLScale(239, 240, 240); }
};

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndRefusesZeroDivisors) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {{255, 1, 2, 128}, {-255, 1, 2, -128},     {255, 10, 0, -1},
                        {255, 0, 0, -1},  {0x7FFFFFFF, 4, 1, -1}, {60, -3, 7, -26}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(HexAndWebSafeTest, Table) {
  EXPECT_EQ(ColorToHexText(255), "FF0000");
  EXPECT_EQ(ColorToHexText(0), "000000");
  EXPECT_EQ(ColorToHexText(toolkit::clBtnFace), "0F0000");
  const std::pair<int, int> channels[] = {{25, 0}, {26, 51}, {229, 204}, {230, 255}, {255, 255}, {0, 0}};
  for (const auto& [in, out] : channels) EXPECT_EQ(WebSafeChannel(in), out) << in;
  EXPECT_EQ(WebSafeColor(RGB(25, 26, 230) | 0x7F000000), RGB(0, 51, 255));
}

TEST(HSVTest, HueWrapsOnceAndSectorsGiveThePrimaries) {
  struct Case {
    int hue;
    TColor expected;
  };
  const Case cases[] = {{0, RGB(255, 0, 0)},     {120, RGB(0, 255, 0)},   {360, RGB(255, 0, 0)},
                        {420, RGB(255, 255, 0)}, {-60, RGB(255, 0, 255)}, {240, RGB(0, 0, 255)}};
  for (const Case& c : cases) EXPECT_EQ(HSVToColor(c.hue, 255, 255), c.expected) << c.hue;
  EXPECT_EQ(HSVToColor(77, 0, 99), RGB(99, 99, 99));
  const HSVValues v = RGBToHSVValues(0, 128, 0);
  EXPECT_EQ(v.hue, 120);
  EXPECT_EQ(v.saturation, 255);
  EXPECT_EQ(v.value, 128);
}

TEST(HueSatLumTest, StartUpScaleClampsAndPickerScaleGivesFullRed) {
  const TRGBTriple startUp = HueSatLumToTriple(0, 255, 255);
  EXPECT_EQ(startUp, MakeRGBTriple(240, 15, 0));
  PickerScale scale(360, 255, 255);
  EXPECT_EQ(HueSatLumToQuad(0, 255, 255), 0xFF0000u);
  EXPECT_EQ(HueSatLumToQuad(120, 255, 255), 0x00FF00u);
  EXPECT_EQ(HueSatLumToQuad(999, -5, 128), 0x808080u);
  const HSLValues red = TripleToHueSatLum(MakeRGBTriple(255, 0, 0));
  EXPECT_EQ(red.hue, 0);
  EXPECT_EQ(red.saturation, 255);
  EXPECT_EQ(red.lightness, 255);
  const HSLValues blue = TripleToHueSatLum(MakeRGBTriple(0, 0, 255));
  EXPECT_EQ(blue.hue, 240);
}

TEST(HSLTest, HexconeValuesOnThePickerScale) {
  PickerScale scale(360, 255, 255);
  const HSLValues red = ColorToHSLScaled(RGB(255, 0, 0));
  EXPECT_EQ(red.hue, 0);
  EXPECT_EQ(red.saturation, 255);
  EXPECT_EQ(red.lightness, 128);
  const HSLValues white = ColorToHSLScaled(RGB(255, 255, 255));
  EXPECT_EQ(white.saturation, 0);
  EXPECT_EQ(white.lightness, 255);
  EXPECT_EQ(HSLHueOf(RGB(0, 128, 0)), 120);
}

TEST(CMYKAndCIETest, Table) {
  const CMYKValues cmyk = ColorToCMYK(RGB(255, 128, 0));
  EXPECT_EQ(cmyk.cyan, 0);
  EXPECT_EQ(cmyk.magenta, 127);
  EXPECT_EQ(cmyk.yellow, 255);
  EXPECT_EQ(cmyk.black, 0);
  EXPECT_EQ(BlackOf(RGB(0, 0, 0)), 255);
  EXPECT_DOUBLE_EQ(LabToLCh(50, 10, 0).third, 360);
  EXPECT_NEAR(LabToLCh(50, 0, 10).third, 90, 1e-9);
  EXPECT_NEAR(CIEYOf(RGB(255, 255, 255)), 100, 1e-6);
  EXPECT_NEAR(CIELOf(RGB(255, 255, 255)), 100, 1e-9);
  EXPECT_NEAR(CIELOf(RGB(0, 0, 0)), 0.008, 1e-9);  // 0.138, not 16/116, below the threshold
}

TEST(HintFormatTest, PlaceholdersIgnoreCaseAndLongerOnesWin) {
  PickerScale scale(360, 255, 255);
  EXPECT_EQ(FormatColorHint("%HEX", 255), "FF0000");
  EXPECT_EQ(FormatColorHint("%h %H", RGB(0, 255, 0)), "120 120");
  EXPECT_EQ(FormatColorHint("%r,%g,%b %hslS %s", RGB(255, 0, 0)), "255,0,0 255 255");
  EXPECT_EQ(FormatColorHint("S: %hslS L: %l\rHex: %hex", RGB(255, 0, 0)), "S: 255 L: 128\rHex: FF0000");
  EXPECT_EQ(FormatColorHint("%q stays", 0), "%q stays");
  EXPECT_EQ(ReplaceTokensByNumber("%h %h", BarHintTokens(), 5), "5 %h");
  EXPECT_EQ(ReplaceTokensByNumber("Hue: %h", BarHintTokens(), 200), "Hue: 200");
}

TEST(BlendTest, WeightsArePercentBelowHundredAndPerMilleAbove) {
  EXPECT_EQ(BlendColors(toolkit::clWhite, toolkit::clBlack, 50), RGB(128, 128, 128));
  EXPECT_EQ(BlendColors(toolkit::clWhite, toolkit::clBlack, 750), RGB(191, 191, 191));
}

}  // namespace
}  // namespace veltrum::components
