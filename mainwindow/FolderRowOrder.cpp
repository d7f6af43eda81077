#include "mainwindow/FolderRowOrder.h"

#include <algorithm>
#include <numeric>

#include "mainwindow/FolderTreeColumns.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::mainwindow {

TFolderRowOrder TFolderRowOrder::Of(const grid::TBaseGridTree& tree) {
  return {tree.SortColumn(), tree.SortDirection() == grid::sdDescending};
}

bool TFolderRowOrder::ByKeys() const {
  const std::span<const TFolderTreeColumn> columns = FolderTreeColumns();
  return column_ >= 0 && column_ < static_cast<int>(columns.size()) &&
         columns[static_cast<std::size_t>(column_)].SortKey != nullptr;
}

std::vector<std::uint32_t> TFolderRowOrder::Positions(std::span<const TTreeNodeData> rows) const {
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0u);
  if (column_ < grid::NoColumn) return order;
  // Each row's key is read once; rows with equal keys (or columns without keys) are
  // compared whole. A row goes ahead of another only when the comparison says so.
  const bool byKeys = ByKeys();
  std::vector<std::uint64_t> keys(byKeys ? rows.size() : 0);
  for (std::size_t i = 0; i < keys.size(); ++i) FolderNodeSortKey(rows[i], column_, keys[i]);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (byKeys && keys[a] != keys[b]) return descending_ ? keys[a] > keys[b] : keys[a] < keys[b];
    const int result = CompareFolderNodes(rows[a], rows[b], column_);
    return descending_ ? result > 0 : result < 0;
  });
  return order;
}

}  // namespace veltrum::mainwindow
