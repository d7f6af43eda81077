// The folder tree's columns, one row each (ViewColumns.h): title, designed place and
// width, side, the text a node shows in the column and the order the column sorts in.
// The window's layout, captions, settings, painting, sort and exports all read this
// table, so a column is added or moved here alone.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "mainwindow/TreeLoading.h"
#include "mainwindow/ViewColumns.h"
#include "scan/MftRecord.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::mainwindow {

struct TCellFormat;

namespace tree_column {
inline constexpr int Name = 0, Percent = 1, Size = 2, Files = 3, Modified = 4, Attributes = 5, Folders = 6,
                     Items = 7, Allocated = 8;
}

// One node of the folder tree as its cells see it.
struct TFolderCell {
  grid::TBaseGridTree& Tree;
  grid::PGridNode Node;
  const TTreeNodeData& Data;  // with a record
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

}  // namespace veltrum::mainwindow
