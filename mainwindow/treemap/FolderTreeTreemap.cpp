#include "mainwindow/treemap/FolderTreeTreemap.h"

#include <cstddef>
#include <cstring>

#include "mainwindow/folderrows/FolderRows.h"
#include "mainwindow/views/FolderRowOrder.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "treegrid/BaseGridTree.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

using treemap::PTreemapNode;
using treemap::TctRectangle;

namespace {
// The node data is packed: its pointer field is read and written by bytes.
unsigned char* RectField(TTreeNodeData* data) {
  return reinterpret_cast<unsigned char*>(data) + offsetof(TTreeNodeData, TreemapRect);
}
}  // namespace

PTreemapNode TFolderTreeTreemap::FirstTopLevel() const {
  return ToTreemap(tree_.GetFirstChildNoInit(tree_.RootNode()));
}

PTreemapNode TFolderTreeTreemap::FirstChild(PTreemapNode node) const {
  return ToTreemap(tree_.GetFirstChildNoInit(ToGrid(node)));
}

PTreemapNode TFolderTreeTreemap::NextSibling(PTreemapNode node) const {
  return ToTreemap(tree_.GetNextSiblingNoInit(ToGrid(node)));
}

const scan::TMFT_RECORD* TFolderTreeTreemap::Record(PTreemapNode node) const {
  const TTreeNodeData* data = NodeData(tree_, ToGrid(node));
  return data ? data->MFTRecord : nullptr;
}

bool TFolderTreeTreemap::IsGroupingNode(PTreemapNode node) const {
  const TTreeNodeData* data = NodeData(tree_, ToGrid(node));
  return data && data->GroupFlag != 0;
}

bool TFolderTreeTreemap::HasChildren(const treemap::TTreemapItem& item) const {
  if (item.Node == nullptr) return HasRows(*item.Record, item.Grouping);
  return tree_.HasChildren(ToGrid(item.Node));
}

void TFolderTreeTreemap::GatherChildren(const treemap::TTreemapItem& item, bool useAllocated,
                                        std::vector<treemap::TTreemapItem>& children) const {
  const grid::PGridNode node = item.Node != nullptr ? ToGrid(item.Node) : nullptr;
  const TFolderRowOrder order = TFolderRowOrder::Of(tree_);
  std::vector<TTreeNodeData> rows;
  if (node != nullptr && tree_.ChildrenInitialized(node)) {
    treemap::TTreemapTree::GatherChildren(item, useAllocated, children);
    // A folder closed while the tree was sorted anew keeps its nodes in the order before
    // until it is opened again: its cells take the order it shows then.
    rows.reserve(children.size());
    for (const treemap::TTreemapItem& cell : children) rows.push_back(*NodeData(tree_, ToGrid(cell.Node)));
    order.Sort(children, rows);
    return;
  }
  children.clear();
  // The folder's rows, from its records: a grouping node's record is its own copy, its
  // rows are its folder's files.
  const TTreeNodeData* data = node != nullptr ? NodeData(tree_, node) : nullptr;
  const scan::TMFT_RECORD* folder = item.Record;
  if (data != nullptr) folder = item.Grouping ? data->ParentMFTRecord : data->MFTRecord;
  if (folder == nullptr) return;
  // What the rows' nodes would hold, for their order: a grouping row compares as the
  // grouping record its node would show.
  const TTreeNodeData parent{static_cast<std::uint8_t>(item.Grouping), 0, 0, nullptr, nullptr, nullptr};
  scan::TMFT_RECORD group{};
  // Each row's record is read while it is at hand: its size, whether it takes space and
  // whether it holds rows, so nothing comes back to it for this layout.
  ForEachFolderRow(*folder, item.Grouping, [&](const TFolderRow& row) {
    // A grouping cell counts the folder's own files, its direct totals.
    const std::uint64_t size = row.Grouping ? scan::OwnFilesTotal(*row.Record, useAllocated)
                                            : scan::SubtreeTotal(*row.Record, useAllocated);
    if (!scan::TakesTreemapSpace(*row.Record, size, useAllocated)) return;
    children.push_back({nullptr, row.Record, row.Grouping, HasRows(*row.Record, row.Grouping), size});
    if (row.Grouping) group = GroupingRecordOf(*row.Record);
    const double newest = row.Grouping && !order.ByKeys() ? NewestFileDate(*row.Record) : 0;
    rows.push_back(RowNodeData(row, parent, &group, newest));
  });
  order.Sort(children, rows);
}

TctRectangle* TFolderTreeTreemap::TreemapRect(PTreemapNode node) const {
  TTreeNodeData* data = NodeData(tree_, ToGrid(node));
  if (!data) return nullptr;
  TctRectangle* rect = nullptr;
  std::memcpy(&rect, RectField(data), sizeof rect);
  return rect;
}

void TFolderTreeTreemap::SetTreemapRect(PTreemapNode node, TctRectangle* rect) {
  if (TTreeNodeData* data = NodeData(tree_, ToGrid(node))) std::memcpy(RectField(data), &rect, sizeof rect);
}

}  // namespace veltrum::mainwindow
