// The small decisions and texts around a treemap drawing that the main window applies:
// whether a drawing runs at all, the label above the map, the label font's height, and
// the outline rectangles the paint box draws over the image. Pure functions of the
// window's state, so the window stays thin and the rules are tested here.
#pragma once

#include <QLocale>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "mainwindow/treemap/TreemapRect.h"

namespace veltrum::mainwindow::treemap {

// What the window knows when a drawing is asked for.
struct TTreemapDrawState {
  bool ScanInProgress = false;
  bool HaveEngines = false;
  bool Closing = false;
  bool TreemapPanelVisible = false;
  bool FileTypePanelVisible = false;
  bool RebuildFileTypes = false;
  bool Force = false;
  int Width = 0, Height = 0;         // the paint box's size
  int LastTreemapWidth = 0, LastTreemapHeight = 0;
  bool FileTypesBuilt = false;       // ExtSizesTop12 holds its twelve entries
};

enum class TTreemapDrawAction {
  Nothing,              // stop before anything changes
  RebuildFileTypesOnly, // build the file-type table, then stop (treemap hidden)
  Draw,                 // (rebuild the table first when asked) and draw
};

// The stop conditions of a drawing, in their order: a scan in progress, no engines, the
// window closing; neither panel visible; an unchanged size without Force or a
// rebuild; no file-type table yet or the treemap panel hidden.
TTreemapDrawAction DecideTreemapDrawing(const TTreemapDrawState& state);

// The label above an unzoomed map: "[path] " per target, trimmed.
QString TreemapTargetsLabel(const QStringList& rootPaths);
// The label of a zoomed map: "[path]" for a folder; for a grouping node
// "[<count> files in <path>]" (the singular for one file), the count grouped.
QString TreemapZoomLabel(bool groupingNode, std::int32_t folderFileCount, const QString& fullPath,
                         const QLocale& locale = QLocale());

// The label font's pixel height: 80 % of the status label's font height, truncated.
int TreemapLabelFontHeight(int statusFontHeight);

// The selection and hover outlines of a cached cell: from (Trunc(left), Trunc(top)) to
// (Trunc(left + width), Trunc(top + height)), right and bottom exclusive.
QRect TreemapOutlineRect(const TctRectangle& layout);

}  // namespace veltrum::mainwindow::treemap
