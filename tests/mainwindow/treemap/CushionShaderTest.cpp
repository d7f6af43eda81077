// Shading values worked out by hand from the lighting formula, the darker last row and
// column, fast drawing's pixel pairs, and clipping at the bitmap's edges.
#include <gtest/gtest.h>

#include <limits>

#include "mainwindow/treemap/CushionShader.h"

namespace veltrum::mainwindow::treemap {
namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_BGR888);
  image.fill(Qt::black);
  return image;
}

int Red(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); }

TShadingValues Flat() {
  TShadingValues s;
  s.GradientEnabled = false;
  s.tm_FastDraw = false;
  return s;
}

TEST(DrawCushion, FlatCellsAndTheirEdge) {
  // 128 x (0.87 x 0.85 + 0.13) x 0.88 / 0.6 = 163.2; on the edge 0.85 x 0.8: 135.5.
  QImage image = Blank(20, 20);
  DrawCushion(image, DrawingRect(0, 6, 0, 6), {}, 0x808080, Flat());
  EXPECT_EQ(Red(image, 0, 0), 163);
  EXPECT_EQ(Red(image, 4, 4), 163);
  EXPECT_EQ(Red(image, 5, 0), 135);  // last column
  EXPECT_EQ(Red(image, 0, 5), 135);  // last row
  EXPECT_EQ(Red(image, 6, 0), 0);    // x2 itself is not the cell's
  // 5 x 5: no darker edge.
  DrawCushion(image, DrawingRect(10, 15, 10, 15), {}, 0x808080, Flat());
  EXPECT_EQ(Red(image, 14, 14), 163);
  // 1 x 1 is one pixel.
  DrawCushion(image, DrawingRect(18, 19, 18, 19), {}, 0x808080, Flat());
  EXPECT_EQ(Red(image, 18, 18), 163);
  EXPECT_EQ(Red(image, 19, 18), 0);
  // Blue, green and red land in their own bytes.
  DrawCushion(image, DrawingRect(0, 1, 10, 11), {}, 0x402010, Flat());
  EXPECT_EQ(image.pixel(0, 10), qRgb(20, 40, 81));
}

TEST(DrawCushion, CushionLightFromTheUpperLeft) {
  // A 10 x 10 cell with a ridge of height 0.5: k = 0.2, so at pixel (4, 4) nx = ny = -0.2
  // and at (5, 5) +0.2. Light term (0.2 x 2 / sqrt(102) + 10 / sqrt(102)) / sqrt(1.08) =
  // 0.99088 -> 100 x (0.87 c + 0.13) x 1.4667 = 145.5; at (5, 5) 0.91465 -> 135.8.
  QImage image = Blank(10, 10);
  const TctRectangle cell = DrawingRect(0, 10, 0, 10);
  TctRectangle s{};
  AddRidge(s, cell, 0.5f);
  EXPECT_FLOAT_EQ(s[kS1x], 2.0f);
  EXPECT_FLOAT_EQ(s[kS2x], -0.2f);
  TShadingValues shading;
  shading.tm_FastDraw = false;
  DrawCushion(image, cell, s, 0x646464, shading);
  EXPECT_EQ(Red(image, 4, 4), 145);
  EXPECT_EQ(Red(image, 5, 5), 135);
  EXPECT_GT(Red(image, 1, 1), Red(image, 8, 8));

  // Grey: intensity is the light term alone, so no channel exceeds the colour's own.
  QImage grey = Blank(10, 10);
  DrawCushion(grey, cell, s, 0xE0E0E0, GreyShading(shading));
  EXPECT_EQ(Red(grey, 4, 4), 221);  // Trunc(224 x 0.99088)
}

TEST(DrawCushion, FastDrawCopiesPairsButComputesTheLastPixel) {
  const TctRectangle cell = DrawingRect(0, 9, 0, 9);
  TctRectangle s{};
  AddRidge(s, cell, 0.5f);
  TShadingValues exact;
  exact.tm_FastDraw = false;
  TShadingValues fast;
  QImage a = Blank(9, 9), b = Blank(9, 9);
  DrawCushion(a, cell, s, 0x808080, exact);
  DrawCushion(b, cell, s, 0x808080, fast);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 8; x += 2) {
      EXPECT_EQ(b.pixel(x + 1, y), b.pixel(x, y)) << x << "," << y;
      EXPECT_EQ(b.pixel(x, y), a.pixel(x, y));
    }
    EXPECT_EQ(b.pixel(8, y), a.pixel(8, y));  // the darker edge is never copied inwards
  }
}

TEST(DrawCushion, ClipsToTheBitmap) {
  QImage image = Blank(10, 10);
  DrawCushion(image, DrawingRect(-5, 25, 7, 40), {}, 0x808080, Flat());
  EXPECT_EQ(Red(image, 0, 7), 163);
  EXPECT_EQ(Red(image, 9, 9), 163);  // the cell's own edge lies beyond the bitmap
  EXPECT_EQ(Red(image, 0, 6), 0);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const TctRectangle& odd : {DrawingRect(nan, nan, nan, nan), DrawingRect(-inf, inf, -inf, inf),
                                  DrawingRect(1e30f, 2e30f, 0, 5), DrawingRect(5, 2, 5, 2)}) {
    DrawCushion(image, odd, {}, 0x808080, TShadingValues{});
  }
  QImage other(4, 4, QImage::Format_RGB32);  // not 24-bit: nothing is written
  other.fill(Qt::black);
  DrawCushion(other, DrawingRect(0, 4, 0, 4), {}, 0x808080, Flat());
  EXPECT_EQ(other.pixel(1, 1), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace veltrum::mainwindow::treemap
