// What the user had in view before a rescan, remembered by path, to return to after it.
#pragma once

#include <string>
#include <vector>

namespace veltrum::mainwindow {

// A saved node: its full path and whether it was a grouping node.
struct TSavedPath {
  std::u16string Path;
  bool Grouping = false;
};

// The folder tree's rows the user had open and selected, the file list's selected rows
// and the treemap's zoom, to return to after a rescan.
struct TViewPlaces {
  std::vector<TSavedPath> Visible, Selected;
  std::vector<TSavedPath> SelectedFiles;
  TSavedPath Zoom;  // an empty path: the map was not zoomed
};

}  // namespace veltrum::mainwindow
