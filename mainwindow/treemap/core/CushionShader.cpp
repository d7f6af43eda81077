#include "mainwindow/treemap/core/CushionShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mainwindow/treemap/core/TreemapRect.h"
#include "mainwindow/treemap/core/detail/CushionRun.h"

namespace veltrum::mainwindow::treemap {
namespace {

constexpr float kFlatLight = 0.85f;
constexpr float kEdgeFactor = 0.8f;
constexpr int kEdgeMinExtent = 4;  // ix2 - ix1 (and iy2 - iy1) must exceed this

// Pixel index of a rectangle edge, clamped into [lo, hi] before the conversion so that
// no coordinate (huge, infinite or NaN) reaches an integer out of range. The range is far
// wider than any bitmap, so a cell keeps its own extent (and its darker edge) when only
// part of it is inside.
int PixelIndex(float edge, int lo, int hi) {
  if (!(edge >= static_cast<float>(lo))) return lo;
  if (!(edge <= static_cast<float>(hi))) return hi;
  return static_cast<int>(std::trunc(edge));
}

// The row's own values: ny and D in double precision, kept as floats.
TCushionRow RowOf(const TctRectangle& s, int y, const TShadingValues& shading, float brightness, float edge) {
  const double ny = -(2.0 * s[kS2y] * (y + 0.5) + s[kS1y]);
  const auto nyf = static_cast<float>(ny);
  TCushionRow row;
  row.S1x = s[kS1x];
  row.S2x = s[kS2x];
  row.D = static_cast<float>(ny * ny + 1.0);
  row.Ey = nyf * shading.tm_Ly + shading.tm_Lz;
  row.Lx = shading.tm_Lx;
  row.Is = shading.tm_Is;
  row.Ia = shading.tm_Ia;
  row.Brightness = brightness;
  row.Edge = edge;
  return row;
}

}  // namespace

TShadingValues::TShadingValues() {
  const float length = std::sqrt(1.0f + 1.0f + 100.0f);
  tm_Lx = -1 / length;
  tm_Ly = -1 / length;
  tm_Lz = 10 / length;
}

TShadingValues GreyShading(TShadingValues base) {
  base.tm_BrightNum = 1;
  base.tm_BrightDiv = 1;
  base.tm_Ia = 0;
  base.tm_Is = 1;
  return base;
}

TBitmap24 Bitmap24Of(QImage& image) {
  if (image.isNull() || image.format() != QImage::Format_BGR888) return {};
  return {image.bits(), image.width(), image.height(), image.bytesPerLine()};
}

void AddRidge(TctRectangle& s, const TctRectangle& d, float h) {
  const float w = d[kX2] - d[kX1];
  const float ht = d[kY2] - d[kY1];
  if (std::trunc(w) != 0) {
    const float k = 4 * h / w;
    s[kS1x] += k * (d[kX2] + d[kX1]);
    s[kS2x] -= k;
  }
  if (std::trunc(ht) != 0) {
    const float k = 4 * h / ht;
    s[kS1y] += k * (d[kY2] + d[kY1]);
    s[kS2y] -= k;
  }
}

void DrawCushion(const TBitmap24& bitmap, const TctRectangle& d, const TctRectangle& s, toolkit::TColor color,
                 const TShadingValues& shading) {
  if (bitmap.Bits == nullptr) return;
  // The cell's own extent decides its edge; the bitmap's only what is written.
  constexpr int kFar = 1 << 28;  // far beyond any bitmap; differences of two still fit an int
  const int ix1 = PixelIndex(d[kX1] + 0.5f, -kFar, kFar);
  const int ix2 = PixelIndex(d[kX2] - 0.5f, -kFar, kFar);
  const int iy1 = PixelIndex(d[kY1] + 0.5f, -kFar, kFar);
  const int iy2 = PixelIndex(d[kY2] - 0.5f, -kFar, kFar);
  const int xFrom = std::max(ix1, 0), xTo = std::min(ix2, bitmap.Width - 1);
  const int yFrom = std::max(iy1, 0), yTo = std::min(iy2, bitmap.Height - 1);
  if (xFrom > xTo || yFrom > yTo) return;

  const TCushionColor rgb{static_cast<float>(toolkit::GetRValue(color)), static_cast<float>(toolkit::GetGValue(color)),
                          static_cast<float>(toolkit::GetBValue(color))};
  const float brightness = shading.tm_BrightNum / shading.tm_BrightDiv;
  const float edge = (iy2 - iy1 > kEdgeMinExtent && ix2 - ix1 > kEdgeMinExtent) ? kEdgeFactor : 1.0f;
  const TCushionRowKernel shadeRow = FastestCushionKernel();
  const int count = xTo - xFrom + 1;
  for (int y = yFrom; y <= yTo; ++y) {
    TCushionRow row = RowOf(s, y, shading, brightness, y == iy2 ? edge : 1.0f);
    std::uint8_t* pixels = bitmap.Bits + static_cast<qsizetype>(y) * bitmap.Stride + 3 * static_cast<qsizetype>(xFrom);
    // Fast drawing computes every second pixel of a row and copies it to the next.
    if (shading.GradientEnabled) {
      shadeRow(row, xFrom, count, shading.tm_FastDraw, rgb, pixels);
    } else {
      FillCushionPixels(pixels, count, CushionPixel(rgb, CushionIntensity(row, kFlatLight)));
    }
    // The row's last pixel is always its own, never a copy, and in the cell's last
    // column it takes the edge factor (once, also in the last row).
    if (xTo == ix2) row.Edge = edge;
    const std::uint32_t last =
        CushionPixel(rgb, CushionIntensity(row, shading.GradientEnabled ? CushionLight(row, xTo) : kFlatLight));
    std::memcpy(pixels + 3 * static_cast<qsizetype>(count - 1), &last, 3);
  }
}

void DrawCushion(QImage& bitmap, const TctRectangle& drawRect, const TctRectangle& coefficients,
                 toolkit::TColor color, const TShadingValues& shading) {
  DrawCushion(Bitmap24Of(bitmap), drawRect, coefficients, color, shading);
}

}  // namespace veltrum::mainwindow::treemap
