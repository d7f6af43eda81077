// Input that reaches other parts of the tree: check boxes by click and Space with
// tristate propagation, the header's automatic column menu and column check boxes,
// column tracking started from the rows, and dropped tree data.
#include "treegrid/DragManager.h"
#include "treegrid/HeaderPopupMenu.h"
#include "treegrid/HeaderWidget.h"
#include "treegrid/TreeGrid.h"
#include "tests/treegrid/support/CheckFamily.h"

#include "dragdrop/QtDropAdapter.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace veltrum::grid {
namespace {

void Show(QWidget& widget, int width, int height) {
  widget.resize(width, height);
  widget.show();
  QCoreApplication::processEvents();
}

// A tristate parent with three check-box children, shown.
class CheckTree : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toCheckSupport);
    tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() | toMultiSelect);
    parent = testing::AddCheckFamily(tree, children);
    tree.SetExpanded(parent, true);
    Show(tree, 300, 200);
  }
  // A point on the node's check box, found by hit testing along its row.
  QPoint CheckBoxOf(PGridNode node) {
    const QRect row = tree.GetDisplayRect(node, NoColumn, false);
    for (int x = 0; x < row.width(); ++x) {
      THitInfo hit;
      tree.GetHitTestInfoAt(x, row.center().y(), true, hit);
      if (hit.HitNode == node && (hit.HitPositions & hiOnItemCheckbox)) return QPoint(x, row.center().y());
    }
    ADD_FAILURE() << "no check box found";
    return {};
  }
  TGridDrawTree tree;
  PGridNode parent = nullptr;
  PGridNode children[3] = {};
};

TEST_F(CheckTree, ClickOnAChildCheckBoxChecksItAndMakesTheParentMixed) {
  int asked = 0;
  tree.OnChecking = [&](TBaseGridTree*, PGridNode node, TCheckState&, bool&) { asked += node == children[0]; };
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxOf(children[0]));
  EXPECT_EQ(children[0]->CheckState, csCheckedNormal);
  EXPECT_EQ(parent->CheckState, csMixedNormal);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(tree.SelectedCount(), 0u) << "a check-box click does not select";
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxOf(children[1]));
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxOf(children[2]));
  EXPECT_EQ(parent->CheckState, csCheckedNormal);
  veltrum::testing::SaveTestShot(tree.grab().toImage(), QStringLiteral("check-boxes.png"));
}

TEST_F(CheckTree, RefusedCheckingChangesNothing) {
  tree.OnChecking = [](TBaseGridTree*, PGridNode, TCheckState&, bool& allowed) { allowed = false; };
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBoxOf(parent));
  EXPECT_EQ(parent->CheckState, csUncheckedNormal);
  EXPECT_EQ(children[0]->CheckState, csUncheckedNormal);
}

TEST_F(CheckTree, SpaceChecksTheFocusedNodeOrTheWholeSelection) {
  tree.setFocus();
  tree.SetFocusedNode(parent);
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(parent->CheckState, csCheckedNormal);
  for (PGridNode child : children) EXPECT_EQ(child->CheckState, csCheckedNormal);

  tree.ClearSelection(false);
  tree.SetSelected(children[0], true);
  tree.SetSelected(children[2], true);
  tree.SetFocusedNode(children[0]);
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(children[0]->CheckState, csUncheckedNormal);
  EXPECT_EQ(children[1]->CheckState, csCheckedNormal);
  EXPECT_EQ(children[2]->CheckState, csUncheckedNormal);
  EXPECT_EQ(parent->CheckState, csMixedNormal);
}

TEST_F(CheckTree, SpaceWithoutCheckSupportIsASearchKey) {
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() & ~toCheckSupport);
  tree.SetIncrementalSearch(TBaseGridTree::isAll);
  tree.setFocus();
  tree.SetFocusedNode(parent);
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(parent->CheckState, csUncheckedNormal);
  EXPECT_EQ(tree.SearchBuffer(), QStringLiteral(" "));
}

// ---- Header ---------------------------------------------------------------------------

class RoutingHeaderTree : public TGridDrawTree {
 public:
  RoutingHeaderTree() {
    Header().SetOptions(hoColumnResize | hoVisible | hoAutoColumnPopupMenu | hoDblClickResize);
    for (int i = 0; i < 3; ++i) {
      TGridTreeColumn* column = Header().Columns().Add();
      column->SetWidth(100);
      column->SetText(QString("Column %1").arg(i));
    }
    for (int i = 0; i < 10; ++i) AddChild(nullptr);
    Show(*this, 400, 200);
  }
  QWidget* Window() { return FHeaderWidget; }
  QPoint At(int x) { return QPoint(x, Header().Height() / 2); }
};

