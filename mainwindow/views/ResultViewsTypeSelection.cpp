// The folder tree's selection of every file of one type, expanded or not ("Select
// files" of the file-type table).
#include <unordered_set>
#include <vector>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/TreeNodeData.h"
#include "platform/pure/PathParts.h"
#include "scan/MftRecord.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {

void TResultViews::SelectFilesOfType(const QString& ext) {
  treePage_.vst->BeginUpdate();
  treePage_.vst->ClearSelection();
  if (!ext.isEmpty()) AddFilesOfTypeToSelection(platform::LowerAscii(ext.toStdU16String()));
  treePage_.vst->EndUpdate();
  UpdateTreeSelectionStatus();
}

// Nodes are made only on the way to such a file: through the folders that hold one at
// any depth, and into a grouping node whose folder holds one itself.
void TResultViews::AddFilesOfTypeToSelection(const std::u16string& key) {
  TTreeGridView& tree = *treePage_.vst;
  const auto matches = [&key](const scan::TMFT_RECORD& record) {
    return !scan::IsFolder(record) && platform::TypeExtensionKey(scan::RecordName(record)) == key;
  };
  std::unordered_set<const scan::TMFT_RECORD*> holding, holdingDirectly;
  std::vector<scan::PMFT_RECORD> records;
  for (grid::PGridNode top = tree.GetFirstChildNoInit(tree.RootNode()); top; top = tree.GetNextSiblingNoInit(top)) {
    const TTreeNodeData* data = NodeData(tree, top);
    // Copied out of the packed node data: push_back would bind a reference to it.
    if (const scan::PMFT_RECORD record = data ? data->MFTRecord : nullptr) records.push_back(record);
  }
  while (!records.empty()) {
    const scan::PMFT_RECORD record = records.back();
    records.pop_back();
    if (record->Children) records.insert(records.end(), record->Children->begin(), record->Children->end());
    if (!matches(*record) || !record->ParentMFTRec) continue;
    holdingDirectly.insert(record->ParentMFTRec);
    for (const scan::TMFT_RECORD* up = record->ParentMFTRec; up && holding.insert(up).second; up = up->ParentMFTRec) {
    }
  }
  // In tree order: the stack takes each node's children last first.
  std::vector<grid::PGridNode> pending;
  for (grid::PGridNode top = tree.GetLastChildNoInit(tree.RootNode()); top; top = tree.GetPreviousSiblingNoInit(top))
    pending.push_back(top);
  while (!pending.empty()) {
    const grid::PGridNode node = pending.back();
    pending.pop_back();
    const TTreeNodeData* data = NodeData(tree, node);
    if (!data || !data->MFTRecord) continue;
    const bool descend = data->GroupFlag ? holdingDirectly.contains(data->ParentMFTRecord)
                                         : holding.contains(data->MFTRecord);
    if (descend) {
      tree.GetFirstChild(node);  // makes the nodes of its rows
      for (grid::PGridNode child = tree.GetLastChildNoInit(node); child; child = tree.GetPreviousSiblingNoInit(child))
        pending.push_back(child);
    } else if (!data->GroupFlag && matches(*data->MFTRecord)) {
      tree.AddToSelection(node, false);
    }
  }
}

}  // namespace veltrum::mainwindow
