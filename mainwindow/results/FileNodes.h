// The grouping records of the loaded folder tree with their nodes. A grouping record is
// a copy of its folder's record that counts the folder's own files only; it shares the
// folder's name and parent.
#pragma once

#include <memory>
#include <vector>

#include "scan/MftRecord.h"
#include "treegrid/GridNode.h"

namespace veltrum::mainwindow {

// Entry i of Records is shown by entry i of Nodes.
struct TFileNodes {
  std::vector<std::unique_ptr<scan::TMFT_RECORD>> Records;
  std::vector<grid::PGridNode> Nodes;
  void Clear() {
    Records.clear();
    Nodes.clear();
  }
};

}  // namespace veltrum::mainwindow
