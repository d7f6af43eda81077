// The window's folder tree and file list as the exports see them: the rows of a
// tree-grid whose nodes carry TTreeNodeData, in displayed order, and the selection the
// exports take (nodes not below another selected node, grouping nodes replaced by
// their files).
#pragma once

#include <vector>

#include "mainwindow/export/ExportTree.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::mainwindow {

class TViewExportTree final : public exports::TExportTree {
 public:
  // sortedByAllocated: the view is sorted by its allocated-size column.
  TViewExportTree(grid::TBaseGridTree& tree, bool sortedByAllocated);

  std::vector<exports::TExportNode> TopLevel() const override;
  void Children(const exports::TExportNode& node, std::vector<exports::TExportNode>& children) const override;
  bool SortedByAllocated() const override { return sortedByAllocated_; }

  exports::TExportNode NodeOf(grid::PGridNode node) const;
  // The selected nodes in displayed order, none below another one and none deleted; a
  // selected grouping node stands for its files.
  std::vector<exports::TExportNode> Selection() const;

 private:
  grid::TBaseGridTree& tree_;
  bool sortedByAllocated_;
};

}  // namespace veltrum::mainwindow