TEST(HeaderInput, RightClickShowsTheColumnMenuWhichHidesAColumn) {
  RoutingHeaderTree tree;
  std::vector<std::pair<TColumnIndex, bool>> changes;
  tree.OnColumnVisibilityChanged = [&](TBaseGridTree*, TColumnIndex column, bool visible) {
    changes.emplace_back(column, visible);
  };
  int clicks = 0;
  tree.OnHeaderClick = [&](TGTHeader*, const TGTHeaderHitInfo&) { ++clicks; };
  QTest::mouseClick(tree.Window(), Qt::RightButton, {}, tree.At(150));
  auto* menu = dynamic_cast<THeaderPopupMenu*>(tree.AutoColumnMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(clicks, 0) << "the click is reported once the menu has closed";
  QAction* second = nullptr;
  for (QAction* action : menu->actions())
    if (action->data().isValid() && action->data().toInt() == 1) second = action;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isChecked());
  second->trigger();
  menu->close();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(tree.Header().Columns()[1].Options() & coVisible);
  EXPECT_EQ(changes, (std::vector<std::pair<TColumnIndex, bool>>{{1, false}}));
}

TEST(HeaderInput, WithoutTheOptionARightClickShowsNoMenu) {
  RoutingHeaderTree tree;
  tree.Header().SetOptions(tree.Header().Options() & ~hoAutoColumnPopupMenu);
  QTest::mouseClick(tree.Window(), Qt::RightButton, {}, tree.At(150));
  EXPECT_EQ(tree.AutoColumnMenu(), nullptr);
}

TEST(HeaderInput, LeftClickTogglesAColumnCheckBoxWithoutCheckEvents) {
  RoutingHeaderTree tree;
  tree.Header().SetOptions(tree.Header().Options() | hoShowImages);
  TGridTreeColumn& column = tree.Header().Columns()[1];
  column.SetCheckBox(true);
  column.SetCheckType(ctCheckBox);
  column.SetCheckState(csUncheckedNormal);
  tree.Header().Columns()[2].SetCheckBox(true);
  tree.Header().Columns()[2].SetCheckState(csCheckedNormal);
  int checkEvents = 0;
  tree.OnChecking = [&](TBaseGridTree*, PGridNode, TCheckState&, bool&) { ++checkEvents; };
  QTest::mouseClick(tree.Window(), Qt::LeftButton, {}, tree.At(150));
  EXPECT_EQ(column.CheckState(), csCheckedNormal);
  QTest::mouseClick(tree.Window(), Qt::LeftButton, {}, tree.At(150));
  EXPECT_EQ(column.CheckState(), csUncheckedNormal);
  QTest::mouseClick(tree.Window(), Qt::RightButton, {}, tree.At(150));
  if (tree.AutoColumnMenu()) tree.AutoColumnMenu()->close();
  EXPECT_EQ(column.CheckState(), csUncheckedNormal) << "only the left button toggles";
  EXPECT_EQ(checkEvents, 0);
  veltrum::testing::SaveTestShot(tree.grab().toImage(), QStringLiteral("header-check-boxes.png"));
}

TEST(HeaderInput, PressOnTheFixedAreasEdgeInTheRowsTracksTheColumn) {
  RoutingHeaderTree tree;
  TGridTreeColumn& fixed = tree.Header().Columns()[0];
  fixed.SetOptions(fixed.Options() | coFixed);
  const QPoint edge(100, 20);
  QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, edge);
  EXPECT_TRUE(tree.Header().States() & hsColumnWidthTrackPending);
  QTest::mouseMove(tree.viewport(), edge + QPoint(10, 0));
  QTest::mouseMove(tree.viewport(), edge + QPoint(30, 0));
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, edge + QPoint(30, 0));
  EXPECT_EQ(fixed.Width(), 130);
  EXPECT_EQ(tree.Header().States() & ~hsLoading, 0);
  EXPECT_EQ(tree.SelectedCount(), 0u) << "the rows did not see the press";
}

