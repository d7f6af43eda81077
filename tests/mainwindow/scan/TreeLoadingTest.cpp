// Loading engines' records into a tree-grid (nodes made as the tree is opened), finding
// nodes by path and keeping the user's view across a rescan; over real folder scans and
// hand-made record chains.
#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <set>

#include "../window/WindowFixture.h"
#include "ScanFixture.h"
#include "mainwindow/treemap/FolderTreeTreemap.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/TreeLoading.h"
#include "scan/MftRecord.h"
#include "scan/RecordCounts.h"
#include "tests/support/TempFolder.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

using grid::PGridNode;

class TreeLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    tree_.SetNodeDataSize(sizeof(TTreeNodeData));
    InstallRowNodes(tree_, fileNodes_);
  }
  const std::string& Root() const { return dir_.Path(); }
  PGridNode Load(scan::TNTFS_FILES& engine) { return AddTargetNode(tree_, engine.Roots().front()); }
  TTreeNodeData& Data(PGridNode node) { return *NodeData(tree_, node); }
  // The node's children, made now when it has none yet.
  std::vector<PGridNode> Children(PGridNode node) {
    std::vector<PGridNode> children;
    for (PGridNode c = tree_.GetFirstChild(node); c; c = tree_.GetNextSiblingNoInit(c)) children.push_back(c);
    return children;
  }
  std::size_t NodeCount() const { return tree_.RootNode()->TotalCount - 1; }
  PGridNode Find(const std::string& relative) {
    return FindNodeByPath(tree_, QString::fromStdString(Root() + relative).toStdU16String());
  }

  bool applicationMade_ = (test::Application(), true);  // before the tree widget
  veltrum::testing::TempFolder dir_;
  grid::TBaseGridTree tree_;
  TFileNodes fileNodes_;
};

TEST_F(TreeLoadingTest, ThreeFilesStayDirectFourGoBelowAGroupingNode) {
  for (int i = 0; i < 3; ++i) test::WriteFileOfSize(Root() + "/three/f" + std::to_string(i), 5);
  for (int i = 0; i < 4; ++i) test::WriteFileOfSize(Root() + "/four/f" + std::to_string(i), 100 + i);
  test::WriteFileOfSize(Root() + "/four/sub/x", 7);
  std::filesystem::create_directories(Root() + "/empty");
  auto engine = test::ScanFolder(Root());
  PGridNode root = Load(*engine);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Data(root).Level, 1);

  PGridNode three = Find("/three");
  ASSERT_NE(three, nullptr);
  ASSERT_EQ(Children(three).size(), 3u);
  for (PGridNode file : Children(three)) EXPECT_EQ(Data(file).GroupFlag, 0);

  PGridNode four = Find("/four");
  ASSERT_NE(four, nullptr);
  const std::vector<PGridNode> fourChildren = Children(four);
  ASSERT_EQ(fourChildren.size(), 2u);  // the sub-folder first, then the grouping node
  EXPECT_EQ(Data(fourChildren[0]).GroupFlag, 0);
  const TTreeNodeData& group = Data(fourChildren[1]);
  EXPECT_EQ(group.GroupFlag, 1);
  EXPECT_EQ(group.Level, Data(four).Level);
  EXPECT_EQ(group.ParentMFTRecord, Data(four).MFTRecord);
  EXPECT_EQ(scan::FieldValue(group.MFTRecord->SubFoldersTotSize), 100u + 101u + 102u + 103u);
  EXPECT_EQ(scan::FieldValue(group.MFTRecord->SubFoldersNumFiles), 4);
  ASSERT_EQ(Children(fourChildren[1]).size(), 4u);
  double newest = 0;
  for (PGridNode file : Children(fourChildren[1])) {
    EXPECT_EQ(Data(file).Level, Data(four).Level + 2);
    newest = std::max(newest, scan::FieldValue(Data(file).MFTRecord->ModifiedDate));
  }
  EXPECT_EQ(group.MaxModifiedDate, newest);
  EXPECT_EQ(fileNodes_.Nodes, std::vector<PGridNode>{fourChildren[1]});

  PGridNode empty = Find("/empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(tree_.HasChildren(empty));
  EXPECT_TRUE(Children(empty).empty());
  // A file of a grouped folder is found inside its grouping node.
  PGridNode file = Find("/four/f2");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(tree_.NodeParent(file), fourChildren[1]);
}

