#include "mainwindow/treemap/CushionShader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

// The two pixel loops are also built for AVX2 and picked at run time where the processor
// has it; the arithmetic is the same element by element (no fused multiply-add).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VELTRUM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELTRUM_VECTOR_CLONES
#endif

struct TRowLight {
  float D;   // ny^2 + 1
  float Ey;  // the row's share of the light term
};

TRowLight RowLight(const TctRectangle& s, int y, const TShadingValues& shading) {
  const double ny = -(2.0 * s[kS2y] * (y + 0.5) + s[kS1y]);
  const auto nyf = static_cast<float>(ny);
  return {static_cast<float>(ny * ny + 1.0), nyf * shading.tm_Ly + shading.tm_Lz};
}

// The light term of one pixel of a cushion row, before any edge factor.
float CushionLight(const TctRectangle& s, int x, const TRowLight& row, const TShadingValues& shading) {
  const float nx = -(2 * s[kS2x] * (static_cast<float>(x) + 0.5f) + s[kS1x]);
  const float q = nx * nx + row.D;
  return std::min(1.0f, (nx * shading.tm_Lx + row.Ey) * InverseSqrt(q));
}

// A row is shaded a run at a time: first the intensities (a loop the compiler turns
// into vector code), then the bytes. Runs have even length, so fast drawing's pairs,
// counted from the row's first column, never straddle two runs.
constexpr int kRun = 256;

struct TRun {
  int From;       // first column
  int Count;      // columns in this run
  float RowEdge;  // the edge factor on the cell's last row, else 1
};

VELTRUM_VECTOR_CLONES void RunIntensities(const TctRectangle& s, const TRowLight& row, const TShadingValues& shading, const TRun& run,
                    float brightness, float* intensity) {
  if (!shading.GradientEnabled) {
    std::fill_n(intensity, run.Count, (shading.tm_Is * (kFlatLight * run.RowEdge) + shading.tm_Ia) * brightness);
    return;
  }
  for (int i = 0; i < run.Count; ++i) {
    const float c = CushionLight(s, run.From + i, row, shading) * run.RowEdge;
    intensity[i] = (shading.tm_Is * c + shading.tm_Ia) * brightness;
  }
}

// Fast drawing: pixel x's value goes to x + 1 as well while x + 1 < xTo; the last pixel
// of a row is always its own, so the edge is never copied inwards.
void CopyPairs(const TRun& run, int xTo, float* intensity) {
  for (int i = 0; i + 1 < run.Count; i += 2) {
    if (run.From + i + 1 < xTo) intensity[i + 1] = intensity[i];
  }
}

// Trunc(channel x intensity) held to 0..255 (the conversion truncates toward zero).
std::uint32_t Scaled(float channel, float intensity) {
  return static_cast<std::uint32_t>(static_cast<int>(std::min(std::max(channel * intensity, 0.0f), 255.0f)));
}

// Pixels as blue, green, red in the low three bytes (a vector loop), then stored four
// bytes at a time: each store's fourth byte is overwritten by the next pixel, and the
// last pixel stores exactly three, so nothing beyond the run is touched.
VELTRUM_VECTOR_CLONES void WriteRun(std::uint8_t* pixels, const float* intensity, int count, float r, float g, float b) {
  std::uint32_t packed[kRun];
  for (int i = 0; i < count; ++i) {
    packed[i] = Scaled(b, intensity[i]) | Scaled(g, intensity[i]) << 8 | Scaled(r, intensity[i]) << 16;
  }
  static_assert(std::endian::native == std::endian::little);
  for (int i = 0; i + 1 < count; ++i) std::memcpy(pixels + 3 * i, &packed[i], 4);
  std::memcpy(pixels + 3 * (count - 1), &packed[count - 1], 3);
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

  const auto r = static_cast<float>(toolkit::GetRValue(color));
  const auto g = static_cast<float>(toolkit::GetGValue(color));
  const auto b = static_cast<float>(toolkit::GetBValue(color));
  const float brightness = shading.tm_BrightNum / shading.tm_BrightDiv;
  const float edge = (iy2 - iy1 > kEdgeMinExtent && ix2 - ix1 > kEdgeMinExtent) ? kEdgeFactor : 1.0f;
  float intensity[kRun];
  for (int y = yFrom; y <= yTo; ++y) {
    const TRowLight row = RowLight(s, y, shading);
    std::uint8_t* line = bitmap.Bits + static_cast<qsizetype>(y) * bitmap.Stride;
    for (int from = xFrom; from <= xTo; from += kRun) {
      const TRun run{from, std::min(kRun, xTo - from + 1), y == iy2 ? edge : 1.0f};
      RunIntensities(s, row, shading, run, brightness, intensity);
      if (from + run.Count - 1 == ix2) {
        // The cell's last column takes the edge factor, once also in the last row.
        const float c = shading.GradientEnabled ? CushionLight(s, ix2, row, shading) : kFlatLight;
        intensity[run.Count - 1] = (shading.tm_Is * (c * edge) + shading.tm_Ia) * brightness;
      }
      if (shading.tm_FastDraw) CopyPairs(run, xTo, intensity);
      WriteRun(line + 3 * static_cast<qsizetype>(from), intensity, run.Count, r, g, b);
    }
  }
}

void DrawCushion(QImage& bitmap, const TctRectangle& drawRect, const TctRectangle& coefficients,
                 toolkit::TColor color, const TShadingValues& shading) {
  DrawCushion(Bitmap24Of(bitmap), drawRect, coefficients, color, shading);
}

}  // namespace veltrum::mainwindow::treemap
