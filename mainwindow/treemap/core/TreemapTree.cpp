#include "mainwindow/treemap/core/TreemapTree.h"

#include <vector>

namespace veltrum::mainwindow::treemap {

TTreemapItem TTreemapTree::ItemOf(PTreemapNode node, bool useAllocated) const {
  return ItemOf(node, Record(node), useAllocated);
}

TTreemapItem TTreemapTree::ItemOf(PTreemapNode node, const scan::TMFT_RECORD* record, bool useAllocated) const {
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
  // The records lie anywhere in memory: all of them are asked for first, then read.
  for (PTreemapNode child = FirstChild(item.Node); child != nullptr; child = NextSibling(child)) {
    const scan::TMFT_RECORD* record = Record(child);
    __builtin_prefetch(record);
    children.push_back({child, record});
  }
  std::erase_if(children, [&](TTreemapItem& cell) {
    if (cell.Record == nullptr) return true;
    cell = ItemOf(cell.Node, cell.Record, useAllocated);
    return !scan::TakesTreemapSpace(*cell.Record, cell.Size, useAllocated);
  });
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
