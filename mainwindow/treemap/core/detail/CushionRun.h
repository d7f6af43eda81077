// The pixel kernel of cushion shading: one row of a cell, from the light term to 24-bit
// pixels written straight into the scan line. It comes in a scalar build that runs
// everywhere and 8-lane (AVX2) and 16-lane (AVX-512) builds for processors that have
// them; all do the same float operations in the same order (no fused multiply-add), so
// they give the same pixels. DrawCushion (CushionShader.h) decides the rows and the
// cell's darker edge.
#pragma once

#include <cstdint>
#include <vector>

namespace veltrum::mainwindow::treemap {

// What every pixel of one row of a cell shares.
struct TCushionRow {
  float S1x = 0, S2x = 0;  // the cell's x coefficients
  float D = 1;             // ny^2 + 1 of the row
  float Ey = 0;            // the row's share of the light term, ny Ly + Lz
  float Lx = 0;            // the light's x component
  float Is = 0, Ia = 0;    // diffuse and ambient shares
  float Brightness = 1;    // BrightNum / BrightDiv
  float Edge = 1;          // the factor every light term of the row is multiplied by
};

// The light term of column x, at most 1: the cosine between the light and the surface
// normal (-dz/dx, -dz/dy, 1), whose inverse length comes from the float bit trick and
// one Newton step.
float CushionLight(const TCushionRow& row, int x);
// The intensity of a pixel whose light term is light: (Is x light x Edge + Ia) x Brightness.
float CushionIntensity(const TCushionRow& row, float light);

// A pixel's blue, green and red bytes in the low three bytes: each channel (0..255) of
// the colour is Trunc(channel x intensity), held to 0..255.
struct TCushionColor {
  float R = 0, G = 0, B = 0;
};
std::uint32_t CushionPixel(const TCushionColor& color, float intensity);
// count copies of a pixel into bgr, exactly 3 x count bytes.
void FillCushionPixels(std::uint8_t* bgr, int count, std::uint32_t pixel);

// Shades columns from .. from + count - 1 of a row into bgr, blue, green, red per pixel,
// writing exactly 3 x count bytes. With pairs (fast drawing) every pixel at an odd
// offset from `from` takes the value of the pixel before it.
using TCushionRowKernel = void (*)(const TCushionRow& row, int from, int count, bool pairs,
                                   const TCushionColor& color, std::uint8_t* bgr);

struct TCushionKernel {
  const char* Name;
  TCushionRowKernel Shade;
};
// Every build of the kernel this processor runs, fastest first: AVX-512, AVX2, then the
// scalar one, which is always there and always last.
std::vector<TCushionKernel> CushionKernels();
// The first of CushionKernels(), looked up once.
TCushionRowKernel FastestCushionKernel();

}  // namespace veltrum::mainwindow::treemap
