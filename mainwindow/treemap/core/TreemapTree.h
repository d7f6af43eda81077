// What the treemap needs of the folder tree it draws: the cells below a cell in layout
// order (the tree's current sort order), each with its record, whether it is a grouping
// cell (a folder's own files, carrying their totals), whether it holds cells and its
// size, gathered in one pass over the records per layout; and a cache slot per node. The main window implements it over its folder-tree
// view, whose nodes exist only where the tree was opened: the cells below a folder
// without nodes come from its records and keep no rectangle. RecordTreemapTree.h
// implements it over an engine's records alone.
#pragma once

#include <cstdint>
#include <vector>

#include "mainwindow/treemap/core/TreemapRect.h"
#include "scan/MftRecord.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow::treemap {

struct TTreemapNodeTag;
using PTreemapNode = TTreemapNodeTag*;  // an implementation's node, opaque to the treemap

// One cell of a layout.
struct TTreemapItem {
  PTreemapNode Node = nullptr;                // nil: the cell has no node; its rectangle is not kept
  const scan::TMFT_RECORD* Record = nullptr;  // what the cell shows (see Grouping)
  bool Grouping = false;  // the cell of a folder's own files: Record is its grouping record, or the folder
  bool HasChildren = false;  // holds cells (TTreemapTree::HasChildren), rather than being a leaf
  std::uint64_t Size = 0;
};

class TTreemapTree {
 public:
  virtual ~TTreemapTree() = default;
  // The nodes that exist, for the walks over the cache and the targets.
  virtual PTreemapNode FirstTopLevel() const = 0;
  virtual PTreemapNode FirstChild(PTreemapNode node) const = 0;
  virtual PTreemapNode NextSibling(PTreemapNode node) const = 0;
  virtual const scan::TMFT_RECORD* Record(PTreemapNode node) const = 0;
  virtual bool IsGroupingNode(PTreemapNode node) const = 0;

  // The cell of a node.
  TTreemapItem ItemOf(PTreemapNode node, bool useAllocated) const;
  // Whether the cell holds cells (a folder with entries of any size, a grouping cell)
  // rather than being a leaf. By default: the node has a child.
  virtual bool HasChildren(const TTreemapItem& item) const;
  // The cells that enter the item's layout, in layout order, with their sizes and
  // HasChildren: those of a positive size (allocated sizes: counted ones only). Reads
  // each record once. By default: the node's children.
  virtual void GatherChildren(const TTreemapItem& item, bool useAllocated, std::vector<TTreemapItem>& children) const;

  // The node's TreemapRect: nil, or a block of the pool the drawing uses. A getter and a
  // setter rather than a reference, since the folder tree keeps it in packed node data.
  virtual TctRectangle* TreemapRect(PTreemapNode node) const = 0;
  virtual void SetTreemapRect(PTreemapNode node, TctRectangle* rect) = 0;

 protected:
  // The cell of a node whose record was read already.
  TTreemapItem ItemOf(PTreemapNode node, const scan::TMFT_RECORD* record, bool useAllocated) const;
};

// The node's cache block, taken from the pool when it has none yet.
TctRectangle& EnsureTreemapRect(TTreemapTree& tree, TTreemapRectPool& pool, PTreemapNode node);

// Releases every node's cache block (pre-order over the whole tree, collapsed branches
// included) and sets it to nil. Iterative: folder depth is unbounded.
void FreeTreemapCache(TTreemapTree& tree, TTreemapRectPool& pool);

// The first top-level node whose record is record, or nil.
PTreemapNode FindTargetRootNode(const TTreemapTree& tree, const scan::TMFT_RECORD* record);

}  // namespace veltrum::mainwindow::treemap
