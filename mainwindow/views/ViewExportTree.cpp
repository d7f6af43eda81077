#include "mainwindow/views/ViewExportTree.h"
#include "scan/FinishedScan.h"
#include "treegrid/BaseGridTree.h"

#include "mainwindow/views/TreeLoading.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

TViewExportTree::TViewExportTree(grid::TBaseGridTree& tree, bool sortedByAllocated,
                                 std::span<const scan::TFinishedScan* const> engines)
    : tree_(tree), sortedByAllocated_(sortedByAllocated) {
  for (std::size_t target = 0; target < engines.size(); ++target) {
    if (engines[target] == nullptr) continue;
    for (const scan::PMFT_RECORD root : engines[target]->Roots()) targetOfRoot_.emplace(root, target);
  }
}

std::size_t TViewExportTree::TargetOf(const exports::TExportNode& topLevel) const {
  const auto found = targetOfRoot_.find(topLevel.Record);
  return found == targetOfRoot_.end() ? 0 : found->second;
}

exports::TExportNode TViewExportTree::NodeOf(grid::PGridNode node) const {
  const TTreeNodeData* data = NodeData(tree_, node);
  if (data == nullptr) return {};
  return {data->MFTRecord, data->ParentMFTRecord, data->GroupFlag != 0, node};
}

std::vector<exports::TExportNode> TViewExportTree::TopLevel() const {
  std::vector<exports::TExportNode> nodes;
  Children({nullptr, nullptr, false, tree_.RootNode()}, nodes);
  return nodes;
}

void TViewExportTree::Children(const exports::TExportNode& node, std::vector<exports::TExportNode>& children) const {
  children.clear();
  auto* parent = static_cast<grid::PGridNode>(const_cast<void*>(node.Handle));
  // Rows without nodes get theirs: an export walks every row.
  for (grid::PGridNode child = tree_.GetFirstChild(parent); child != nullptr;
       child = tree_.GetNextSiblingNoInit(child)) {
    const exports::TExportNode exported = NodeOf(child);
    if (exported.Record != nullptr) children.push_back(exported);
  }
}

std::vector<exports::TExportNode> TViewExportTree::Selection() const {
  std::vector<exports::TExportNode> selection;
  std::vector<exports::TExportNode> files;
  grid::PGridNode lastTaken = nullptr;
  for (grid::PGridNode node = tree_.GetFirstSelected(); node != nullptr; node = tree_.GetNextSelected(node)) {
    bool below = false;
    for (grid::PGridNode up = node->Parent; up != nullptr && lastTaken != nullptr && !below; up = up->Parent) {
      below = up == lastTaken;
    }
    if (below) continue;
    lastTaken = node;
    const exports::TExportNode exported = NodeOf(node);
    if (exported.Record == nullptr || scan::IsRemoved(*exported.Record)) continue;
    if (!exported.Group) {
      selection.push_back(exported);
      continue;
    }
    Children(exported, files);
    for (const exports::TExportNode& file : files) {
      if (!scan::IsRemoved(*file.Record)) selection.push_back(file);
    }
  }
  return selection;
}

}  // namespace veltrum::mainwindow
