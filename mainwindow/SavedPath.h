// A node of the folder tree remembered by its path, to expand or select it again after
// a rescan.
#pragma once

#include <string>
#include <vector>

namespace veltrum::mainwindow {

// A saved node: its full path and whether it was a grouping node.
struct TSavedPath {
  std::u16string Path;
  bool Grouping = false;
};

// The folder tree's rows the user had open and selected, to return to after a rescan.
struct TTreePlaces {
  std::vector<TSavedPath> Visible, Selected;
};

}  // namespace veltrum::mainwindow