TEST_F(TreeLoadingTest, LoadedTreeMatchesTheEngineRecords) {
  test::MakeFixtureTree(Root(), 400);
  auto engine = test::ScanFolder(Root());
  ASSERT_GT(engine->FFileList.size(), 1500u);
  Load(*engine);
  std::set<const scan::TMFT_RECORD*> shown;
  std::size_t nodes = 0;
  // The walk asks every node for its children, so every row gets its node.
  for (PGridNode node = tree_.GetFirst(); node; node = tree_.GetNext(node)) {
    const TTreeNodeData& data = Data(node);
    if (data.GroupFlag) continue;
    ++nodes;
    shown.insert(data.MFTRecord);
    PGridNode parent = tree_.NodeParent(node);
    if (!parent || parent == tree_.RootNode()) continue;  // a target root
    const TTreeNodeData* above = NodeData(tree_, parent);
    ASSERT_NE(above, nullptr);
    // Below a grouping node the folder is its ParentMFTRecord.
    const scan::TMFT_RECORD* expected = above->GroupFlag ? above->ParentMFTRecord : above->MFTRecord;
    const scan::TMFT_RECORD* actual = scan::FieldValue(data.MFTRecord->ParentMFTRec);
    EXPECT_EQ(actual, expected);
  }
  EXPECT_EQ(nodes, shown.size());
  EXPECT_EQ(shown, std::set<const scan::TMFT_RECORD*>(engine->FFileList.begin(), engine->FFileList.end()));
}

// A node's rows get nodes only when it is opened or asked for them; a grouping node's
// files, the bulk of a scan, only when the grouping node is.
TEST_F(TreeLoadingTest, NodesAreMadeOnlyWhereTheTreeIsOpened) {
  for (int i = 0; i < 500; ++i) test::WriteFileOfSize(Root() + "/many/f" + std::to_string(i), 1);
  for (int i = 0; i < 50; ++i) test::WriteFileOfSize(Root() + "/deep/a/b/f" + std::to_string(i), 1);
  test::WriteFileOfSize(Root() + "/few/only", 1);
  auto engine = test::ScanFolder(Root());
  PGridNode root = Load(*engine);
  EXPECT_EQ(NodeCount(), 1u);
  EXPECT_TRUE(tree_.HasChildren(root));

  tree_.SetExpanded(root, true);
  EXPECT_EQ(NodeCount(), 4u);  // many, deep, few
  PGridNode many = Find("/many");
  ASSERT_NE(many, nullptr);
  tree_.SetExpanded(many, true);
  const std::vector<PGridNode> manyRows = Children(many);
  ASSERT_EQ(manyRows.size(), 1u);
  EXPECT_EQ(Data(manyRows[0]).GroupFlag, 1);
  EXPECT_EQ(NodeCount(), 5u) << "the grouping node, none of its 500 files";
  EXPECT_EQ(fileNodes_.Nodes, std::vector<PGridNode>{manyRows[0]});
  tree_.SetExpanded(manyRows[0], true);
  EXPECT_EQ(NodeCount(), 505u);
  EXPECT_EQ(Data(Children(manyRows[0]).back()).Level, Data(many).Level + 2);

  // A path is followed through the folders it names, and only those.
  PGridNode deepFile = Find("/deep/a/b/f7");
  ASSERT_NE(deepFile, nullptr);
  EXPECT_EQ(NodeCount(), 505u + 1 + 1 + 1 + 50);  // a, b, b's grouping node, its files
  EXPECT_FALSE(tree_.Expanded(Find("/deep")));
  // Nothing below a node is made twice.
  EXPECT_EQ(Children(Find("/deep/a/b")).size(), 1u);
  EXPECT_EQ(NodeCount(), 558u);
  EXPECT_EQ(Children(Find("/few")).size(), 1u);
  EXPECT_EQ(NodeCount(), 559u);
}

