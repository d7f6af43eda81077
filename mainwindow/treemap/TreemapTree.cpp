#include "mainwindow/treemap/TreemapTree.h"

#include <vector>

namespace veltrum::mainwindow::treemap {

TTreemapItem TTreemapTree::ItemOf(PTreemapNode node, bool useAllocated) const {
  const scan::TMFT_RECORD* record = Record(node);
  TTreemapItem item{node, record, IsGroupingNode(node), false,
                    record != nullptr ? scan::SubtreeTotal(*record, useAllocated) : 0};
  item.HasChildren = HasChildren(item);
  return item;
}

bool TTreemapTree::HasChildren(const TTreemapItem& item) const {
  return item.Node != nullptr && FirstChild(item.Node) != nullptr;
}

void TTreemapTree::GatherChildren(const TTreemapItem& item, bool useAllocated,
                                  std::vector<TTreemapItem>& children) const {
  children.clear();
  if (item.Node == nullptr) return;
  for (PTreemapNode child = FirstChild(item.Node); child != nullptr; child = NextSibling(child)) {
    const TTreemapItem cell = ItemOf(child, useAllocated);
    if (cell.Record != nullptr && scan::TakesTreemapSpace(*cell.Record, cell.Size, useAllocated)) children.push_back(cell);
  }
}

TctRectangle& EnsureTreemapRect(TTreemapTree& tree, TTreemapRectPool& pool, PTreemapNode node) {
  TctRectangle* slot = tree.TreemapRect(node);
  if (slot == nullptr) {
    slot = pool.Acquire();
    tree.SetTreemapRect(node, slot);
  }
  return *slot;
}

void FreeTreemapCache(TTreemapTree& tree, TTreemapRectPool& pool) {
  std::vector<PTreemapNode> pending;
  for (PTreemapNode top = tree.FirstTopLevel(); top != nullptr; top = tree.NextSibling(top)) {
    pending.push_back(top);
    while (!pending.empty()) {
      const PTreemapNode node = pending.back();
      pending.pop_back();
      if (TctRectangle* slot = tree.TreemapRect(node)) {
        pool.Release(slot);
        tree.SetTreemapRect(node, nullptr);
      }
      for (PTreemapNode child = tree.FirstChild(node); child != nullptr; child = tree.NextSibling(child)) {
        pending.push_back(child);
      }
    }
  }
}

PTreemapNode FindTargetRootNode(const TTreemapTree& tree, const scan::TMFT_RECORD* record) {
  for (PTreemapNode top = tree.FirstTopLevel(); top != nullptr; top = tree.NextSibling(top)) {
    if (tree.Record(top) == record) return top;
  }
  return nullptr;
}

}  // namespace veltrum::mainwindow::treemap