TEST(HeaderInput, DoubleClickOnTheFixedAreasEdgeInTheRowsFitsTheColumn) {
  RoutingHeaderTree tree;
  TGridTreeColumn& fixed = tree.Header().Columns()[0];
  fixed.SetOptions(fixed.Options() | coFixed);
  std::vector<TColumnIndex> fitted;
  tree.OnColumnWidthDblClickResize = [&](TGTHeader*, TColumnIndex column, Qt::KeyboardModifiers, QPoint,
                                         bool& allowed) {
    fitted.push_back(column);
    allowed = false;
  };
  int rowDoubleClicks = 0;
  tree.OnNodeDblClick = [&](TBaseGridTree*, const THitInfo&) { ++rowDoubleClicks; };
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_EQ(fitted, std::vector<TColumnIndex>{0});
  EXPECT_EQ(rowDoubleClicks, 0) << "the rows did not see the double click";
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, QPoint(60, 20));
  EXPECT_EQ(fitted.size(), 1u);
  EXPECT_EQ(rowDoubleClicks, 1);
}

TEST(HeaderInput, TheFixedAreasEdgeShowsTheSplitCursorInTheRows) {
  RoutingHeaderTree tree;
  TGridTreeColumn& fixed = tree.Header().Columns()[0];
  fixed.SetOptions(fixed.Options() | coFixed);
  QTest::mouseMove(tree.viewport(), QPoint(100, 20));
  EXPECT_EQ(tree.viewport()->cursor().shape(), QCursor(TreeGlobals().HeaderSplitCursor).shape());
  QTest::mouseMove(tree.viewport(), QPoint(60, 20));
  EXPECT_NE(tree.viewport()->cursor().shape(), QCursor(TreeGlobals().HeaderSplitCursor).shape());
}

// ---- Edit and drag entry points ------------------------------------------------------------

class EntryTree : public TGridDrawTree {
 public:
  EntryTree() {
    TreeOptions().SetMiscOptions(TreeOptions().MiscOptions() | toEditable | toEditOnClick);
    EditDelay = 10;
    for (int i = 0; i < 3; ++i) AddChild(nullptr);
    Show(*this, 300, 200);
    setFocus();
  }
  QPoint Label(PGridNode node) { return GetDisplayRect(node, NoColumn, true).center(); }
  int edits = 0;
  std::vector<QPoint> drags;

 protected:
  void DoEdit() override {
    ++edits;
    TGridDrawTree::DoEdit();
  }
  void RunOleDrag(QPoint P) override { drags.push_back(P); }
};

TEST(EntryPoints, SecondClickOnTheFocusedNodeStartsTheEditAfterTheDelay) {
  EntryTree tree;
  PGridNode node = tree.GetFirst();
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.Label(node));
  EXPECT_EQ(tree.FocusedNode(), node);
  EXPECT_FALSE(QTest::qWaitFor([&] { return tree.edits > 0; }, 100)) << "the first click only focuses";
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.Label(node));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree.edits == 1; }, 3000));
  EXPECT_FALSE(tree.TreeStates() & tsEditPending);
  QTest::keyClick(&tree, Qt::Key_F2);
  EXPECT_EQ(tree.edits, 2);
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() & ~toEditable);
  QTest::keyClick(&tree, Qt::Key_F2);
  EXPECT_EQ(tree.edits, 2) << "CanEdit refuses without toEditable";
}

TEST(EntryPoints, AnAutomaticDragStartsOnceThePointerMovesFarEnough) {
  EntryTree tree;
  tree.DragMode = dmAutomatic;
  const QPoint start = tree.Label(tree.GetFirst());
  QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, start);
  EXPECT_TRUE(tree.TreeStates() & tsOLEDragPending);
  QTest::mouseMove(tree.viewport(), start + QPoint(1, 0));
  EXPECT_TRUE(tree.drags.empty());
  QTest::mouseMove(tree.viewport(), start + QPoint(QApplication::startDragDistance() + 1, 0));
  EXPECT_EQ(tree.drags, (std::vector<QPoint>{start}));
  EXPECT_FALSE(tree.TreeStates() & tsOLEDragPending);
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, start);
}

// ---- Dropped tree data ------------------------------------------------------------------

