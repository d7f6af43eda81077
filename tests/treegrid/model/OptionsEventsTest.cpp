// Option sets with their defaults and reactions, the process start-up, and the event
// dispatchers' defaults.
#include "TreeFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::NamedTree;

TEST(TreeOptions, Defaults) {
  TGridDrawTree tree;
  const auto& o = tree.TreeOptions();
  EXPECT_EQ(o.PaintOptions(), 7008u);
  EXPECT_EQ(o.AutoOptions(), 1369u);
  EXPECT_EQ(o.MiscOptions(), 16809u);
  EXPECT_EQ(o.SelectionOptions(), 0u);
  EXPECT_EQ(o.AnimationOptions(), 0u);
  EXPECT_EQ(o.ExportMode, emAll);
  EXPECT_EQ(o.EditOptions, toDefaultEdit);
  EXPECT_TRUE(tree.acceptDrops());
}

TEST(TreeOptions, FixedIndentSwitchesShowRootOn) {
  TGridDrawTree tree;
  auto& o = tree.TreeOptions();
  o.SetPaintOptions(o.PaintOptions() & ~toShowRoot);
  o.SetPaintOptions(o.PaintOptions() | toFixedIndent);
  EXPECT_TRUE(o.PaintOptions() & toShowRoot);
  o.SetPaintOptions(o.PaintOptions() & ~toFixedIndent);
  EXPECT_TRUE(o.PaintOptions() & toShowRoot);
}

TEST(TreeOptions, EditOnDblClickDropsToggleOnlyWithAWindowAndNotWhileLoading) {
  TGridDrawTree withoutWindow;
  auto& a = withoutWindow.TreeOptions();
  a.SetMiscOptions(a.MiscOptions() | toEditOnDblClick);
  EXPECT_TRUE(a.MiscOptions() & toToggleOnDblClick);

  TGridDrawTree withWindow;
  withWindow.winId();
  auto& b = withWindow.TreeOptions();
  b.SetMiscOptions(b.MiscOptions() | toEditOnDblClick);
  EXPECT_FALSE(b.MiscOptions() & toToggleOnDblClick);
  b.SetMiscOptions(b.MiscOptions() & ~toAcceptOLEDrop);
  EXPECT_FALSE(withWindow.acceptDrops());

  TGridDrawTree loading;
  loading.winId();
  loading.BeginLoading();
  auto& c = loading.TreeOptions();
  c.SetMiscOptions(c.MiscOptions() | toEditOnDblClick);
  loading.EndLoading();
  EXPECT_TRUE(c.MiscOptions() & toToggleOnDblClick);
}

// Without extended focus the focused column is the header's main column.
TEST(TreeOptions, WithoutExtendedFocusTheMainColumnHasTheFocus) {
  TGridDrawTree tree;
  for (int i = 0; i < 3; ++i) tree.Header().Columns().Add();
  tree.Header().SetMainColumn(1);
  auto& o = tree.TreeOptions();
  o.SetSelectionOptions(toExtendedFocus);
  tree.SetFocusedColumn(2);
  ASSERT_EQ(tree.FocusedColumn(), 2);
  o.SetSelectionOptions(0);
  EXPECT_EQ(tree.FocusedColumn(), 1);
}

// A tree whose control style is active or not, as the test says.
class StyledTree : public TGridDrawTree {
 public:
  explicit StyledTree(bool styled) : styled_(styled) {}
  void UpdateStyleState() override {
    TGridDrawTree::UpdateStyleState();
    FToolkitStyleEnabled = styled_;
  }

 private:
  bool styled_;
};

