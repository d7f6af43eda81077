// The folder tree's columns, one row each (ViewColumns.h): title, designed place and
// width, side, the text a node shows in the column and the order the column sorts in.
// The window's layout, captions, settings, painting, sort and exports all read this
// table, so a column is added or moved here alone.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "mainwindow/gridview/ViewColumns.h"
#include "mainwindow/views/TreeNodeData.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {

struct TCellFormat;

namespace tree_column {
inline constexpr int Name = 0, Percent = 1, Size = 2, Files = 3, Modified = 4, Attributes = 5, Folders = 6,
                     Items = 7, Allocated = 8;
}

// One node of the folder tree as its cells see it.
struct TFolderCell {
  const TTreeNodeData& Data;     // with a record
  const TTreeNodeData* Parent;   // the parent node's data; nil when it has none
};

struct TFolderTreeColumn : TViewColumn {
  QString (*Text)(const TFolderCell& cell, const TCellFormat& format);
  // The order before ties go by name: an unsigned key of the record, or where the
  // column has none (nullptr) a comparison of the two nodes.
  std::uint64_t (*SortKey)(const scan::TMFT_RECORD& record);
  int (*Compare)(const TTreeNodeData& a, const TTreeNodeData& b);
};

// Every column, in id order.
std::span<const TFolderTreeColumn> FolderTreeColumns();

// The text of a folder-tree cell (column 0: a root's full path, a grouping node's
// "[n files in path]", else the name; column 8 of a hard-link copy in parentheses).
// Empty without a record or for a column that does not exist.
QString FolderTreeCellText(const TFolderCell& cell, int column, const TCellFormat& format);

// The order of two folder-tree nodes before the sort direction applies: grouping nodes
// after folders by name, dates, then fixed record fields, ties by name.
// 0 when either has no record.
int CompareFolderNodes(const TTreeNodeData& a, const TTreeNodeData& b, int column);
// The key CompareFolderNodes orders a numeric column by, so large lists sort on keys and
// compare only equal keys; false for the name and date columns, which have none.
bool FolderNodeSortKey(const TTreeNodeData& data, int column, std::uint64_t& key);

}  // namespace veltrum::mainwindow
