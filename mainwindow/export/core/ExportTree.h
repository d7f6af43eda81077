// What the exports walk: the rows of a view in the order it shows them.
//
// The folder tree of the main window and the record tree below (for unattended runs
// and tests) both offer this interface, so the export walks one shape whatever feeds
// it. A node is a folder, a file, or a grouping node standing for a folder's own files;
// Handle lets the window map a node back to its tree-grid node. Read on the UI thread
// only, while the records stay alive.
#pragma once

#include <cstddef>
#include <vector>

#include "scan/FinishedScan.h"
#include "scan/MftRecord.h"

namespace veltrum::mainwindow::exports {

struct TExportNode {
  const scan::TMFT_RECORD* Record = nullptr;        // for a grouping node its grouping record
  const scan::TMFT_RECORD* ParentRecord = nullptr;  // the parent folder's record; nil for a root
  bool Group = false;
  const void* Handle = nullptr;
};

class TExportTree {
 public:
  virtual ~TExportTree() = default;
  // The top-level nodes in displayed order.
  virtual std::vector<TExportNode> TopLevel() const = 0;
  // The node's children in displayed order (a grouping node's are the folder's files).
  virtual void Children(const TExportNode& node, std::vector<TExportNode>& children) const = 0;
  // The folder tree sorted by its allocated-size column: shares of the parent compare
  // allocated sizes.
  virtual bool SortedByAllocated() const = 0;
  // Which scan target a top-level node is a root of (a listing may hold several roots):
  // equal numbers for the roots of one target. One target unless a tree says otherwise.
  virtual std::size_t TargetOf(const TExportNode& /*topLevel*/) const { return 0; }
  // The capacity of what a top-level node's scan read, or where to ask for it. A tree
  // that does not know asks the file system holding the root's path.
  virtual scan::TScannedCapacity CapacityOf(const TExportNode& /*topLevel*/) const { return {}; }
};

}  // namespace veltrum::mainwindow::exports
