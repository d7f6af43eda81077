// What the window's treemap keeps between drawings and mouse events: the zoom, the cell
// under the mouse, the size and free-space cell of the picture on screen, the hint shown,
// and the space per extension the map's colours rank.
#pragma once

#include <QString>

#include <cstdint>

#include "mainwindow/export/core/FileTypeTable.h"
#include "mainwindow/treemap/core/TreemapDrawing.h"
#include "mainwindow/treemap/core/TreemapRect.h"
#include "treegrid/GridNode.h"

namespace veltrum::mainwindow {

struct TTreemapViewState {
  grid::PGridNode Root = nullptr;       // the zoom; nil: every target whole
  grid::PGridNode HoverNode = nullptr;  // the cell outlined under the mouse
  bool Active = false;                  // the picture on screen is of the results shown
  bool FastDraw = true;                 // the screen's cushions shade every second pixel
  int LastWidth = 0, LastHeight = 0;    // the size of the last picture drawn for the screen
  treemap::TctRectangle FreeSpaceRect{};  // all zero without a free-space cell
  std::uint64_t TotalSpace = 0, FreeSpace = 0;
  QString LastHint;  // the text the hint timer shows
  // A double click zooms; the press Qt reports after it is no click of its own.
  bool DisableMouseDown = false;
  // The space per extension of the current results, largest first.
  exports::TFileTypeTable ExtSizes;

  // The results are gone: no zoom, no hover, no free-space cell.
  void Forget() {
    Root = nullptr;
    HoverNode = nullptr;
    FreeSpaceRect = {};
    TotalSpace = FreeSpace = 0;
  }
  // The free-space cell of a drawing just made.
  void TakeFreeSpace(const treemap::TTreemapDrawing& drawing) {
    FreeSpaceRect = drawing.FreeSpaceRect;
    TotalSpace = drawing.tm_totalspace;
    FreeSpace = drawing.tm_freespace;
  }
  // Whether a press is the one after a double click, which is swallowed once.
  bool SwallowPress() {
    const bool swallow = DisableMouseDown;
    DisableMouseDown = false;
    return swallow;
  }
};

}  // namespace veltrum::mainwindow