// Source nodes with captions in their data, written as one "Grid Tree Data" block.
struct TreeData {
  TreeData() {
    source.SetNodeDataSize(sizeof(int));
    source.OnSaveNode = [](TBaseGridTree* tree, PGridNode node, QIODevice& stream) {
      const int value = *static_cast<int*>(tree->GetNodeData(node));
      stream.write(reinterpret_cast<const char*>(&value), sizeof value);
    };
    for (int value : {7, 8, 9}) {
      PGridNode node = source.AddChild(nullptr);
      *static_cast<int*>(source.GetNodeData(node)) = value;
      source.AddChild(node);  // each carries one child along
      stream.append(source.SaveNodeChunk(node));
    }
  }
  std::vector<std::byte> Block(std::uint32_t count) const {
    std::vector<std::byte> block(4 + static_cast<std::size_t>(stream.size()));
    std::memcpy(block.data(), &count, 4);
    std::memcpy(block.data() + 4, stream.constData(), static_cast<std::size_t>(stream.size()));
    return block;
  }
  TGridDrawTree source;
  QByteArray stream;
};

class RoutingDropTree : public TGridDrawTree {
 public:
  RoutingDropTree() {
    SetNodeDataSize(sizeof(int));
    TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort);
    OnLoadNode = [](TBaseGridTree* tree, PGridNode node, QIODevice& stream) {
      stream.read(static_cast<char*>(tree->GetNodeData(node)), sizeof(int));
    };
    OnSaveNode = [](TBaseGridTree* tree, PGridNode node, QIODevice& stream) {
      stream.write(static_cast<const char*>(tree->GetNodeData(node)), sizeof(int));
    };
    for (int value : {1, 2}) *static_cast<int*>(GetNodeData(AddChild(nullptr))) = value;
  }
  std::vector<int> TopValues() {
    std::vector<int> values;
    for (PGridNode n = GetFirstChild(nullptr); n; n = GetNextSibling(n)) values.push_back(Value(n));
    return values;
  }
  int Value(PGridNode n) { return *static_cast<int*>(GetNodeData(n)); }
};

