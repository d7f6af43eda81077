// TImageList: a list of equally sized images drawn by index, the glue behind the
// tree's Images and StateImages and the header's glyphs. Images are kept as 32-bit
// ARGB; a colour-keyed image becomes transparent where it shows the key colour.
#pragma once

#include "platform/toolkit/Color.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <vector>

namespace veltrum::toolkit {

class TImageList {
 public:
  TImageList(int width, int height) : FWidth(width), FHeight(height) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }

  // Adds an image scaled to the list's size; returns its index.
  int Add(const QImage& image);
  // Adds an image whose pixels of `key` become transparent.
  int AddMasked(const QImage& image, TColor key);
  void Clear() { FImages.clear(); Changed(); }

  // Draws image `index` at (x, y); greyed when not enabled, half blended towards
  // BlendColor when `blend50`. An index outside the list draws nothing.
  void Draw(QPainter& canvas, int x, int y, int index, bool enabled = true, bool blend50 = false) const;

  TColor BlendColor = clNone;
  TColor BkColor = clNone;
  // Fired after every change; the owner repaints.
  std::function<void()> OnChange;

 private:
  void Changed() { if (OnChange) OnChange(); }
  int FWidth;
  int FHeight;
  std::vector<QImage> FImages;
};

}  // namespace veltrum::toolkit
