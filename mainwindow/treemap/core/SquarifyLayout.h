// The squarified layout of one folder's cell: its children, in the tree's sibling order,
// are placed in rows (a column along the left edge of a wide rectangle, a band along the
// top of a tall one), each row growing while its worst aspect ratio does not get worse.
// The layout never sorts; the folder tree's order is the layout order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "mainwindow/treemap/core/TreemapRect.h"
#include "mainwindow/treemap/core/TreemapTree.h"

namespace veltrum::mainwindow::treemap {

// A sibling list is laid out in at most this many rows; later items get all-zero
// rectangles and are not drawn.
inline constexpr int kMaxLayoutRows = 1000;

// Reused buffers of the layout, so drawing a million cells does not allocate per folder.
struct TLayoutScratch {
  std::vector<std::uint64_t> Sizes;
  std::vector<TctRectangle> Rects;
  std::vector<std::uint64_t> RowHeap;
};

// The layout proper: gives Out[i] (layout reading) for every i from Start on, from the
// sizes of the same positions; positions before Start are not touched. Depth is 1 for a
// fresh sibling list. Linear in the number of items (a row's worst ratio is found from
// its smallest counted and its largest item, not by a scan of the row).
void SquarifyLayout(int Depth, const TctRectangle& Rect, std::span<const std::uint64_t> Sizes, std::size_t Start,
                    std::span<TctRectangle> Out, TLayoutScratch& scratch);

// Over gathered cells (TTreemapTree::GatherChildren): the rectangles of the cells from
// Start on go to scratch.Rects at the same positions, and a cell with a node keeps its
// own as the node's TreemapRect (from the pool when it has none yet).
void SquarifyLayout(int Depth, const TctRectangle& Rect, std::span<const TTreemapItem> Items, std::size_t Start,
                    TTreemapTree& tree, TTreemapRectPool& pool, TLayoutScratch& scratch);

// Label band sizes: MulDiv(12, ppi, 96) and MulDiv(80, ppi, 96).
struct TLabelMetrics {
  int TextHeight = 12;
  int TextMinWidth = 80;
  bool ShowNames = true;
};
TLabelMetrics LabelMetricsForPpi(int ppi, bool showNames);

// The content rectangle (layout reading) of a folder cell drawn in drawRect: the whole
// cell, or below the label band when names are shown and the cell is large enough.
// reservedBand reports which.
TctRectangle TreemapContentRect(const TctRectangle& drawRect, bool isGroupingNode, const TLabelMetrics& labels,
                                bool& reservedBand);

// A cached layout rectangle as a drawing rectangle in whole pixels (halves to even).
TctRectangle RoundedDrawingRect(const TctRectangle& layout);

}  // namespace veltrum::mainwindow::treemap
