// The treemap's view of the folder tree: the layout takes a folder's cells in the tree's
// sort order (FolderRowOrder.h), the order its rows show in once it is opened, reads each
// node's record and grouping flag from its node data, and keeps its cached rectangle
// there. The map always shows everything below the drawn node: below a node whose rows
// have no nodes yet (TreeLoading.h) it lays out the rows from the records, without making
// the nodes.
#pragma once

#include "mainwindow/treemap/core/TreemapTree.h"
#include "treegrid/GridNode.h"

namespace veltrum::grid {
class TBaseGridTree;
}

namespace veltrum::mainwindow {

class TFolderTreeTreemap : public treemap::TTreemapTree {
 public:
  explicit TFolderTreeTreemap(grid::TBaseGridTree& tree) : tree_(tree) {}

  treemap::PTreemapNode FirstTopLevel() const override;
  treemap::PTreemapNode FirstChild(treemap::PTreemapNode node) const override;
  treemap::PTreemapNode NextSibling(treemap::PTreemapNode node) const override;
  const scan::TMFT_RECORD* Record(treemap::PTreemapNode node) const override;
  bool IsGroupingNode(treemap::PTreemapNode node) const override;
  bool HasChildren(const treemap::TTreemapItem& item) const override;
  void GatherChildren(const treemap::TTreemapItem& item, bool useAllocated,
                      std::vector<treemap::TTreemapItem>& children) const override;
  treemap::TctRectangle* TreemapRect(treemap::PTreemapNode node) const override;
  void SetTreemapRect(treemap::PTreemapNode node, treemap::TctRectangle* rect) override;

  static treemap::PTreemapNode ToTreemap(grid::PGridNode node) {
    return reinterpret_cast<treemap::PTreemapNode>(node);
  }
  static grid::PGridNode ToGrid(treemap::PTreemapNode node) { return reinterpret_cast<grid::PGridNode>(node); }

 private:
  grid::TBaseGridTree& tree_;
};

}  // namespace veltrum::mainwindow
