// The window's folder tree and file list as the exports see them: the rows of a
// tree-grid whose nodes carry TTreeNodeData, in displayed order, and the selection the
// exports take (nodes not below another selected node, grouping nodes replaced by
// their files).
#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "mainwindow/export/core/ExportTree.h"
#include "scan/MftRecord.h"
#include "treegrid/GridNode.h"

namespace veltrum::grid {
class TBaseGridTree;
}
namespace veltrum::scan {
class TFinishedScan;
}

namespace veltrum::mainwindow {

class TViewExportTree final : public exports::TExportTree {
 public:
  // sortedByAllocated: the view is sorted by its allocated-size column. engines: the
  // scan targets in order, which tell the roots of one target from another's (none:
  // every root of one target).
  TViewExportTree(grid::TBaseGridTree& tree, bool sortedByAllocated,
                  std::span<const scan::TFinishedScan* const> engines = {});

  std::vector<exports::TExportNode> TopLevel() const override;
  void Children(const exports::TExportNode& node, std::vector<exports::TExportNode>& children) const override;
  bool SortedByAllocated() const override { return sortedByAllocated_; }
  std::size_t TargetOf(const exports::TExportNode& topLevel) const override;

  exports::TExportNode NodeOf(grid::PGridNode node) const;
  // The selected nodes in displayed order, none below another one and none deleted; a
  // selected grouping node stands for its files.
  std::vector<exports::TExportNode> Selection() const;

 private:
  grid::TBaseGridTree& tree_;
  bool sortedByAllocated_;
  std::unordered_map<const scan::TMFT_RECORD*, std::size_t> targetOfRoot_;
};

}  // namespace veltrum::mainwindow