// A folder's rows come in the tree's order, as nodes or, for the treemap, from the
// records of a folder that has no nodes yet: sizes written in no order, largest first.
TEST_F(TreeLoadingTest, RowsComeInTheTreesOrderWithOrWithoutNodes) {
  const int sizes[] = {3, 1, 5, 2, 4, 6};
  for (int i = 0; i < 6; ++i) test::WriteFileOfSize(Root() + "/mixed/s" + std::to_string(i) + "/f", sizes[i] * 1000u);
  auto engine = test::ScanFolder(Root());
  for (std::size_t i = 0; i < FolderTreeColumns().size(); ++i) tree_.Header().Columns().Add();
  tree_.Header().SetSortColumn(tree_column::Size);
  tree_.Header().SetSortDirection(grid::sdDescending);
  Load(*engine);
  const PGridNode mixed = Find("/mixed");
  ASSERT_NE(mixed, nullptr);
  ASSERT_FALSE(tree_.ChildrenInitialized(mixed));
  const TFolderTreeTreemap map(tree_);
  std::vector<treemap::TTreemapItem> cells;
  map.GatherChildren(map.ItemOf(TFolderTreeTreemap::ToTreemap(mixed), false), false, cells);
  std::vector<std::uint64_t> laidOut, made;
  for (const treemap::TTreemapItem& cell : cells) laidOut.push_back(cell.Size);
  for (PGridNode child : Children(mixed)) made.push_back(scan::SubtreeTotal(*Data(child).MFTRecord, false));
  const std::vector<std::uint64_t> largestFirst{6000, 5000, 4000, 3000, 2000, 1000};
  EXPECT_EQ(laidOut, largestFirst);
  EXPECT_EQ(made, largestFirst);
  // Sorted anew while the folder is closed: its nodes keep their order until it is
  // opened, its cells take the order it shows then.
  tree_.Header().SetSortDirection(grid::sdAscending);
  map.GatherChildren(map.ItemOf(TFolderTreeTreemap::ToTreemap(mixed), false), false, cells);
  laidOut.clear();
  for (const treemap::TTreemapItem& cell : cells) laidOut.push_back(cell.Size);
  EXPECT_EQ(laidOut, std::vector<std::uint64_t>(largestFirst.rbegin(), largestFirst.rend()));
}

