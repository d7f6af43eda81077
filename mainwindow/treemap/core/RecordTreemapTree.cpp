#include "mainwindow/treemap/core/RecordTreemapTree.h"

#include <algorithm>

namespace veltrum::mainwindow::treemap {

TRecordTreemapTree::TRecordTreemapTree(std::span<const scan::TMFT_RECORD* const> roots, bool sortByAllocated) {
  for (std::size_t i = 0; i < roots.size(); ++i) {
    nodes_.push_back({roots[i]});
    if (i > 0) nodes_[i - 1].NextSibling = static_cast<std::int32_t>(i);
  }
  // Breadth first over the growing node array: every node's children are appended once.
  std::vector<const scan::TMFT_RECORD*> scratch;
  for (std::size_t parent = 0; parent < nodes_.size(); ++parent) {
    AddChildren(static_cast<std::int32_t>(parent), sortByAllocated, scratch);
  }
}

void TRecordTreemapTree::AddChildren(std::int32_t parent, bool sortByAllocated,
                                     std::vector<const scan::TMFT_RECORD*>& scratch) {
  const scan::TRecordList* children = nodes_[static_cast<std::size_t>(parent)].Record->Children;
  if (children == nullptr || children->empty()) return;
  scratch.assign(children->begin(), children->end());
  std::stable_sort(scratch.begin(), scratch.end(), [sortByAllocated](const auto* a, const auto* b) {
    return scan::SubtreeTotal(*a, sortByAllocated) > scan::SubtreeTotal(*b, sortByAllocated);
  });
  const auto first = static_cast<std::int32_t>(nodes_.size());
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    nodes_.push_back({scratch[i]});
    if (i > 0) nodes_[nodes_.size() - 2].NextSibling = static_cast<std::int32_t>(nodes_.size() - 1);
  }
  nodes_[static_cast<std::size_t>(parent)].FirstChild = first;
}

PTreemapNode TRecordTreemapTree::Handle(std::int32_t index) const {
  return index < 0 ? nullptr : reinterpret_cast<PTreemapNode>(&nodes_[static_cast<std::size_t>(index)]);
}

PTreemapNode TRecordTreemapTree::FindNode(const scan::TMFT_RECORD* record) const {
  for (const TNode& node : nodes_) {
    if (node.Record == record) return Handle(static_cast<std::int32_t>(&node - nodes_.data()));
  }
  return nullptr;
}

}  // namespace veltrum::mainwindow::treemap
