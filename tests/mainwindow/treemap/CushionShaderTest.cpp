// Shading values worked out by hand from the lighting formula, the darker last row and
// column, fast drawing's pixel pairs, clipping at the bitmap's edges, every vector build
// of the row kernel against the scalar one, and the float shading against the same
// formula with its Newton step in double precision.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "mainwindow/treemap/core/CushionShader.h"
#include "mainwindow/treemap/core/TreemapRect.h"
#include "mainwindow/treemap/core/detail/CushionRun.h"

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

// Rows of steep and gentle cushions at every width up to a few vector groups and beyond,
// from even and odd columns, in both modes: each build writes the scalar build's bytes
// and not one byte more. Adjacent columns of a steep cushion differ by several units,
// so a lane off by one column shows.
TEST(CushionKernels, EveryBuildWritesTheScalarPixels) {
  const std::vector<TCushionKernel> kernels = CushionKernels();
  ASSERT_STREQ(kernels.back().Name, "scalar");
  const TShadingValues shading;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr int kGuard = 64;
  for (const TCushionKernel& kernel : kernels) {
    for (const float height : {0.18f, 4.0f, nan}) {
      for (const int from : {0, 3, 1000}) {
        for (int width = 1; width <= 100; width += width < 70 ? 1 : 29) {
          for (const bool pairs : {false, true}) {
            TctRectangle s{};
            AddRidge(s, DrawingRect(static_cast<float>(from), static_cast<float>(from + width), 0, 9), height);
            TCushionRow row;
            row.S1x = s[kS1x];
            row.S2x = s[kS2x];
            row.D = 1.3f;
            row.Ey = 0.2f * shading.tm_Ly + shading.tm_Lz;
            row.Lx = shading.tm_Lx;
            row.Is = shading.tm_Is;
            row.Ia = shading.tm_Ia;
            row.Brightness = shading.tm_BrightNum / shading.tm_BrightDiv;
            row.Edge = width % 3 == 0 ? 0.8f : 1.0f;
            const TCushionColor color{220, 114, 18};
            std::vector<std::uint8_t> built(3 * width + kGuard, 0xA5), scalar(built);
            kernel.Shade(row, from, width, pairs, color, built.data());
            kernels.back().Shade(row, from, width, pairs, color, scalar.data());
            ASSERT_EQ(built, scalar) << kernel.Name << " height " << height << " from " << from << " width " << width
                                     << (pairs ? " pairs" : "");
            ASSERT_EQ(built[3 * width], 0xA5);  // nothing past the row
          }
        }
      }
    }
  }
}

// The shading as the look was first made: the same formula with the Newton step of the
// inverse square root in double precision.
std::uint8_t DoubleStepChannel(const TctRectangle& s, int x, int y, bool lastColumn, bool lastRow, float edge,
                               float channel, const TShadingValues& v) {
  const double ny = -(2.0 * s[kS2y] * (y + 0.5) + s[kS1y]);
  const auto d = static_cast<float>(ny * ny + 1.0);
  const float ey = static_cast<float>(ny) * v.tm_Ly + v.tm_Lz;
  const float nx = -(2 * s[kS2x] * (static_cast<float>(x) + 0.5f) + s[kS1x]);
  const float q = nx * nx + d;
  const double r0 = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<std::uint32_t>(q) >> 1));
  const auto r = static_cast<float>(r0 * (1.5 - 0.5 * static_cast<double>(q) * r0 * r0));
  float c = std::min(1.0f, (nx * v.tm_Lx + ey) * r);
  if (lastColumn || lastRow) c *= edge;
  const float intensity = (v.tm_Is * c + v.tm_Ia) * (v.tm_BrightNum / v.tm_BrightDiv);
  return static_cast<std::uint8_t>(static_cast<int>(std::min(std::max(channel * intensity, 0.0f), 255.0f)));
}

TEST(DrawCushion, FloatShadingIsWithinOneUnitOfTheDoubleStep) {
  struct Case {
    TctRectangle Cell;
    float Height;
    toolkit::TColor Color;
  };
  TShadingValues exact;
  exact.tm_FastDraw = false;
  int compared = 0, differing = 0;
  for (const Case& c : {Case{DrawingRect(0, 300, 0, 200), 0.18f, 0x808080}, Case{DrawingRect(5, 61, 3, 40), 0.5f, 0xE0E0E0},
                        Case{DrawingRect(10, 17, 50, 57), 2.0f, 0x1272DC}, Case{DrawingRect(100, 101, 7, 8), 0.18f, 0xFFFFFF}}) {
    QImage image = Blank(320, 220);
    TctRectangle s{};
    AddRidge(s, DrawingRect(0, 300, 0, 200), 0.18f);  // the parent's ridge
    AddRidge(s, c.Cell, c.Height);
    DrawCushion(image, c.Cell, s, c.Color, exact);
    const int ix1 = static_cast<int>(c.Cell[kX1] + 0.5f), ix2 = static_cast<int>(c.Cell[kX2] - 0.5f);
    const int iy1 = static_cast<int>(c.Cell[kY1] + 0.5f), iy2 = static_cast<int>(c.Cell[kY2] - 0.5f);
    const float edge = ix2 - ix1 > 4 && iy2 - iy1 > 4 ? 0.8f : 1.0f;
    for (int y = iy1; y <= iy2; ++y) {
      for (int x = ix1; x <= ix2; ++x) {
        const QRgb pixel = image.pixel(x, y);
        const int channels[3][2] = {{qRed(pixel), static_cast<int>(toolkit::GetRValue(c.Color))},
                                    {qGreen(pixel), static_cast<int>(toolkit::GetGValue(c.Color))},
                                    {qBlue(pixel), static_cast<int>(toolkit::GetBValue(c.Color))}};
        for (const auto& [drawn, channel] : channels) {
          const int reference =
              DoubleStepChannel(s, x, y, x == ix2, y == iy2, edge, static_cast<float>(channel), exact);
          ASSERT_LE(std::abs(drawn - reference), 1) << x << "," << y;
          ++compared;
          differing += drawn != reference;
        }
      }
    }
  }
  EXPECT_GT(compared, 150000);
  EXPECT_LT(differing, compared / 100);  // a rounding apart, now and then
}

}  // namespace
}  // namespace veltrum::mainwindow::treemap
