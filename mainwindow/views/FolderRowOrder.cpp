#include "mainwindow/views/FolderRowOrder.h"

#include <algorithm>

#include "mainwindow/views/FolderTreeColumns.h"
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
  // Each row's key is read once; rows with equal keys (or of a column without keys) are
  // compared whole. A row goes ahead of another only when the comparison says so.
  struct TKeyedRow {
    std::uint64_t Key;
    std::uint32_t Row;
  };
  std::vector<TKeyedRow> keyed(rows.size());
  const bool byKeys = ByKeys();
  for (std::uint32_t i = 0; i < keyed.size(); ++i) {
    keyed[i].Row = i;
    if (byKeys) FolderNodeSortKey(rows[i], column_, keyed[i].Key);
  }
  const auto before = [&](const TKeyedRow& a, const TKeyedRow& b) {
    if (byKeys && a.Key != b.Key) return descending_ ? a.Key > b.Key : a.Key < b.Key;
    const int result = CompareFolderNodes(rows[a.Row], rows[b.Row], column_);
    return descending_ ? result > 0 : result < 0;
  };
  if (column_ >= grid::NoColumn && !std::is_sorted(keyed.begin(), keyed.end(), before))
    std::stable_sort(keyed.begin(), keyed.end(), before);
  std::vector<std::uint32_t> order(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].Row;
  return order;
}

}  // namespace veltrum::mainwindow
