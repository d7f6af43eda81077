#include "mainwindow/TreeLoading.h"

#include <algorithm>
#include <cstring>

#include "scan/NtfsFiles.h"

namespace veltrum::mainwindow {

using grid::PGridNode;
using scan::PMFT_RECORD;

namespace {

constexpr std::int64_t kProgressEvery = 4096;

PGridNode AddNode(grid::TBaseGridTree& tree, PGridNode parent, const TTreeNodeData& data) {
  PGridNode node = tree.AddChild(parent);
  if (auto* slot = tree.GetNodeData<TTreeNodeData>(node)) std::memcpy(static_cast<void*>(slot), &data, sizeof data);
  return node;
}

// One step of the load: a record to add below a node, or the grouping node of a folder.
struct TLoadStep {
  PMFT_RECORD Record;
  PGridNode Parent;
  std::int32_t Level;
  bool Grouping;  // Record is the folder whose own files are grouped below Parent
};

std::unique_ptr<scan::TMFT_RECORD> MakeGroupingRecord(const scan::TMFT_RECORD& folder) {
  auto group = std::make_unique<scan::TMFT_RECORD>(folder);
  group->SubFoldersTotSize = folder.ThisFolderTotSize;
  group->SubFoldersTotSizeAlloc = folder.ThisFolderTotSizeAlloc;
  group->SubFoldersNumFiles = folder.ThisFolderNumFiles;
  group->SubFoldersNumDirs = folder.ThisFolderNumDirs;
  // The folder's own files fall short only when its own listing did, not when a
  // sub-folder could not be read.
  group->FileFlags &= ~scan::kRecordHoldsUnread;
  group->Deleted = false;
  group->Children = nullptr;  // the folder's list is not the group's
  group->DataRuns = nullptr;
  group->AttribList = nullptr;
  return group;
}

void AddGroupingNode(grid::TBaseGridTree& tree, const TLoadStep& step, TFileNodes& fileNodes,
                     std::vector<TLoadStep>& pending) {
  scan::TMFT_RECORD& folder = *step.Record;
  auto group = MakeGroupingRecord(folder);
  double newest = 0;
  for (PMFT_RECORD child : *folder.Children) {
    if (!scan::IsFolder(*child)) newest = std::max(newest, scan::FieldValue(child->ModifiedDate));
  }
  PGridNode node = AddNode(tree, step.Parent, {1, newest, step.Level, &folder, group.get(), nullptr});
  fileNodes.Records.push_back(std::move(group));
  fileNodes.Nodes.push_back(node);
  const auto& children = *folder.Children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!scan::IsFolder(**it)) pending.push_back({*it, node, step.Level + 2, false});
  }
}

// Adds one record's node and queues its children: folders first, then the files
// directly or through a grouping node.
void AddRecordNode(grid::TBaseGridTree& tree, const TLoadStep& step, std::vector<TLoadStep>& pending,
                   std::int64_t& counter, PGridNode& node) {
  scan::TMFT_RECORD& record = *step.Record;
  node = AddNode(tree, step.Parent,
                 {0, scan::FieldValue(record.ModifiedDate), step.Level, record.ParentMFTRec, &record, nullptr});
  if (!record.Children) return;
  const auto& children = *record.Children;
  counter += static_cast<std::int64_t>(children.size());
  if (children.empty()) {
    scan::FreeChildren(record);
    return;
  }
  // The stack runs last-pushed first: push in reverse of the wanted order.
  const bool grouped = scan::FieldValue(record.ThisFolderNumFiles) > kMaxDirectFiles;
  if (grouped) {
    pending.push_back({&record, node, step.Level, true});
  } else {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (!scan::IsFolder(**it)) pending.push_back({*it, node, step.Level + 1, false});
    }
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (scan::IsFolder(**it)) pending.push_back({*it, node, step.Level + 1, false});
  }
  // Every child is queued: the list has done its work (a grouped folder's list goes once
  // its grouping node has queued the files).
  if (!grouped) scan::FreeChildren(record);
}

}  // namespace

PGridNode AddTreeNodes(grid::TBaseGridTree& tree, PGridNode parent, PMFT_RECORD root, TFileNodes& fileNodes,
                       std::int64_t& counter, const TLoadProgress& progress) {
  if (!root) return nullptr;
  PGridNode rootNode = nullptr;
  std::vector<TLoadStep> pending{{root, parent, 1, false}};
  std::int64_t nextReport = counter + kProgressEvery;
  while (!pending.empty()) {
    const TLoadStep step = pending.back();
    pending.pop_back();
    if (step.Grouping) {
      AddGroupingNode(tree, step, fileNodes, pending);
      // Every file is queued now: the list has done its work.
      scan::FreeChildren(*step.Record);
      continue;
    }
    PGridNode node = nullptr;
    AddRecordNode(tree, step, pending, counter, node);
    if (!rootNode) rootNode = node;
    if (progress && counter >= nextReport) {
      progress(counter);
      nextReport = counter + kProgressEvery;
    }
  }
  return rootNode;
}

PMFT_RECORD EngineRoot(scan::TNTFS_FILES& engine) {
  try {
    const std::int32_t index = engine.SearchDirRec(5);
    if (index < 0 || static_cast<std::size_t>(index) >= engine.FDirList.size()) return nullptr;
    return engine.FDirList[static_cast<std::size_t>(index)];
  } catch (const std::exception&) {
    return nullptr;
  }
}

TTreeNodeData* NodeData(grid::TBaseGridTree& tree, PGridNode node) { return tree.GetNodeData<TTreeNodeData>(node); }

