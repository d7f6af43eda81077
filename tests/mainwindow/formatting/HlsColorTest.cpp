// The classic dialog's HLS model: values worked out by hand from its integer formulas.
#include <gtest/gtest.h>

#include "mainwindow/formatting/HlsColor.h"

namespace veltrum::mainwindow::formatting {
namespace {

TEST(HlsColor, ConvertsBothWays) {
  // Dark cyan (red 0, green 128, blue 128): luminance 60, full saturation, hue 120.
  EXPECT_EQ(RgbToHls(0x808000), (THls{120, 60, 240}));
  EXPECT_EQ(RgbToHls(0x808080), (THls{160, 120, 0}));  // achromatic: hue 160, saturation 0
  EXPECT_EQ(RgbToHls(0xFF0000), (THls{160, 120, 240}));  // pure blue
  EXPECT_EQ(HlsToRgb({160, 120, 240}), 0xFF0000);
  EXPECT_EQ(HlsToRgb({160, 120, 0}), 0x808080);
  EXPECT_EQ(HlsToRgb({0, 0, 0}), 0x000000);
  EXPECT_EQ(HlsToRgb({0, 240, 0}), 0xFFFFFF);
}

TEST(HlsColor, LightenTwiceGivesTheDarkCompressedColour) {
  // 60 -> 75: (0, 161, 160); 76 -> 95: (0, 203, 202).
  EXPECT_EQ(LightenColor(0x808000), 0xA0A100);
  EXPECT_EQ(LightenColor(LightenColor(0x808000)), 0xCACB00);
}

TEST(HlsColor, ScaleLuminanceBounds) {
  EXPECT_EQ(ScaleLuminance(0x1272DC, -1.0), 0x000000);  // below 0 counts as 0
  EXPECT_EQ(ScaleLuminance(0x1272DC, 10.0), 0xFFFFFF);  // far above 240: every channel stops at 255
  EXPECT_EQ(ScaleLuminance(0x1272DC, 1e300), 0xFFFFFF);
  EXPECT_EQ(ScaleLuminance(0x808080, 1.0), 0x808080);
  EXPECT_EQ(ScaleLuminance(0x484848, 2.0), 0x909090);  // the free-space cell's base: 68 -> 136
  // Lighten stops at 255, which is still above white.
  EXPECT_EQ(LightenColor(0xF0F0F0), 0xFFFFFF);
}

}  // namespace
}  // namespace veltrum::mainwindow::formatting
