// A node of the folder tree remembered by its path, to expand or select it again after
// a rescan.
#pragma once

#include <string>

namespace veltrum::mainwindow {

// A saved node: its full path and whether it was a grouping node.
struct TSavedPath {
  std::u16string Path;
  bool Grouping = false;
};

}  // namespace veltrum::mainwindow
