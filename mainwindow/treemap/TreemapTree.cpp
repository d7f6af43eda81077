#include "mainwindow/treemap/TreemapTree.h"

#include <vector>

namespace veltrum::mainwindow::treemap {

std::uint64_t TreemapNodeSize(const scan::TMFT_RECORD& record, bool useAllocated) {
  return useAllocated ? scan::FieldValue(record.SubFoldersTotSizeAlloc) : scan::FieldValue(record.SubFoldersTotSize);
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
