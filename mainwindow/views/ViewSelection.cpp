#include "mainwindow/views/ViewSelection.h"

#include <string>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow {
namespace {

std::u16string PathOf(const scan::TMFT_RECORD* record) {
  return record ? scan::GetFullPath(record) : std::u16string();
}

// What the selection rules need to know of one selected node.
SelectedItem DescribeNode(grid::TBaseGridTree& tree, grid::PGridNode node) {
  SelectedItem item;
  item.node = node;
  item.parentNode = node->Parent;
  const TTreeNodeData* data = NodeData(tree, node);
  const scan::TMFT_RECORD* record = data ? data->MFTRecord : nullptr;
  if (!record) {
    item.deleted = true;  // nothing behind it to act on
    return item;
  }
  item.fullPath = PathOf(record);
  item.folderPath = PathOf(record->ParentMFTRec);
  item.grouping = data->GroupFlag == 1;
  item.isFolder = item.grouping || scan::IsFolder(*record);
  item.deleted = record->Deleted;
  for (grid::PGridNode up = tree.NodeParent(node); up && NodeData(tree, up); up = tree.NodeParent(up)) {
    item.ancestors.push_back(up);
  }
  if (item.grouping) {
    for (auto child = tree.GetFirstChild(node); child; child = tree.GetNextSiblingNoInit(child)) {
      const TTreeNodeData* childData = NodeData(tree, child);
      if (!childData || !childData->MFTRecord) continue;
      item.members.push_back({child, PathOf(childData->MFTRecord), childData->MFTRecord->Deleted});
    }
  }
  return item;
}

}  // namespace

std::vector<SelectionEntry> GetSelectedPaths(TTreeGridView& tree, SelectionOptions options) {
  std::vector<SelectedItem> selected;
  for (auto node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node)) {
    selected.push_back(DescribeNode(tree, node));
  }
  return GetSelectedPaths(selected, options);
}

}  // namespace veltrum::mainwindow
