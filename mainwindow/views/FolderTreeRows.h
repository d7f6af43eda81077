// The row rules of ViewRows.h and FolderTreeColumns.h asked of a folder-tree node: each
// reads the node's data (and its parent node's) from the tree-grid and hands them on, so
// the window's event handlers and the tests over a loaded tree call the rules by node.
#pragma once

#include <QString>

#include <cstdint>

#include "treegrid/GridNode.h"

namespace veltrum::grid {
class TBaseGridTree;
}

namespace veltrum::mainwindow {

struct TCellFormat;

// 0 for a node without data.
float PercentOfParent(grid::TBaseGridTree& tree, grid::PGridNode node, bool allocated);
// Empty for a node without data.
QString FolderTreeCellText(grid::TBaseGridTree& tree, grid::PGridNode node, int column, const TCellFormat& format);
// Empty for a node without data.
QString FolderTreeRowHint(grid::TBaseGridTree& tree, grid::PGridNode node);
// 0 when either node has no data.
int CompareFolderNodes(grid::TBaseGridTree& tree, grid::PGridNode a, grid::PGridNode b, int column);
// False for a node without data.
bool FolderNodeSortKey(grid::TBaseGridTree& tree, grid::PGridNode node, int column, std::uint64_t& key);

}  // namespace veltrum::mainwindow