TEST(DroppedTreeData, InsertedAfterTheTargetInStreamOrder) {
  TreeData data;
  RoutingDropTree tree;
  dragdrop::TMimeDataObject object({{TreeGlobals().TreeDataFormat, data.Block(data.stream.size())}});
  std::uint32_t effect = 1;  // copy
  EXPECT_TRUE(tree.ProcessDrop(&object, tree.GetFirst(), effect, amInsertAfter));
  EXPECT_EQ(tree.TopValues(), (std::vector<int>{1, 7, 8, 9, 2}));
  EXPECT_EQ(tree.GetFirstChild(nullptr)->NextSibling->ChildCount, 1u);
  EXPECT_EQ(tree.TotalCount(), 2u + 6u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(DroppedTreeData, RefusalsAndBadBlocks) {
  TreeData data;
  struct Case {
    const char* what;
    std::uint32_t count;
    TGTNodeAttachMode mode;
    bool readOnly;
    bool refuseCopy;
    bool result;
    std::size_t added;
  };
  const std::uint32_t size = static_cast<std::uint32_t>(data.stream.size());
  for (const Case& c : {Case{"nowhere", size, amNoWhere, false, false, false, 0},
                        Case{"read-only", size, amAddChildLast, true, false, true, 0},
                        Case{"zero count", 0, amAddChildLast, false, false, true, 0},
                        Case{"count beyond the block", size + 1, amAddChildLast, false, false, true, 0},
                        Case{"copy refused", size, amAddChildLast, false, true, true, 0},
                        Case{"half the stream", size / 2, amAddChildLast, false, false, false, 2}}) {
    RoutingDropTree tree;
    if (c.readOnly) tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toReadOnly);
    if (c.refuseCopy) tree.OnNodeCopying = [](TBaseGridTree*, PGridNode, PGridNode, bool& allowed) { allowed = false; };
    dragdrop::TMimeDataObject object({{TreeGlobals().TreeDataFormat, data.Block(c.count)}});
    std::uint32_t effect = 1;
    EXPECT_EQ(tree.ProcessDrop(&object, nullptr, effect, c.mode), c.result) << c.what;
    EXPECT_LE(tree.RootNodeCount(), 2u + c.added) << c.what;
    EXPECT_EQ(tree.CheckInvariants(), "") << c.what;
  }
}

TEST(DroppedTreeData, ADropOnTheWindowReachesOnDragDropThroughTheDragManager) {
  TreeData data;
  RoutingDropTree tree;
  Show(tree, 300, 200);
  tree.OnDragOver = [](TBaseGridTree*, QObject*, TShiftState, TDragState, QPoint, TDropMode,
                       std::uint32_t&, bool& accept) { accept = true; };
  bool delivered = false;
  tree.OnDragDrop = [&](TBaseGridTree* sender, QObject*, const std::shared_ptr<dragdrop::IDataObject>& object,
                        const TFormatArray& formats, TShiftState, QPoint, std::uint32_t& effect,
                        TDropMode) {
    delivered = std::find(formats.begin(), formats.end(), TreeGlobals().TreeDataFormat) != formats.end();
    sender->ProcessDrop(object.get(), nullptr, effect, amAddChildLast);
  };
  const std::vector<std::byte> block = data.Block(data.stream.size());
  QMimeData mime;
  mime.setData(QStringLiteral("Grid Tree Data"),
               QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  const QPoint p(50, 150);
  QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree.viewport(), &enter);
  EXPECT_TRUE(tree.DragManager().IsDropTarget());
  QDropEvent drop(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree.viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(delivered);
  EXPECT_EQ(tree.TopValues(), (std::vector<int>{1, 2, 7, 8, 9}));
  EXPECT_FALSE(tree.DragManager().IsDropTarget());
}

TEST(DragManager, QueryContinueDragTable) {
  using dragdrop::MK_LBUTTON, dragdrop::MK_MBUTTON, dragdrop::MK_RBUTTON;
  struct Case {
    bool escape;
    std::uint32_t keys;
    dragdrop::HRESULT result;
  };
  for (const Case& c : {Case{false, MK_LBUTTON, dragdrop::S_OK}, Case{false, MK_RBUTTON, dragdrop::S_OK},
                        Case{false, 0, TGTDragManager::DRAGDROP_S_DROP},
                        Case{false, MK_MBUTTON, TGTDragManager::DRAGDROP_S_DROP},
                        Case{false, MK_LBUTTON | MK_RBUTTON, TGTDragManager::DRAGDROP_S_CANCEL},
                        Case{true, MK_LBUTTON, TGTDragManager::DRAGDROP_S_CANCEL}})
    EXPECT_EQ(TGTDragManager::QueryContinueDrag(c.escape, c.keys), c.result) << c.keys << " " << c.escape;
  EXPECT_EQ(TGTDragManager::GiveFeedback(1), TGTDragManager::DRAGDROP_S_USEDEFAULTCURSORS);
}

TEST(DragManager, MadeWhenTheWindowIsAndOfferedToTheOwnerFirst) {
  TGridDrawTree tree;
  std::shared_ptr<TGTDragManager> own;
  tree.OnCreateDragManager = [&](TBaseGridTree* sender, std::shared_ptr<TGTDragManager>& manager) {
    own = std::make_shared<TGTDragManager>(*sender);
    manager = own;
  };
  Show(tree, 100, 100);
  EXPECT_EQ(&tree.DragManager(), own.get());
  EXPECT_EQ(tree.DragManager().Targets().size(), 1u) << "the viewport is registered";
  EXPECT_TRUE(tree.viewport()->acceptDrops());
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() & ~toAcceptOLEDrop);
  EXPECT_TRUE(tree.DragManager().Targets().empty());
  EXPECT_TRUE(tree.viewport()->acceptDrops()) << "the toolkit's own drag still reaches the tree";
}

TEST(DroppedTreeData, AMoveInsideTheProcessRelocatesTheSourceNodes) {
  RoutingDropTree source;
  RoutingDropTree target;
  source.SetSelected(source.GetFirst(), true);
  source.GetFirst()->States |= vsCutOrCopy;
  std::vector<std::byte> reference(16);
  const auto pid = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
  const auto* named = static_cast<TBaseGridTree*>(&source);
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(named));
  std::memcpy(reference.data(), &pid, 4);
  std::memcpy(reference.data() + 8, &address, 8);
  dragdrop::TMimeDataObject object({{TreeGlobals().TreeReferenceFormat, reference},
                                    {TreeGlobals().TreeDataFormat, std::vector<std::byte>(4)}});
  std::uint32_t effect = 2;  // move
  EXPECT_TRUE(target.ProcessDrop(&object, nullptr, effect, amAddChildLast));
  EXPECT_EQ(effect, 0u) << "the source must not delete what moved";
  EXPECT_EQ(source.TopValues(), (std::vector<int>{2}));
  EXPECT_EQ(target.TopValues(), (std::vector<int>{1, 2, 1}));
}

}  // namespace
}  // namespace veltrum::grid
