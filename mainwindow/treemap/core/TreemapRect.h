// TctRectangle, the four 32-bit floats every treemap cell is described by, and the pool
// its per-node cache blocks come from.
//
// The same four values are read three ways: as a layout rectangle (left, top, width,
// height), as a drawing rectangle (x1, x2, y1, y2: the cell covers pixels x1..x2-1 and
// y1..y2-1) and as cushion coefficients (s1x, s2x, s1y, s2y of the surface
// z = s1x x + s2x x^2 + s1y y + s2y y^2).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace veltrum::mainwindow::treemap {

struct TctRectangle {
  std::array<float, 4> V{};
  float& operator[](std::size_t i) { return V[i]; }
  float operator[](std::size_t i) const { return V[i]; }
  bool operator==(const TctRectangle&) const = default;
};
static_assert(sizeof(TctRectangle) == 16);

// Layout reading.
inline constexpr std::size_t kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3;
// Drawing reading.
inline constexpr std::size_t kX1 = 0, kX2 = 1, kY1 = 2, kY2 = 3;
// Cushion coefficients.
inline constexpr std::size_t kS1x = 0, kS2x = 1, kS1y = 2, kS2y = 3;

inline TctRectangle LayoutRect(float left, float top, float width, float height) {
  return {{left, top, width, height}};
}
inline TctRectangle DrawingRect(float x1, float x2, float y1, float y2) { return {{x1, x2, y1, y2}}; }
// The layout reading of a drawing rectangle (a target's or the zoom root's cache entry).
inline TctRectangle DrawingToLayout(const TctRectangle& d) {
  return LayoutRect(d[kX1], d[kY1], d[kX2] - d[kX1], d[kY2] - d[kY1]);
}

// Cache blocks for millions of nodes: handed out from chunks rather than one heap block
// each, and recycled through a free list. A block's contents are undefined when it is
// handed out; the layout writes all four values.
class TTreemapRectPool {
 public:
  TctRectangle* Acquire();
  void Release(TctRectangle* block);
  std::size_t InUse() const { return inUse_; }

 private:
  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<TctRectangle[]>> chunks_;
  std::size_t usedInLastChunk_ = kChunk;
  std::vector<TctRectangle*> free_;
  std::size_t inUse_ = 0;
};

}  // namespace veltrum::mainwindow::treemap
