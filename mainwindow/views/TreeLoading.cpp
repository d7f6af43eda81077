#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/results/FileNodes.h"
#include "mainwindow/views/FolderRowOrder.h"
#include "treegrid/BaseGridTree.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "mainwindow/folderrows/FolderRows.h"
#include "platform/pure/PathParts.h"

namespace veltrum::mainwindow {

using grid::PGridNode;
using scan::PMFT_RECORD;

namespace {

void SetNodeData(grid::TBaseGridTree& tree, PGridNode node, const TTreeNodeData& data) {
  if (auto* slot = tree.GetNodeData<TTreeNodeData>(node)) std::memcpy(static_cast<void*>(slot), &data, sizeof data);
}

// Gives node the nodes of its rows, in the tree's order; returns how many.
std::uint32_t MakeRowNodes(grid::TBaseGridTree& tree, PGridNode node, TFileNodes& fileNodes,
                           std::vector<TFolderRow>& rows) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (!data || !data->MFTRecord) return 0;
  const bool grouping = data->GroupFlag == 1;
  // A grouping node's record is its own copy; its rows are its folder's files.
  const scan::TMFT_RECORD* folder = grouping ? data->ParentMFTRecord : data->MFTRecord;
  if (!folder) return 0;
  FolderRows(*folder, grouping, rows);
  if (rows.empty()) return 0;
  // A folder has one grouping row at most.
  std::unique_ptr<scan::TMFT_RECORD> group;
  std::vector<TTreeNodeData> made;
  made.reserve(rows.size());
  for (const TFolderRow& row : rows) {
    if (row.Grouping) group = MakeGroupingRecord(*row.Record);
    made.push_back(RowNodeData(row, *data, group.get(), row.Grouping ? NewestFileDate(*row.Record) : 0));
  }
  PGridNode child = tree.AppendChildren(node, static_cast<std::uint32_t>(rows.size()));
  for (const std::uint32_t i : TFolderRowOrder::Of(tree).Positions(made)) {
    SetNodeData(tree, child, made[i]);
    if (rows[i].Grouping) fileNodes.Add(*rows[i].Record, std::move(group), child);
    if (HasRows(*rows[i].Record, rows[i].Grouping)) tree.SetHasChildren(child, true);
    child = tree.GetNextSiblingNoInit(child);
  }
  return static_cast<std::uint32_t>(rows.size());
}

}  // namespace

void InstallRowNodes(grid::TBaseGridTree& tree, TFileNodes& fileNodes, std::function<void(PGridNode node)> made) {
  tree.OnInitChildren = [&fileNodes, made = std::move(made), rows = std::vector<TFolderRow>()](
                            grid::TBaseGridTree* sender, PGridNode node, std::uint32_t& count) mutable {
    count = node->ChildCount > 0 ? node->ChildCount : MakeRowNodes(*sender, node, fileNodes, rows);
    if (count > 0 && made) made(node);
  };
}

TTreeNodeData RowNodeData(const TFolderRow& row, const TTreeNodeData& parent, PMFT_RECORD group, double newestFile) {
  if (row.Grouping) return {1, newestFile, parent.Level, row.Record, group, nullptr};
  // A grouping node's files sit two levels below their folder, as if the grouping node
  // were not there.
  return {0, scan::FieldValue(row.Record->ModifiedDate), parent.Level + (parent.GroupFlag == 1 ? 2 : 1),
          row.Record->ParentMFTRec, row.Record, nullptr};
}

PGridNode AddTargetNode(grid::TBaseGridTree& tree, PMFT_RECORD root) {
  if (!root) return nullptr;
  PGridNode node = tree.AddChild(tree.RootNode());
  SetNodeData(tree, node, {0, scan::FieldValue(root->ModifiedDate), 1, root->ParentMFTRec, root, nullptr});
  if (HasRows(*root, false)) tree.SetHasChildren(node, true);
  return node;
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
// exactly first, then without regard to case. Gives parent its rows' nodes first.
PGridNode FindChildByName(grid::TBaseGridTree& tree, PGridNode parent, std::u16string_view name) {
  PGridNode caseless = nullptr;
  for (PGridNode child = tree.GetFirstChild(parent); child; child = tree.GetNextSiblingNoInit(child)) {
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
  for (PGridNode child = tree.GetFirstChild(parent); child; child = tree.GetNextSiblingNoInit(child)) {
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

// Calls found(row) for the first row, in list order, whose record's full path is one of
// paths, once per path. A row's full path is made only when its name could end one.
template <typename Found>
void ForFirstRowsOf(grid::TBaseGridTree& list, std::span<const TSavedPath> paths, Found found) {
  std::unordered_set<std::u16string_view> pending, names;
  for (const TSavedPath& saved : paths) {
    pending.insert(saved.Path);
    names.insert(platform::LastPartOf(std::u16string_view(saved.Path)));
    names.insert(saved.Path);  // a scan root's name is its whole path
  }
  for (PGridNode row = list.GetFirstNoInit(); row && !pending.empty(); row = list.GetNextNoInit(row)) {
    const TTreeNodeData* data = NodeData(list, row);
    if (!data || !data->MFTRecord || !names.contains(scan::RecordName(*data->MFTRecord))) continue;
    if (pending.erase(scan::GetFullPath(data->MFTRecord)) > 0) found(row);
  }
}

}  // namespace

PGridNode FindSavedNode(grid::TBaseGridTree& tree, const TSavedPath& saved) {
  PGridNode node = FindNodeByPath(tree, saved.Path);
  if (!node || !saved.Grouping) return node;
  for (PGridNode child = tree.GetFirstChild(node); child; child = tree.GetNextSiblingNoInit(child)) {
    if (IsGroupingNode(tree, child)) return child;
  }
  return nullptr;
}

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

bool ReselectPaths(grid::TBaseGridTree& tree, std::span<const TSavedPath> visible,
                   std::span<const TSavedPath> selected) {
  if (visible.empty()) return false;
  PGridNode first = tree.GetFirstChildNoInit(tree.RootNode());
  const TTreeNodeData* data = first ? NodeData(tree, first) : nullptr;
  if (!data || !data->MFTRecord || scan::GetFullPath(data->MFTRecord) != visible.front().Path) return false;
  for (const TSavedPath& saved : visible) {
    if (PGridNode node = FindSavedNode(tree, saved)) tree.SetVisiblePath(node, true);
  }
  for (const TSavedPath& saved : selected) {
    if (PGridNode node = FindSavedNode(tree, saved)) tree.SetSelected(node, true);
  }
  return true;
}

PGridNode FindListRow(grid::TBaseGridTree& list, std::u16string_view path) {
  PGridNode found = nullptr;
  const TSavedPath saved{std::u16string(path)};
  ForFirstRowsOf(list, std::span(&saved, 1), [&found](PGridNode row) { found = row; });
  return found;
}

void SelectListRows(grid::TBaseGridTree& list, std::span<const TSavedPath> paths) {
  ForFirstRowsOf(list, paths, [&list](PGridNode row) { list.SetSelected(row, true); });
}

}  // namespace veltrum::mainwindow
