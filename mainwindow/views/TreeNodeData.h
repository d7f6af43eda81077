// What every node of the folder tree and the file list holds: the record it shows, its
// folder and level, and the treemap's cached rectangle. The row rules (ViewRows.h) read
// these values alone, so they need no tree-grid.
#pragma once

#include <cstdint>

#include "scan/MftRecord.h"

namespace veltrum::mainwindow::treemap {
struct TctRectangle;
}

namespace veltrum::mainwindow {

#pragma pack(push, 1)
// The data of every node of the folder tree and the file list.
struct TTreeNodeData {
  std::uint8_t GroupFlag;            // 1: the node groups its folder's own files
  double MaxModifiedDate;            // the record's date; a grouping node's newest file date
  std::int32_t Level;                // a target's root is 1; a grouping node has its folder's level
  scan::PMFT_RECORD ParentMFTRecord; // the record's parent; a grouping node's folder
  scan::PMFT_RECORD MFTRecord;       // the record shown; a grouping node's own grouping record
  treemap::TctRectangle* TreemapRect;  // the treemap's cached rectangle, owned by the treemap
};
#pragma pack(pop)
static_assert(sizeof(TTreeNodeData) == 37);

}  // namespace veltrum::mainwindow
