// A treemap tree straight over scan records: each root record's subtree with children in
// the folder tree's default order (by size, largest first, ties in record order). The
// benchmarks, the tests and image exports without a folder-tree view draw through it;
// the main window draws through its own view, which has grouping nodes as well.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "mainwindow/treemap/core/TreemapTree.h"

namespace veltrum::mainwindow::treemap {

class TRecordTreemapTree final : public TTreemapTree {
 public:
  // roots: the scan roots, one top-level node each. Built without recursion.
  explicit TRecordTreemapTree(std::span<const scan::TMFT_RECORD* const> roots, bool sortByAllocated = false);

  PTreemapNode FirstTopLevel() const override { return Handle(nodes_.empty() ? -1 : 0); }
  PTreemapNode FirstChild(PTreemapNode node) const override { return Handle(At(node).FirstChild); }
  PTreemapNode NextSibling(PTreemapNode node) const override { return Handle(At(node).NextSibling); }
  const scan::TMFT_RECORD* Record(PTreemapNode node) const override { return At(node).Record; }
  bool IsGroupingNode(PTreemapNode) const override { return false; }
  TctRectangle* TreemapRect(PTreemapNode node) const override { return At(node).Rect; }
  void SetTreemapRect(PTreemapNode node, TctRectangle* rect) override { At(node).Rect = rect; }

  // The node of a record (a linear search; for tests and tools).
  PTreemapNode FindNode(const scan::TMFT_RECORD* record) const;
  std::size_t NodeCount() const { return nodes_.size(); }

 private:
  struct TNode {
    const scan::TMFT_RECORD* Record;
    std::int32_t FirstChild = -1;
    std::int32_t NextSibling = -1;
    TctRectangle* Rect = nullptr;
  };
  PTreemapNode Handle(std::int32_t index) const;
  TNode& At(PTreemapNode node) const { return *reinterpret_cast<TNode*>(node); }
  // Appends the children of nodes_[parent] in size order, linked as siblings.
  void AddChildren(std::int32_t parent, bool sortByAllocated, std::vector<const scan::TMFT_RECORD*>& scratch);

  mutable std::vector<TNode> nodes_;
};

}  // namespace veltrum::mainwindow::treemap
