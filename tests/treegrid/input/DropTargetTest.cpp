// The tree as a drop target: synthesised Qt drag events with file URLs, the drop
// modes and effects, auto-expand, and the checks on tree data from outside.
#include "../view/ProgramTrees.h"

#include "dragdrop/QtDropAdapter.h"
#include "treegrid/DragManager.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace veltrum::grid {

void PrintTo(const TShiftState& shift, std::ostream* out) {
  *out << "keys 0x" << std::hex << shift.Keys.toInt() << ", buttons 0x" << shift.Buttons.toInt() << std::dec;
}

namespace {

using testing::ProgramLayout;
using testing::ProgramTree;
using testing::ShowAt;

class DropTree : public ProgramTree {
 public:
  DropTree() : ProgramTree(ProgramLayout::FolderTree) {}
  using TBaseGridTree::ChooseDropEffect;
};

class DropTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.AddRows(5, 2);
    ShowAt(tree, 500, 300);
    mime.setUrls({QUrl::fromLocalFile("/tmp/dropped file.txt")});
    tree.OnDragOver = [this](TBaseGridTree*, QObject*, TShiftState shift, TDragState state, QPoint, TDropMode mode,
                             std::uint32_t&, bool& accept) {
      states.push_back(state);
      modes.push_back(mode);
      shifts.push_back(shift);
      accept = acceptDrags;
    };
  }
  QPoint RowPoint(int row, int dy) {
    PGridNode n = tree.GetFirstVisible();
    while (row-- > 0) n = tree.GetNextVisible(n);
    const QRect r = tree.GetDisplayRect(n, NoColumn, false);
    return QPoint(r.right() - 10, r.top() + r.height() / 2 + dy);
  }
  void Enter(QPoint p) {
    QDragEnterEvent event(p, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &event);
  }
  bool Move(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QDragMoveEvent event(p, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(tree.viewport(), &event);
    return event.isAccepted();
  }
  bool Drop(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QDropEvent event(p, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(tree.viewport(), &event);
    return event.isAccepted();
  }
  DropTree tree;
  QMimeData mime;
  bool acceptDrops = true;
  bool acceptDrags = true;
  std::vector<TDragState> states;
  std::vector<TDropMode> modes;
  std::vector<TShiftState> shifts;
};

TEST_F(DropTarget, EffectFromSourceAndKeys) {
  struct Case {
    bool sameTree;
    Qt::KeyboardModifiers keys;
    std::uint32_t expected;
  };
  auto effect = [&](bool sameTree, Qt::KeyboardModifiers keys, std::uint32_t allowed) {
    return tree.ChooseDropEffect(sameTree ? &tree : nullptr, {keys, Qt::LeftButton}, {}, allowed);
  };
  const Case cases[] = {
      {false, Qt::NoModifier, 1},                             // from elsewhere: copy
      {true, Qt::NoModifier, 2},                              // from itself: move
      {false, Qt::ControlModifier, 1},
      {true, Qt::ShiftModifier, 2},
      {false, Qt::ControlModifier | Qt::ShiftModifier, 4},   // link
      {false, Qt::AltModifier, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(effect(c.sameTree, c.keys, 7), c.expected);
  EXPECT_EQ(effect(false, Qt::AltModifier, 3), 1u) << "link not allowed keeps the default";
}

// A drag over the tree tells the keys with every button pressed on the tree that is
// still down, besides the one the drag reports; its drop tells exactly one button.
TEST_F(DropTarget, TheShiftStateCarriesTheButtonsPressedOnTheTree) {
  struct Case {
    const char* name;
    TGridTreeStates pressed;
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons over;
    Qt::MouseButton dropped;
  };
  const Case cases[] = {
      {"nothing pressed on the tree", 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton},
      {"the middle button", tsMiddleButtonDown, Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton,
       Qt::MiddleButton},
      {"the right button", tsRightButtonDown, Qt::ShiftModifier, Qt::LeftButton | Qt::RightButton, Qt::RightButton},
      {"all three", tsLeftButtonDown | tsMiddleButtonDown | tsRightButtonDown, Qt::NoModifier,
       Qt::LeftButton | Qt::MiddleButton | Qt::RightButton, Qt::RightButton},
  };
  std::vector<TShiftState> drops;
  tree.OnDragDrop = [&](TBaseGridTree*, QObject*, const std::shared_ptr<dragdrop::IDataObject>&, const TFormatArray&,
                        TShiftState shift, QPoint, std::uint32_t&, TDropMode) { drops.push_back(shift); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shifts.clear();
    drops.clear();
    tree.DoStateChange(c.pressed, (tsLeftButtonDown | tsMiddleButtonDown | tsRightButtonDown) & ~c.pressed);
    Enter(RowPoint(0, 0));
    ASSERT_TRUE(Move(RowPoint(1, 0), c.keys));
    ASSERT_TRUE(Drop(RowPoint(1, 0), c.keys));
    ASSERT_FALSE(shifts.empty());
    EXPECT_EQ(shifts.back(), (TShiftState{c.keys, c.over}));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (TShiftState{c.keys, c.dropped}));
  }
}

TEST_F(DropTarget, ModesAboveBelowAndDropWithTheFileFormat) {
  auto& o = tree.TreeOptions();
  o.SetSelectionOptions(o.SelectionOptions() & ~toFullRowSelect);  // blank row area gives above/below
  std::vector<std::uint16_t> formats;
  QString path;
  tree.OnDragDrop = [&](TBaseGridTree*, QObject*, const std::shared_ptr<dragdrop::IDataObject>& data,
                        const TFormatArray& offered, TShiftState, QPoint, std::uint32_t&, TDropMode) {
    formats = offered;
    dragdrop::TFormatEtc format;
    format.cfFormat = 15;
    dragdrop::TStgMedium medium;
    ASSERT_EQ(data->GetData(format, medium), dragdrop::S_OK);
    const QByteArray bytes(reinterpret_cast<const char*>(medium.hGlobal.data()), medium.hGlobal.size());
    path = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 20));
  };
  Enter(RowPoint(1, -4));
  EXPECT_TRUE(Move(RowPoint(1, -4)));
  EXPECT_EQ(modes.back(), dmAbove);
  EXPECT_TRUE(Move(RowPoint(1, 4)));
  EXPECT_EQ(modes.back(), dmBelow);
  testing::SaveShot(tree, "input-drop-mark-below");
  EXPECT_EQ(tree.DropTargetNode(), tree.GetNextVisible(tree.GetFirstVisible()));
  EXPECT_TRUE(Drop(RowPoint(1, 4)));
  EXPECT_NE(std::find(formats.begin(), formats.end(), 15), formats.end());
  EXPECT_EQ(path, "/tmp/dropped file.txt");
  EXPECT_EQ(tree.DropTargetNode(), nullptr);
}

