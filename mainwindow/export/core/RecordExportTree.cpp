#include "mainwindow/export/core/RecordExportTree.h"

#include <algorithm>

#include "mainwindow/folderrows/FolderRows.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow::exports {
namespace {

using scan::FieldValue;
using scan::TMFT_RECORD;

int CompareKeys(std::uint64_t a, std::uint64_t b) { return a > b ? 1 : a < b ? -1 : 0; }

}  // namespace

TTreeSort TreeSortFromSwitch(int sortby) {
  return sortby == 1 ? TTreeSort::BySize : sortby == 2 ? TTreeSort::ByAllocated : TTreeSort::ByName;
}

TRecordExportTree::TRecordExportTree(std::span<const scan::TFinishedScan* const> engines, TTreeSort sort)
    : capacityOfTarget_(engines.size()), sort_(sort) {
  for (std::size_t target = 0; target < engines.size(); ++target) {
    if (engines[target] == nullptr) continue;
    capacityOfTarget_[target] = engines[target]->Capacity();
    for (const scan::PMFT_RECORD root : engines[target]->Roots()) {
      roots_.push_back(root);
      targetOfRoot_.emplace(root, target);
    }
  }
}

std::size_t TRecordExportTree::TargetOf(const TExportNode& topLevel) const {
  const auto found = targetOfRoot_.find(topLevel.Record);
  return found == targetOfRoot_.end() ? 0 : found->second;
}

scan::TScannedCapacity TRecordExportTree::CapacityOf(const TExportNode& topLevel) const {
  const auto found = targetOfRoot_.find(topLevel.Record);
  return found == targetOfRoot_.end() ? scan::TScannedCapacity{} : capacityOfTarget_[found->second];
}

TRecordExportTree::~TRecordExportTree() = default;

std::vector<TExportNode> TRecordExportTree::TopLevel() const {
  std::vector<TExportNode> nodes;
  for (const TMFT_RECORD* root : roots_) nodes.push_back({root, root->ParentMFTRec, false, root});
  Sort(nodes);
  return nodes;
}

const TMFT_RECORD* TRecordExportTree::GroupingRecordOf(const TMFT_RECORD* folder) const {
  std::unique_ptr<TMFT_RECORD>& group = groups_[folder];
  if (!group) group = MakeGroupingRecord(*folder);
  return group.get();
}

void TRecordExportTree::Children(const TExportNode& node, std::vector<TExportNode>& children) const {
  children.clear();
  if (node.Record == nullptr) return;
  // The grouping record copies the folder's parent pointer; its files are the folder's,
  // found through the folder the group stands for.
  const TMFT_RECORD* folder = node.Group ? node.ParentRecord : node.Record;
  if (folder == nullptr) return;
  std::vector<TFolderRow> rows;
  FolderRows(*folder, node.Group, rows);
  for (const TFolderRow& row : rows) {
    if (row.Grouping) children.push_back({GroupingRecordOf(row.Record), row.Record, true, row.Record});
    else children.push_back({row.Record, row.Record->ParentMFTRec, false, row.Record});
  }
  Sort(children);
}

void TRecordExportTree::Sort(std::vector<TExportNode>& nodes) const {
  // The view's comparison before its direction is applied; the sort is stable, as the
  // tree-grid's merge sort is.
  auto compare = [this](const TExportNode& a, const TExportNode& b) {
    if (sort_ == TTreeSort::ByName) {
      if (a.Group) return 1;
      if (b.Group) return -1;
    } else {
      const bool allocated = sort_ == TTreeSort::ByAllocated;
      const int keys = CompareKeys(scan::SubtreeTotal(*a.Record, allocated), scan::SubtreeTotal(*b.Record, allocated));
      if (keys != 0) return keys;
    }
    return static_cast<int>(scan::CompareNamesUpcase(a.Record->Filename, b.Record->Filename));
  };
  const bool ascending = sort_ == TTreeSort::ByName;
  std::stable_sort(nodes.begin(), nodes.end(), [&](const TExportNode& a, const TExportNode& b) {
    const int result = compare(a, b);
    return ascending ? result < 0 : result > 0;
  });
}

}  // namespace veltrum::mainwindow::exports