TEST_F(TreeLoadingTest, FindNodeByPathTriesTheExactNameFirst) {
  std::filesystem::create_directories(Root() + "/Foo/inner");
  std::filesystem::create_directories(Root() + "/foo");
  test::WriteFileOfSize(Root() + "/foo/only", 1);
  auto engine = test::ScanFolder(Root());
  Load(*engine);
  for (const char* name : {"/Foo", "/foo"}) {
    PGridNode node = Find(name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(scan::GetFullPath(Data(node).MFTRecord), QString::fromStdString(Root() + name).toStdU16String());
  }
  // Without an exact name the search falls back to ignoring case.
  ASSERT_NE(Find("/foo/ONLY"), nullptr);
  EXPECT_EQ(Find("/foo/inner"), nullptr);  // a failed search below a match is not retried
  EXPECT_EQ(Find("/nothing"), nullptr);
  EXPECT_EQ(FindNodeByPath(tree_, u"/elsewhere"), nullptr);
}

// A chain of folders far deeper than the call stack allows recursion for: loading it
// makes one node, and a path into it makes the nodes along the path.
TEST_F(TreeLoadingTest, HundredThousandDeepChainLoadsWithoutRecursion) {
  constexpr int kDepth = 100'000;
  std::vector<scan::PMFT_RECORD> chain;
  for (int i = 0; i < kDepth; ++i) {
    scan::PMFT_RECORD record = scan::NewMFTRecord();
    record->FileRecFlags = scan::kRecordInUse | scan::kRecordIsFolder;
    scan::SetRecordName(*record, i == 0 ? u"/root" : u"d");
    record->Children = new scan::TRecordList;
    if (i > 0) {
      record->ParentMFTRec = chain.back();
      chain.back()->Children->push_back(record);
    }
    chain.push_back(record);
  }
  tree_.BeginUpdate();  // as the window loads
  ASSERT_NE(AddTargetNode(tree_, chain.front()), nullptr);
  tree_.EndUpdate();
  EXPECT_EQ(tree_.RootNode()->TotalCount, 2u);
  constexpr int kPathDepth = 200;
  std::u16string deep = u"/root";
  for (int i = 1; i < kPathDepth; ++i) deep += u"/d";
  PGridNode last = FindNodeByPath(tree_, deep);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Data(last).MFTRecord, chain[kPathDepth - 1]);
  EXPECT_EQ(Data(last).Level, kPathDepth);
  EXPECT_EQ(tree_.RootNode()->TotalCount, static_cast<std::uint32_t>(kPathDepth + 1));
  EXPECT_TRUE(tree_.HasChildren(last));
  tree_.Clear();
  for (scan::PMFT_RECORD record : chain) {
    scan::FreeMFTRecordData(record);
    scan::DisposeMFTRecord(record);
  }
}

TEST_F(TreeLoadingTest, RescanRestoresExpansionAndSelectionOfTheSameTarget) {
  for (int i = 0; i < 5; ++i) test::WriteFileOfSize(Root() + "/a/b/f" + std::to_string(i), 10);
  test::WriteFileOfSize(Root() + "/c/x", 1);
  auto engine = test::ScanFolder(Root());
  Load(*engine);
  PGridNode b = Find("/a/b");
  ASSERT_NE(b, nullptr);
  tree_.SetVisiblePath(b, true);
  tree_.SetExpanded(b, true);
  PGridNode group = tree_.GetFirstChild(b);
  ASSERT_EQ(Data(group).GroupFlag, 1);
  tree_.SetSelected(group, true);
  Data(Find("/c/x")).MFTRecord->Deleted = true;
  tree_.SetVisiblePath(Find("/c/x"), true);
  const std::vector<TSavedPath> visible = SaveVisiblePaths(tree_);
  const std::vector<TSavedPath> selected = SaveSelectedPaths(tree_);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_TRUE(selected[0].Grouping);
  for (const TSavedPath& saved : visible) EXPECT_EQ(saved.Path.find(u"/c/x"), std::u16string::npos);

  tree_.Clear();
  fileNodes_.Clear();
  auto again = test::ScanFolder(Root());
  Load(*again);
  ReselectPaths(tree_, visible, selected);
  PGridNode b2 = Find("/a/b");
  ASSERT_NE(b2, nullptr);
  EXPECT_TRUE(tree_.Expanded(tree_.NodeParent(b2)));
  PGridNode group2 = tree_.GetFirstChild(b2);
  EXPECT_TRUE(tree_.Selected(group2));
  EXPECT_TRUE(tree_.VisiblePath(group2));

  // Another target restores nothing.
  tree_.Clear();
  const veltrum::testing::TempFolder other;
  test::WriteFileOfSize(other / "a/b/f", 1);
  auto elsewhere = test::ScanFolder(other.Path());
  Load(*elsewhere);
  ReselectPaths(tree_, visible, selected);
  EXPECT_EQ(tree_.SelectedCount(), 0u);
}

}  // namespace
}  // namespace veltrum::mainwindow