TEST_F(DropTarget, RefusedDragGetsNoDrop) {
  acceptDrags = false;
  bool dropped = false;
  tree.OnDragDrop = [&](auto&&...) { dropped = true; };
  Enter(RowPoint(0, 0));
  EXPECT_FALSE(Move(RowPoint(0, 0)));
  EXPECT_FALSE(Drop(RowPoint(0, 0)));
  EXPECT_FALSE(dropped);
}

// A handler that raises leaves the tree no drop target and no drop target node, whatever
// step it raised in; what the owner's drop raised goes on to the application.
TEST_F(DropTarget, AHandlerThatRaisesLeavesNoDropTargetBehind) {
  struct Case {
    const char* name;
    TDragState raisingOver;  // the OnDragOver call that raises, or dsDragLeave for none
    bool dropRaises;
    bool enterTaken;
  };
  const Case cases[] = {
      {"the enter", dsDragEnter, false, false},
      {"the last move, at the drop", dsDragMove, false, true},
      {"the drop", dsDragLeave, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool raising = false, dropped = false;
    tree.OnDragOver = [&](TBaseGridTree*, QObject*, TShiftState, TDragState state, QPoint, TDropMode, std::uint32_t&,
                          bool& accept) {
      if (raising && state == c.raisingOver) throw std::runtime_error("over failed");
      accept = true;
    };
    tree.OnDragDrop = [&](auto&&...) {
      dropped = true;
      if (c.dropRaises) throw std::runtime_error("drop failed");
    };
    raising = c.raisingOver == dsDragEnter;
    QDragEnterEvent enter(RowPoint(0, 0), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.enterTaken) << "a refused enter is followed by no leave";
    if (c.enterTaken) {
      ASSERT_TRUE(Move(RowPoint(1, 0)));
      raising = true;
      EXPECT_FALSE(Drop(RowPoint(1, 0)));
    }
    EXPECT_EQ(dropped, c.dropRaises) << "the owner hears of no drop whose last move failed";
    EXPECT_EQ(tree.DropTargetNode(), nullptr);
    EXPECT_FALSE(tree.DragManager().IsDropTarget());
    std::string handed;
    try {
      QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    } catch (const std::runtime_error& error) {
      handed = error.what();
    }
    EXPECT_EQ(handed, c.dropRaises ? "drop failed" : "");
  }
}

TEST_F(DropTarget, RestingOnACollapsedNodeExpandsItAfterTheDelay) {
  tree.AutoExpandDelay = 30;
  PGridNode node = tree.GetFirstVisible();
  ASSERT_FALSE(tree.Expanded(node));
  Enter(RowPoint(0, 0));
  Move(RowPoint(0, 0));
  // A deadline far past the delay: a loaded machine runs the timer late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree.Expanded(node); }, 20000));
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(tree.viewport(), &leave);
  EXPECT_EQ(states.back(), dsDragLeave);
}

// A window that takes drops itself and notes what reached it.
class DropSite : public QWidget {
 public:
  std::vector<QEvent::Type> Heard;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { Take(*event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Take(*event); }
  void dropEvent(QDropEvent* event) override { Take(*event); }
  void dragLeaveEvent(QDragLeaveEvent* event) override { Heard.push_back(event->type()); }

 private:
  void Take(QDropEvent& event) {
    Heard.push_back(event.type());
    event.setDropAction(Qt::CopyAction);
    event.accept();
  }
};

// A drag with data over a tree in a window that takes drops, delivered as the platform
// does (to the window, which finds the widget that takes it): the tree takes it while it
// takes drops with data; otherwise the window gets it, as when the tree took no drags.
TEST(DragsWithData, OnlyATreeThatTakesThemGetsThemTheOthersGoToTheWindowAround) {
  for (const bool treeTakes : {true, false}) {
    SCOPED_TRACE(treeTakes ? "the tree takes drops with data" : "the tree takes none");
    DropSite window;
    window.setAcceptDrops(true);
    DropTree tree;
    tree.setParent(&window);
    tree.setGeometry(40, 30, 400, 250);
    tree.AddRows(3);
    if (!treeTakes) tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() & ~toAcceptOLEDrop);
    ShowAt(window, 500, 320);
    std::vector<TDragState> treeHeard;
    int treeDrops = 0;
    tree.OnDragOver = [&](TBaseGridTree*, QObject*, TShiftState, TDragState state, QPoint, TDropMode,
                          std::uint32_t&, bool& accept) {
      treeHeard.push_back(state);
      accept = true;
    };
    tree.OnDragDrop = [&](auto&&...) { ++treeDrops; };
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/dropped file.txt")});
    const QPoint inRows = tree.viewport()->mapTo(&window, QPoint(20, 5));
    const auto send = [&](QDropEvent&& event) {
      QCoreApplication::sendEvent(window.windowHandle(), &event);
      return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    };
    const auto leave = [&] {
      QDragLeaveEvent event;
      QCoreApplication::sendEvent(window.windowHandle(), &event);
    };
    const auto actions = Qt::CopyAction | Qt::MoveAction;
    EXPECT_TRUE(send(QDragEnterEvent(inRows, actions, &mime, Qt::LeftButton, {})));
    EXPECT_TRUE(send(QDragMoveEvent(inRows, actions, &mime, Qt::LeftButton, {})));
    leave();
    EXPECT_TRUE(send(QDragEnterEvent(inRows, actions, &mime, Qt::LeftButton, {})));
    EXPECT_TRUE(send(QDropEvent(inRows, actions, &mime, Qt::LeftButton, {})));
    using E = QEvent;
    const std::vector<QEvent::Type> around{E::DragEnter, E::DragMove, E::DragLeave, E::DragEnter, E::Drop};
    EXPECT_EQ(window.Heard, treeTakes ? std::vector<QEvent::Type>{} : around);
    EXPECT_EQ(treeHeard.empty(), !treeTakes);
    EXPECT_EQ(treeDrops, treeTakes ? 1 : 0);
  }
}

std::vector<std::byte> ReferenceBlock(std::uint32_t pid, const void* tree) {
  std::vector<std::byte> block(16);
  const std::uint64_t pointer = reinterpret_cast<std::uintptr_t>(tree);
  std::memcpy(block.data(), &pid, 4);
  std::memcpy(block.data() + 8, &pointer, 8);
  return block;
}

TEST_F(DropTarget, TreeReferenceIsTrustedOnlyForALiveTree) {
  const auto pid = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
  const std::uint16_t format = TreeGlobals().TreeReferenceFormat;
  int notATree = 0;
  dragdrop::TMimeDataObject forged({{format, ReferenceBlock(pid, &notATree)}});
  EXPECT_EQ(TBaseGridTree::TreeOfDataObject(&forged), nullptr);
  dragdrop::TMimeDataObject otherProcess({{format, ReferenceBlock(pid + 1, &tree)}});
  EXPECT_EQ(TBaseGridTree::TreeOfDataObject(&otherProcess), nullptr);
  dragdrop::TMimeDataObject shortBlock({{format, std::vector<std::byte>(8)}});
  EXPECT_EQ(TBaseGridTree::TreeOfDataObject(&shortBlock), nullptr);
  dragdrop::TMimeDataObject genuine({{format, ReferenceBlock(pid, static_cast<TBaseGridTree*>(&tree))}});
  EXPECT_EQ(TBaseGridTree::TreeOfDataObject(&genuine), &tree);
}

TEST(TreeData, ByteCountMustFitTheBlock) {
  auto block = [](std::uint32_t count, std::size_t size) {
    std::vector<std::byte> b(size);
    std::memcpy(b.data(), &count, 4);
    return b;
  };
  EXPECT_EQ(TreeDataPayload(block(10, 14)).size(), 10u);
  EXPECT_EQ(TreeDataPayload(block(0, 4)).size(), 0u);
  EXPECT_TRUE(TreeDataPayload(block(11, 14)).empty());
  EXPECT_TRUE(TreeDataPayload(block(0xFFFFFFFF, 14)).empty());
  EXPECT_TRUE(TreeDataPayload(std::vector<std::byte>(3)).empty());
}

}  // namespace
}  // namespace veltrum::grid
