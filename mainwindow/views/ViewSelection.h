// The selection of a view (the folder tree or the file list) as full paths with their
// nodes: what the file commands, the context menu and the treemap act on. It reads the
// rows' records; mainwindow/fileops decides what a selection means.
#pragma once

#include <vector>

#include "mainwindow/fileops/SelectedPaths.h"

namespace veltrum::mainwindow {

class TTreeGridView;

std::vector<SelectionEntry> GetSelectedPaths(TTreeGridView& tree, SelectionOptions options);

}  // namespace veltrum::mainwindow
