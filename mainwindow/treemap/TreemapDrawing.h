// One whole treemap drawing without a window: the area shared among the scan targets and
// the free-space cell, the checked allocation of the 24-bit bitmap, the frame and
// background, and every target (or the zoom root) drawn from its tree node. The main
// window decides when to draw (never during a scan, once after a resize settles), shows
// the result and drives the progress bar through the hooks below; the image export
// writes it to a file (mainwindow/TreemapImageExport.h).
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "mainwindow/treemap/CushionShader.h"
#include "mainwindow/treemap/SquarifyLayout.h"
#include "mainwindow/treemap/TreemapColors.h"
#include "mainwindow/treemap/TreemapPainter.h"
#include "mainwindow/treemap/TreemapTree.h"

namespace veltrum::mainwindow::treemap {

inline constexpr int kScreenMargin = 4;  // a black frame on screen; none in an image file
inline constexpr int kMaxTreemapImageSide = 32767;
inline constexpr qsizetype kMaxTreemapImageBytes = qsizetype{1} << 30;  // 24-bit pixels
inline constexpr std::int64_t kCountedDrawingRecords = 1'000'000;  // above this, progress is shown

// Shown only when the option is on, the map is not zoomed into part of a target (the
// unzoom button is hidden) and the targets' total space is known.
struct TFreeSpaceOption {
  bool Show = false;
  std::uint64_t TotalSpace = 0;
  std::uint64_t FreeSpace = 0;
};

struct TTreemapArrangement {
  TctRectangle TargetsArea;            // drawing reading
  std::vector<TctRectangle> Targets;   // one per target size, left to right, inside TargetsArea
  TctRectangle FreeSpaceRect{};        // all zero without a free-space cell
  std::uint64_t tm_totalspace = 0;
  std::uint64_t tm_freespace = 0;
};

// Targets side by side in proportion to their sizes, one pixel of background between
// them; the last target is clipped to the area (the gaps would push it past it).
TTreemapArrangement ArrangeTreemap(int width, int height, int margin, std::span<const std::uint64_t> targetSizes,
                                   const TFreeSpaceOption& freeSpace);

// Empty when a width x height 24-bit image may be made; else the message to show
// (sides 1..32767, at most kMaxTreemapImageBytes of pixels).
QString CheckTreemapImageSize(int width, int height);

struct TTreemapTarget {
  PTreemapNode Root = nullptr;     // the scan root's node (FindTargetRootNode); nil: slot skipped
  std::int64_t RecordCount = 0;    // the engine's file-list count
};

struct TTreemapDrawRequest {
  int Width = 0;
  int Height = 0;
  bool ForFile = false;            // margin 0
  bool Grey = false;               // every cell 0xE0E0E0 lit by the light term alone
  bool UseAllocated = false;
  TLabelMetrics Labels;
  QFont LabelFont;
  TShadingValues Shading;          // tm_FastDraw: on for the screen, off for files
  TFreeSpaceOption FreeSpace;
  PTreemapNode ZoomRoot = nullptr;
  std::vector<TTreemapTarget> Targets;
  // Before a target of more than 1,000,000 records is drawn (status text, progress 0).
  std::function<void(std::size_t target)> OnLargeTarget;
  // During such a drawing, after each cell: records passed so far and the target's count.
  std::function<void(std::int64_t count, std::int64_t total)> OnCountedStep;
  // Nil, or whether the palette's size ranks are known yet (with wait: once they are):
  // until then the drawing lays its cells out and paints them afterwards, so the ranks
  // may be worked out on another thread meanwhile.
  TColorsReady ColorsReady;
};

struct TTreemapDrawing {
  QImage Bitmap;                   // Format_BGR888; null when Error is set
  QString Error;
  TctRectangle FreeSpaceRect{};
  std::uint64_t tm_totalspace = 0;
  std::uint64_t tm_freespace = 0;
};

// Draws the map; the palette and the shading values are the caller's and stay as they
// are (a grey drawing changes only its own copies).
TTreemapDrawing DrawTreemapImage(const TTreemapDrawRequest& request, TTreemapTree& tree, TTreemapRectPool& pool,
                                 TTreemapColors& colors);

// The progress bar position a counted drawing moves to, if any: after 1.5 s, when the
// percentage differs from the current position by more than 10.
std::optional<int> TreemapProgressPosition(std::int64_t count, std::int64_t total, std::int64_t elapsedMs,
                                           int currentPosition);

}  // namespace veltrum::mainwindow::treemap