namespace {

bool IsGroupingNode(grid::TBaseGridTree& tree, PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data && data->GroupFlag == 1;
}

std::u16string_view NodeName(grid::TBaseGridTree& tree, PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  return data && data->MFTRecord ? scan::RecordName(*data->MFTRecord) : std::u16string_view();
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const std::u16string left(a), right(b);
  return scan::CompareNamesUpcase(left.c_str(), right.c_str()) == 0;
}

// The child of parent named name (grouping nodes are not folders and never match):
// exactly first, then without regard to case.
PGridNode FindChildByName(grid::TBaseGridTree& tree, PGridNode parent, std::u16string_view name) {
  PGridNode caseless = nullptr;
  for (PGridNode child = tree.GetFirstChildNoInit(parent); child; child = tree.GetNextSiblingNoInit(child)) {
    if (IsGroupingNode(tree, child)) continue;
    const std::u16string_view childName = NodeName(tree, child);
    if (childName == name) return child;
    if (!caseless && SameNameIgnoringCase(childName, name)) caseless = child;
  }
  return caseless;
}

// A file of parent's folder: among the direct children, else inside the grouping node.
PGridNode FindFileByName(grid::TBaseGridTree& tree, PGridNode parent, std::u16string_view name) {
  if (PGridNode direct = FindChildByName(tree, parent, name)) return direct;
  for (PGridNode child = tree.GetFirstChildNoInit(parent); child; child = tree.GetNextSiblingNoInit(child)) {
    if (!IsGroupingNode(tree, child)) continue;
    if (PGridNode file = FindChildByName(tree, child, name)) return file;
  }
  return nullptr;
}

// The target root whose name begins path (exact first); rest gets the part below it.
PGridNode FindRoot(grid::TBaseGridTree& tree, std::u16string_view path, std::u16string_view& rest) {
  auto below = [&](std::u16string_view name, std::u16string_view candidate) -> bool {
    if (name.empty() || candidate.size() < name.size()) return false;
    if (candidate.size() == name.size()) return true;
    return name.back() == u'/' || candidate[name.size()] == u'/';
  };
  auto restAfter = [&](std::u16string_view name) {
    std::u16string_view r = path.substr(name.size());
    if (!r.empty() && r.front() == u'/') r.remove_prefix(1);
    return r;
  };
  PGridNode root = tree.RootNode();
  for (int pass = 0; pass < 2; ++pass) {
    for (PGridNode child = tree.GetFirstChildNoInit(root); child; child = tree.GetNextSiblingNoInit(child)) {
      const std::u16string_view name = NodeName(tree, child);
      if (!below(name, path)) continue;
      const std::u16string_view head = path.substr(0, name.size());
      if (pass == 0 ? head == name : SameNameIgnoringCase(head, name)) {
        rest = restAfter(name);
        return child;
      }
    }
  }
  return nullptr;
}

}  // namespace

PGridNode FindNodeByPath(grid::TBaseGridTree& tree, std::u16string_view path) {
  std::u16string_view rest;
  PGridNode node = FindRoot(tree, path, rest);
  while (node && !rest.empty()) {
    const std::size_t slash = rest.find(u'/');
    const std::u16string_view head = rest.substr(0, slash);
    rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
    node = rest.empty() ? FindFileByName(tree, node, head) : FindChildByName(tree, node, head);
  }
  return node;
}

namespace {

void SaveNode(grid::TBaseGridTree& tree, PGridNode node, std::vector<TSavedPath>& paths) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (!data || !data->MFTRecord || data->MFTRecord->Deleted) return;
  paths.push_back({scan::GetFullPath(data->MFTRecord), data->GroupFlag == 1});
}

PGridNode FindSaved(grid::TBaseGridTree& tree, const TSavedPath& saved) {
  PGridNode node = FindNodeByPath(tree, saved.Path);
  if (!node || !saved.Grouping) return node;
  for (PGridNode child = tree.GetFirstChildNoInit(node); child; child = tree.GetNextSiblingNoInit(child)) {
    if (IsGroupingNode(tree, child)) return child;
  }
  return nullptr;
}

}  // namespace

std::vector<TSavedPath> SaveVisiblePaths(grid::TBaseGridTree& tree) {
  std::vector<TSavedPath> paths;
  for (PGridNode node = tree.GetFirstVisibleNoInit(); node; node = tree.GetNextVisibleNoInit(node)) {
    SaveNode(tree, node, paths);
  }
  return paths;
}

std::vector<TSavedPath> SaveSelectedPaths(grid::TBaseGridTree& tree) {
  std::vector<TSavedPath> paths;
  for (PGridNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node)) SaveNode(tree, node, paths);
  return paths;
}

void ReselectPaths(grid::TBaseGridTree& tree, std::span<const TSavedPath> visible,
                   std::span<const TSavedPath> selected) {
  if (visible.empty()) return;
  PGridNode first = tree.GetFirstChildNoInit(tree.RootNode());
  const TTreeNodeData* data = first ? NodeData(tree, first) : nullptr;
  if (!data || !data->MFTRecord || scan::GetFullPath(data->MFTRecord) != visible.front().Path) return;
  for (const TSavedPath& saved : visible) {
    if (PGridNode node = FindSaved(tree, saved)) tree.SetVisiblePath(node, true);
  }
  for (const TSavedPath& saved : selected) {
    if (PGridNode node = FindSaved(tree, saved)) tree.SetSelected(node, true);
  }
}

}  // namespace veltrum::mainwindow
