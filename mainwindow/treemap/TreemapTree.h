// What the treemap needs of the folder tree it draws: the sibling order (the tree's
// current sort order is the layout order), each node's record, whether it is a grouping
// node (a folder's own files, carrying their totals in its record), and the node's cache
// slot. The main window implements it over its folder-tree view; RecordTreemapTree.h
// over an engine's records alone.
#pragma once

#include <cstdint>

#include "mainwindow/treemap/TreemapRect.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow::treemap {

struct TTreemapNodeTag;
using PTreemapNode = TTreemapNodeTag*;  // an implementation's node, opaque to the treemap

class TTreemapTree {
 public:
  virtual ~TTreemapTree() = default;
  virtual PTreemapNode FirstTopLevel() const = 0;
  virtual PTreemapNode FirstChild(PTreemapNode node) const = 0;
  virtual PTreemapNode NextSibling(PTreemapNode node) const = 0;
  virtual const scan::TMFT_RECORD* Record(PTreemapNode node) const = 0;
  virtual bool IsGroupingNode(PTreemapNode node) const = 0;
  // The node's TreemapRect: nil, or a block of the pool the drawing uses. A getter and a
  // setter rather than a reference, since the folder tree keeps it in packed node data.
  virtual TctRectangle* TreemapRect(PTreemapNode node) const = 0;
  virtual void SetTreemapRect(PTreemapNode node, TctRectangle* rect) = 0;
};

// The size the layout divides: SubFoldersTotSize, or SubFoldersTotSizeAlloc when the
// allocated size is shown.
std::uint64_t TreemapNodeSize(const scan::TMFT_RECORD& record, bool useAllocated);

// The node's cache block, taken from the pool when it has none yet.
TctRectangle& EnsureTreemapRect(TTreemapTree& tree, TTreemapRectPool& pool, PTreemapNode node);

// Releases every node's cache block (pre-order over the whole tree, collapsed branches
// included) and sets it to nil. Iterative: folder depth is unbounded.
void FreeTreemapCache(TTreemapTree& tree, TTreemapRectPool& pool);

// The first top-level node whose record is record, or nil.
PTreemapNode FindTargetRootNode(const TTreemapTree& tree, const scan::TMFT_RECORD* record);

}  // namespace veltrum::mainwindow::treemap
