// DrawTreemapNodes: draws one node's cell and its whole subtree into the bitmap — leaves
// as cushions in their type's colour, folders as their children's layout under a label
// band and frame. The walk keeps its own stack: folder depth is unbounded. Cells under a
// pixel are neither stacked nor entered. While the colours are still being worked out
// (the file-type totals on another thread), the walk lays the cells out and holds their
// painting back, to paint it in the same order once they are known.
#pragma once

#include <QFont>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "mainwindow/treemap/core/CushionShader.h"
#include "mainwindow/treemap/core/SquarifyLayout.h"
#include "mainwindow/treemap/core/TreemapTree.h"

class QPainter;

namespace veltrum::mainwindow::treemap {

using TColorOfName = std::function<toolkit::TColor(std::u16string_view name)>;
// Whether the colours ColorOf gives are known yet; with wait, blocks until they are.
using TColorsReady = std::function<bool(bool wait)>;

// A leaf's cushion and label, or a folder's label band and frame, held back until the
// colours are known.
struct TPaintStep {
  const scan::TMFT_RECORD* Record = nullptr;
  TctRectangle Rect;          // drawing reading
  TctRectangle Coefficients;  // a leaf's cushion
  bool Leaf = false;
};

// Everything one drawing shares between its cells.
struct TTreemapPaintContext {
  TTreemapTree& Tree;
  TTreemapRectPool& Pool;
  TBitmap24 Bitmap;
  QPainter* Labels = nullptr;  // on the same bitmap; nil: no names, no frames
  TLabelMetrics Metrics;
  bool UseAllocated = false;
  TShadingValues Shading;
  TColorOfName ColorOf{};
  TColorsReady ColorsReady{};  // nil: the colours are known
  TLayoutScratch Scratch{};
  std::vector<TPaintStep> Waiting{};  // painting held back, in order
};

// The record counter of a counted drawing: skipped subtrees add their records, entered
// folders their direct entries; Step is called after each node's cell (the caller
// decides when to move a progress bar and let events through).
struct TDrawCounter {
  std::int64_t Count = 1;
  std::function<void(std::int64_t count)> Step;
};

// Draws node in drawRect (drawing reading) with cushion height h, factor f and the
// parent's coefficients; the top cell of a drawing gets no ridge of its own.
void DrawTreemapNodes(TTreemapPaintContext& context, bool top, PTreemapNode node, const TctRectangle& drawRect,
                      float h, float f, const TctRectangle& parentCoefficients, TDrawCounter* counter = nullptr);

// Paints whatever waits for the colours, once they are known (waiting for them).
void FinishPainting(TTreemapPaintContext& context);

// The layout of a folder cell's children as a drawing makes it, from the cell's drawing
// rectangle: children gets the cells in layout order, scratch.Rects their rectangles,
// and a cell with a node keeps its own.
void LayOutChildren(TTreemapTree& tree, TTreemapRectPool& pool, const TTreemapItem& item, const TctRectangle& drawRect,
                    const TLabelMetrics& labels, bool useAllocated, TLayoutScratch& scratch,
                    std::vector<TTreemapItem>& children);

// For a node that got its child nodes after the last drawing: when the drawing laid its
// children out (the node has a rectangle of at least one pixel each way), lays them out
// again the same way, so the new nodes get the rectangles their cells were drawn in.
void KeepRectsOfNewChildren(TTreemapTree& tree, TTreemapRectPool& pool, PTreemapNode node,
                            const TLabelMetrics& labels, bool useAllocated);

// The label colour and the two frame colours of folder cells.
inline constexpr toolkit::TColor kTreemapLabelColor = 0xDDDDDD;
inline constexpr toolkit::TColor kFolderFrameDark = 0x303030;
inline constexpr toolkit::TColor kFolderFrameLight = 0x404040;

}  // namespace veltrum::mainwindow::treemap
