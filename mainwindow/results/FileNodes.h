// The grouping records of the loaded folder tree with their nodes. A grouping record is
// a copy of its folder's record that counts the folder's own files only; it shares the
// folder's name and parent.
#pragma once

#include <memory>
#include <vector>

#include "mainwindow/removals/RemovedRecords.h"
#include "scan/MftRecord.h"
#include "treegrid/GridNode.h"

namespace veltrum::mainwindow {

// Entry i of Records is shown by entry i of Nodes. ByFolder gives a folder's record the
// grouping record last made of it, so that what is done to the folder reaches its row.
struct TFileNodes {
  std::vector<std::unique_ptr<scan::TMFT_RECORD>> Records;
  std::vector<grid::PGridNode> Nodes;
  TGroupingRecords ByFolder;
  void Add(const scan::TMFT_RECORD& folder, std::unique_ptr<scan::TMFT_RECORD> group, grid::PGridNode node) {
    ByFolder[&folder] = group.get();
    Records.push_back(std::move(group));
    Nodes.push_back(node);
  }
  void Clear() {
    Records.clear();
    Nodes.clear();
    ByFolder.clear();
  }
};

}  // namespace veltrum::mainwindow
