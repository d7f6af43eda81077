// Cushion shading: every cell is lit like a pillow whose surface
// z = s1x x + s2x x^2 + s1y y + s2y y^2 adds one parabolic ridge per level of nesting, so
// the nesting shows without drawn borders. Pixels are written straight into 24-bit scan
// lines in blue, green, red order (QImage::Format_BGR888).
#pragma once

#include <QImage>

#include <cstdint>

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow::treemap {

struct TctRectangle;

// The light and brightness of the shading. The defaults are the normal look; a grey
// image uses GreyShading(). Lx, Ly, Lz: the light direction (-1, -1, 10) normalised.
struct TShadingValues {
  float tm_Ia = 0.13f;          // ambient share
  float tm_Is = 1 - 0.13f;      // diffuse share
  float tm_BrightNum = 0.88f;   // intensity x BrightNum / BrightDiv
  float tm_BrightDiv = 0.6f;
  float tm_H = 0.18f;           // cushion height of a drawing's top cell
  float tm_F = 0.91f;           // height factor per level down
  float tm_Lx = 0, tm_Ly = 0, tm_Lz = 0;
  bool GradientEnabled = true;  // false: flat cells (light term 0.85)
  bool tm_FastDraw = true;      // compute every second pixel of a row and copy it
  TShadingValues();
};
// Intensity equal to the light term alone, for single-colour grey images.
TShadingValues GreyShading(TShadingValues base);

// A writable view of 24-bit pixels.
struct TBitmap24 {
  std::uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  qsizetype Stride = 0;  // bytes per scan line
};
// The view of a Format_BGR888 image (empty for any other format).
TBitmap24 Bitmap24Of(QImage& image);

// Adds the ridge of height h over the drawing rectangle to the coefficients.
void AddRidge(TctRectangle& coefficients, const TctRectangle& drawRect, float h);

// Shades the pixels of the drawing rectangle (columns Trunc(x1 + 0.5)..Trunc(x2 - 0.5),
// rows likewise) in colour. The last row and column of a cell larger than 5 x 5 pixels
// are darkened by 0.8. Whatever lies outside the bitmap is clipped.
void DrawCushion(const TBitmap24& bitmap, const TctRectangle& drawRect, const TctRectangle& coefficients,
                 toolkit::TColor color, const TShadingValues& shading);
void DrawCushion(QImage& bitmap, const TctRectangle& drawRect, const TctRectangle& coefficients,
                 toolkit::TColor color, const TShadingValues& shading);

}  // namespace veltrum::mainwindow::treemap
