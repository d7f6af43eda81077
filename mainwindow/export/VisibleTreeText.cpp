#include "mainwindow/export/VisibleTreeText.h"

#include <algorithm>
#include <vector>

#include "mainwindow/views/TreeLoading.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

bool IsFolderNode(grid::TBaseGridTree& tree, grid::PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data != nullptr && data->MFTRecord != nullptr && scan::IsFolder(*data->MFTRecord);
}

// What was removed since the scan has no line, nor has anything below it.
bool IsRemovedNode(grid::TBaseGridTree& tree, grid::PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data != nullptr && data->MFTRecord != nullptr && scan::IsRemoved(*data->MFTRecord);
}

}  // namespace

QString VisibleNodeLine(grid::TBaseGridTree& tree, grid::PGridNode node, const TVisibleTextFormat& format) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (data == nullptr || data->MFTRecord == nullptr) return {};
  const scan::TMFT_RECORD& record = *data->MFTRecord;
  QString line = format.SizeText(record).rightJustified(20, QLatin1Char(' '));
  if (data->Level >= 0) line += QString((data->Level + 1) * 2, QLatin1Char(' '));
  if (data->GroupFlag != 0) line += format.GroupText(record);
  else if (format.FileList || scan::IsFolder(record)) line += QString::fromStdU16String(scan::GetFullPath(&record));
  else line += QString::fromStdU16String(std::u16string(scan::RecordName(record)));
  return line + u'\n';
}

void AppendVisibleBranch(grid::TBaseGridTree& tree, grid::PGridNode node, const TVisibleTextFormat& format,
                         QString& text) {
  // Each entry: a node whose line is due, and whether its visible children follow.
  std::vector<grid::PGridNode> pending{node};
  while (!pending.empty()) {
    grid::PGridNode current = pending.back();
    pending.pop_back();
    if (current == nullptr || IsRemovedNode(tree, current)) continue;
    text += VisibleNodeLine(tree, current, format);
    if (!IsFolderNode(tree, current) || !tree.Expanded(current)) continue;
    grid::PGridNode child = tree.GetFirstChildNoInit(current);
    if (child == nullptr) continue;
    const std::size_t start = pending.size();
    const TTreeNodeData* first = NodeData(tree, child);
    if (first != nullptr && first->GroupFlag != 0) {
      // A folder whose first child is its group of files lists the files themselves,
      // expanded or not, in the group's place; its sub-folders follow.
      for (grid::PGridNode file = tree.GetFirstChild(child); file != nullptr; file = tree.GetNextSiblingNoInit(file))
        pending.push_back(file);
      child = tree.GetNextSiblingNoInit(child);
    }
    for (; child != nullptr; child = tree.GetNextSiblingNoInit(child)) pending.push_back(child);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(start), pending.end());
  }
}

QString VisibleTreeText(grid::TBaseGridTree& tree, std::span<const grid::PGridNode> selection,
                        const TVisibleTextFormat& format) {
  QString text;
  if (!selection.empty()) {
    for (grid::PGridNode node : selection) {
      if (IsRemovedNode(tree, node)) continue;
      if (IsFolderNode(tree, node)) AppendVisibleBranch(tree, node, format, text);
      else text += VisibleNodeLine(tree, node, format);
    }
    return text;
  }
  if (!format.FileList) {
    AppendVisibleBranch(tree, tree.GetFirstChildNoInit(tree.RootNode()), format, text);
    return text;
  }
  for (grid::PGridNode node = tree.GetFirstChildNoInit(tree.RootNode()); node != nullptr;
       node = tree.GetNextSiblingNoInit(node)) {
    if (!IsRemovedNode(tree, node)) text += VisibleNodeLine(tree, node, format);
  }
  return text;
}

}  // namespace veltrum::mainwindow
