// The order the folder tree shows a folder's rows in: by the tree's sort column and
// direction (CompareFolderNodes), rows that rank equal in the order FolderRows gives
// them, as the tree-grid's stable sort leaves them. A folder's nodes are made in this
// order (TreeLoading.h), and the treemap lays out in it the rows of a folder that has
// no nodes yet (FolderTreeTreemap.h): a folder's cells stay where they are when it is
// opened or zoomed into.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "mainwindow/views/TreeNodeData.h"

namespace veltrum::grid {
class TBaseGridTree;
}

namespace veltrum::mainwindow {

class TFolderRowOrder {
 public:
  // column: a folder-tree column; below -1 the rows keep the order they come in.
  TFolderRowOrder(int column, bool descending) : column_(column), descending_(descending) {}
  // The order the tree sorts by now.
  static TFolderRowOrder Of(const grid::TBaseGridTree& tree);

  // Whether the rows are ordered by a key of their records alone (every column but the
  // name and the date): a grouping row's newest file date is then never read.
  bool ByKeys() const;
  // The rows' positions in this order: rows[result[0]] comes first. Each row is the node
  // data of a row's node, or what its node would hold.
  std::vector<std::uint32_t> Positions(std::span<const TTreeNodeData> rows) const;
  // Puts items in this order; rows[i] is the node data of items[i]'s row.
  template <typename Item>
  void Sort(std::vector<Item>& items, std::span<const TTreeNodeData> rows) const {
    const std::vector<std::uint32_t> positions = Positions(rows);
    if (std::is_sorted(positions.begin(), positions.end())) return;  // in order already
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const std::uint32_t i : positions) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
  }

 private:
  int column_;
  bool descending_;
};

}  // namespace veltrum::mainwindow
