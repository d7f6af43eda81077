#include "mainwindow/views/FolderTreeRows.h"

#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "mainwindow/views/ViewRows.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::mainwindow {

float PercentOfParent(grid::TBaseGridTree& tree, grid::PGridNode node, bool allocated) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data == nullptr ? 0.0f : PercentOfParent(*data, NodeData(tree, node->Parent), allocated);
}

QString FolderTreeCellText(grid::TBaseGridTree& tree, grid::PGridNode node, int column, const TCellFormat& format) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (data == nullptr) return {};
  return FolderTreeCellText(TFolderCell{*data, NodeData(tree, node->Parent)}, column, format);
}

QString FolderTreeRowHint(grid::TBaseGridTree& tree, grid::PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data ? FolderTreeRowHint(*data) : QString();
}

int CompareFolderNodes(grid::TBaseGridTree& tree, grid::PGridNode a, grid::PGridNode b, int column) {
  const TTreeNodeData* left = NodeData(tree, a);
  const TTreeNodeData* right = NodeData(tree, b);
  return left == nullptr || right == nullptr ? 0 : CompareFolderNodes(*left, *right, column);
}

bool FolderNodeSortKey(grid::TBaseGridTree& tree, grid::PGridNode node, int column, std::uint64_t& key) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data != nullptr && FolderNodeSortKey(*data, column, key);
}

}  // namespace veltrum::mainwindow