// The expand buttons follow the theme and the control style: a change of the theme
// options, or of any paint option while a style is active, builds them again. The
// explorer theme is taken only by a themed tree without a control style.
TEST(TreeOptions, ThemeOptionsAndAControlStyleRebuildTheButtons) {
  const TGTPaintOptions themed = TGridDrawTree().TreeOptions().PaintOptions();
  const TGTPaintOptions plain = themed & ~toThemeAware;
  struct Case {
    const char* name;
    bool styled;
    TGTPaintOptions before, after;
    bool rebuilt, explorer;
  };
  for (const Case& c : {Case{"grid lines", false, themed, themed | toShowHorzGridLines, false, false},
                        Case{"grid lines with a style", true, themed, themed | toShowHorzGridLines, true, false},
                        Case{"explorer theme", false, themed, themed | toUseExplorerTheme, true, true},
                        Case{"explorer theme, not themed", false, plain, plain | toUseExplorerTheme, true, false},
                        Case{"explorer theme with a style", true, themed, themed | toUseExplorerTheme, true, false}}) {
    SCOPED_TRACE(c.name);
    StyledTree tree(c.styled);
    tree.TreeOptions().SetPaintOptions(c.before);
    tree.show();
    int rebuilt = 0;
    tree.SetOnPrepareButtonBitmaps([&](TBaseGridTree*, QImage&, QImage&, QImage&, QImage&, QImage&, QImage&, QSize&) {
      ++rebuilt;
    });
    rebuilt = 0;
    tree.TreeOptions().SetPaintOptions(c.after);
    EXPECT_EQ(rebuilt, c.rebuilt ? 1 : 0);
    EXPECT_EQ((tree.TreeStates() & tsUseExplorerTheme) != 0, c.explorer);
  }
}

TEST(TreeOptions, ShowFilteredNodesRecountsTheTree) {
  TGridDrawTree tree;
  tree.TreeOptions().SetAutoOptions(0);
  NamedTree t(tree);
  t.Build("A(A1,A2),B,C(C1)");
  tree.SetFiltered(t["A1"], true);
  tree.SetFiltered(t["B"], true);
  tree.SetFiltered(t["C1"], true);  // C is collapsed: not a shown row
  tree.SetExpanded(t["C"], false);
  std::uint32_t count = tree.VisibleCount();
  std::uint32_t height = tree.RootNode()->TotalHeight;
  auto& o = tree.TreeOptions();
  o.SetPaintOptions(o.PaintOptions() | toShowFilteredNodes);
  EXPECT_EQ(tree.VisibleCount(), count + 2);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height + 36);
  EXPECT_EQ(tree.CheckInvariants(), "");
  o.SetPaintOptions(o.PaintOptions() & ~toShowFilteredNodes);
  EXPECT_EQ(tree.VisibleCount(), count);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeOptions, MultiSelectSwitchClearsTheSelection) {
  TGridDrawTree tree;
  PGridNode a = tree.AddChild(nullptr);
  auto& o = tree.TreeOptions();
  o.SetSelectionOptions(toMultiSelect);
  tree.SetSelected(a, true);
  std::vector<PGridNode> changes;
  tree.OnChange = [&](TBaseGridTree*, PGridNode n) { changes.push_back(n); };
  o.SetSelectionOptions(toMultiSelect | toLevelSelectConstraint);
  o.SetSelectionOptions(toMultiSelect);  // clearing a constraint keeps the selection
  EXPECT_EQ(tree.SelectedCount(), 0u);  // setting the constraint cleared it
  EXPECT_EQ(changes, std::vector<PGridNode>{nullptr});
  tree.SetSelected(a, true);
  changes.clear();
  o.SetSelectionOptions(o.SelectionOptions());  // equal set: nothing
  EXPECT_TRUE(changes.empty());
  o.SetSelectionOptions(0);
  EXPECT_EQ(tree.SelectedCount(), 0u);
  EXPECT_EQ(changes, std::vector<PGridNode>{nullptr});
}

TEST(TreeOptions, AssignToCopiesTheFiveSetsOnly) {
  TGridDrawTree source, target;
  source.TreeOptions().SetPaintOptions(toShowHorzGridLines);
  source.TreeOptions().SetMiscOptions(toReportMode);
  source.TreeOptions().ExportMode = emSelected;
  target.SetTreeOptions(source.TreeOptions());
  EXPECT_EQ(target.TreeOptions().PaintOptions(), toShowHorzGridLines);
  EXPECT_EQ(target.TreeOptions().MiscOptions(), toReportMode);
  EXPECT_EQ(target.TreeOptions().ExportMode, emAll);
}

