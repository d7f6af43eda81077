#include "mainwindow/treemap/CushionShader.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace veltrum::mainwindow::treemap {
namespace {

constexpr float kFlatLight = 0.85f;
constexpr float kEdgeFactor = 0.8f;
constexpr int kEdgeMinExtent = 4;  // ix2 - ix1 (and iy2 - iy1) must exceed this

// 1 / sqrt(q) from the float's bit pattern and one Newton step: cheaper than a square
// root and a division, and exact enough for 8-bit channels.
float InverseSqrt(float q) {
  const float r0 = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<std::uint32_t>(q) >> 1));
  const double r0d = r0;
  return static_cast<float>(r0d * (1.5 - 0.5 * static_cast<double>(q) * r0d * r0d));
}

// Pixel index of a rectangle edge, clamped into [lo, hi] before the conversion so that
// no coordinate (huge, infinite or NaN) reaches an integer out of range. The range is far
// wider than any bitmap, so a cell keeps its own extent (and its darker edge) when only
// part of it is inside.
int PixelIndex(float edge, int lo, int hi) {
  if (!(edge >= static_cast<float>(lo))) return lo;
  if (!(edge <= static_cast<float>(hi))) return hi;
  return static_cast<int>(std::trunc(edge));
}

std::uint8_t Scaled(int channel, float intensity) {
  const float v = std::trunc(static_cast<float>(channel) * intensity);
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

struct TRowLight {
  float D;   // ny^2 + 1
  float Ey;  // the row's share of the light term
};

TRowLight RowLight(const TctRectangle& s, int y, const TShadingValues& shading) {
  const double ny = -(2.0 * s[kS2y] * (y + 0.5) + s[kS1y]);
  const auto nyf = static_cast<float>(ny);
  return {static_cast<float>(ny * ny + 1.0), nyf * shading.tm_Ly + shading.tm_Lz};
}

float CushionLight(const TctRectangle& s, int x, const TRowLight& row, const TShadingValues& shading) {
  const float nx = -(2 * s[kS2x] * (static_cast<float>(x) + 0.5f) + s[kS1x]);
  const float q = nx * nx + row.D;
  return std::min(1.0f, (nx * shading.tm_Lx + row.Ey) * InverseSqrt(q));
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
  constexpr int kFar = 1 << 30;
  const int ix1 = PixelIndex(d[kX1] + 0.5f, -kFar, kFar);
  const int ix2 = PixelIndex(d[kX2] - 0.5f, -kFar, kFar);
  const int iy1 = PixelIndex(d[kY1] + 0.5f, -kFar, kFar);
  const int iy2 = PixelIndex(d[kY2] - 0.5f, -kFar, kFar);
  const int xFrom = std::max(ix1, 0), xTo = std::min(ix2, bitmap.Width - 1);
  const int yFrom = std::max(iy1, 0), yTo = std::min(iy2, bitmap.Height - 1);
  if (xFrom > xTo || yFrom > yTo) return;

  const int r = toolkit::GetRValue(color), g = toolkit::GetGValue(color), b = toolkit::GetBValue(color);
  const float brightness = shading.tm_BrightNum / shading.tm_BrightDiv;
  const float edge = (iy2 - iy1 > kEdgeMinExtent && ix2 - ix1 > kEdgeMinExtent) ? kEdgeFactor : 1.0f;
  for (int y = yFrom; y <= yTo; ++y) {
    const TRowLight row = RowLight(s, y, shading);
    std::uint8_t* line = bitmap.Bits + static_cast<qsizetype>(y) * bitmap.Stride;
    for (int x = xFrom; x <= xTo; ++x) {
      float c = shading.GradientEnabled ? CushionLight(s, x, row, shading) : kFlatLight;
      if (x == ix2 || y == iy2) c *= edge;
      const float intensity = (shading.tm_Is * c + shading.tm_Ia) * brightness;
      std::uint8_t* pixel = line + 3 * static_cast<qsizetype>(x);
      pixel[0] = Scaled(b, intensity);
      pixel[1] = Scaled(g, intensity);
      pixel[2] = Scaled(r, intensity);
      // The last pixel of a row is always computed, so the edge is never copied inwards.
      if (shading.tm_FastDraw && x + 1 < xTo) {
        pixel[3] = pixel[0];
        pixel[4] = pixel[1];
        pixel[5] = pixel[2];
        ++x;
      }
    }
  }
}

void DrawCushion(QImage& bitmap, const TctRectangle& drawRect, const TctRectangle& coefficients,
                 toolkit::TColor color, const TShadingValues& shading) {
  DrawCushion(Bitmap24Of(bitmap), drawRect, coefficients, color, shading);
}

}  // namespace veltrum::mainwindow::treemap