TEST(TreeGlobals, StartUpRunsOnceForManyTrees) {
  TGridDrawTree a, b, c;
  EXPECT_EQ(TreeGlobalsStartCount(), 1);
  EXPECT_GE(TreeGlobals().TreeDataFormat, FirstRegisteredFormat);
  EXPECT_NE(TreeGlobals().TreeReferenceFormat, TreeGlobals().TreeDataFormat);
  QStringList names;
  TClipboardFormatList::EnumerateFormats(&TGridDrawTreeClass, names);
  EXPECT_EQ(names, QStringList{"Grid Tree Data"});
  names.clear();
  TClipboardFormatList::EnumerateFormats(&TCustomGridStringTreeClass, names);
  EXPECT_EQ(names, (QStringList{"Grid Tree Data", "HTML Format", "Rich Text Format Without Objects",
                                "Rich Text Format", "CSV", "Unicode text", "Plain text"}));
}

// ---- Events ---------------------------------------------------------------------------------

TEST(Events, OwnerAssigningNothingGetsTheDefaults) {
  TGridDrawTree tree;
  PGridNode a = tree.AddChild(nullptr);
  PGridNode b = tree.AddChild(nullptr);
  EXPECT_EQ(tree.DoCompareNodes(a, b, 0), 0);
  EXPECT_FALSE(tree.DoDragAllowed(a, 0));
  EXPECT_TRUE(tree.DoExpanding(a));
  EXPECT_TRUE(tree.DoCollapsing(a));
  EXPECT_TRUE(tree.DoNodeMoving(a, b));
  EXPECT_TRUE(tree.DoNodeCopying(a, b));
  EXPECT_TRUE(tree.DoFocusChanging(nullptr, a, NoColumn, NoColumn));
  EXPECT_EQ(tree.DoGetPopupMenu(a, 0, QPoint()), nullptr);
  EXPECT_EQ(tree.DoIncrementalSearch(a, QStringLiteral("x")), 0);
  EXPECT_EQ(tree.DoGetCellContentMargin(a, 0, ccmtAllSides, nullptr), QPoint(0, 0));
  std::uint32_t count = 5;
  EXPECT_FALSE(tree.DoInitChildren(a, count));
  // Sorting with no comparer keeps the order.
  tree.Sort(nullptr, 0, sdAscending);
  EXPECT_EQ(tree.RootNode()->FirstChild, a);
}

TEST(Events, DrawTreeNodeWidthIsTwiceTheTextMargin) {
  TGridDrawTree tree;
  PGridNode a = tree.AddChild(nullptr);
  EXPECT_EQ(tree.DoGetNodeWidth(a, 0, nullptr), 8);
  tree.SetTextMargin(6);
  EXPECT_EQ(tree.DoGetNodeWidth(a, 0, nullptr), 12);
  tree.OnGetNodeWidth = [](TBaseGridTree*, QPainter*, PGridNode, TColumnIndex, int& width) { width = 0; };
  EXPECT_EQ(tree.DoGetNodeWidth(a, 0, nullptr), 0);
  TBaseGridTree base;
  EXPECT_EQ(base.DoGetNodeWidth(nullptr, 0, nullptr), 0);
}

TEST(Events, PopupMenuIsAskedUpToTheTopLevel) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A(B(C))");
  std::vector<std::string> asked;
  tree.OnGetPopupMenu = [&](TBaseGridTree*, PGridNode n, TColumnIndex, const QPoint&, bool&, QMenu*&) {
    asked.push_back(t.Name(n));
  };
  EXPECT_EQ(tree.DoGetPopupMenu(t["C"], 0, QPoint()), nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"C", "B", "A"}));

  QMenu menu;
  asked.clear();
  tree.OnGetPopupMenu = [&](TBaseGridTree*, PGridNode n, TColumnIndex, const QPoint&, bool&, QMenu*& result) {
    asked.push_back(t.Name(n));
    if (n == t["B"]) result = &menu;
  };
  EXPECT_EQ(tree.DoGetPopupMenu(t["C"], 0, QPoint()), &menu);
  EXPECT_EQ(asked, (std::vector<std::string>{"C", "B"}));
}

}  // namespace
}  // namespace veltrum::grid
