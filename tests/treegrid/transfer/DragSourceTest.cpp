// The tree as a drag source: the drag loop is replaced by a drop on another tree (or
// by the effect another program would report), so no modal loop runs.
#include "TransferFixture.h"

#include "dragdrop/QtDropAdapter.h"
#include "dragdrop/QtSourceAdapter.h"

#include <QDrag>
#include <QMimeData>
#include <QDropEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::TextTree;

// A string tree whose drag loop drops on `target` through ProcessDrop, or ends with
// `reportedEffect` when there is no target.
class DraggingTree : public TGridStringTree {
 public:
  std::uint32_t StartOleDragLoop(std::uint32_t AllowedEffects,
                                 const std::shared_ptr<dragdrop::IDataObject>& DataObject) override {
    ++loops;
    allowed = AllowedEffects;
    dataObject = DataObject;
    rendered = dragdrop::RenderFormat(*DataObject, TreeGlobals().TreeDataFormat);
    if (!target) return reportedEffect;
    std::uint32_t effect = requestedEffect & AllowedEffects;
    target->ProcessDrop(DataObject.get(), nullptr, effect, amAddChildLast);
    return effect;
  }
  // The plain drag: what Qt's drag carried and what the tree's states were meanwhile.
  QObject* ExecToolkitDrag(QDrag& Drag) override {
    ++plainLoops;
    plainFormats = Drag.mimeData()->formats();
    plainSource = Drag.source();
    statesDuringPlainDrag = TreeStates();
    return plainDropTarget;
  }
  int plainLoops = 0;
  QStringList plainFormats{QStringLiteral("not run")};
  QObject* plainSource = nullptr;
  QObject* plainDropTarget = nullptr;
  TGridTreeStates statesDuringPlainDrag = 0;
  int loops = 0;
  std::uint32_t allowed = 0;
  std::uint32_t reportedEffect = 0;
  std::uint32_t requestedEffect = 2;
  TBaseGridTree* target = nullptr;
  std::shared_ptr<dragdrop::IDataObject> dataObject;
  QByteArray rendered;
};

struct DragFixture {
  DragFixture() {
    t.OnGetText = [this](TCustomGridStringTree*, PGridNode node, TColumnIndex, TGSTTextType, QString& text) {
      text = names.value(node);
    };
    auto& options = t.TreeOptions();
    options.SetSelectionOptions(options.SelectionOptions() | toMultiSelect);
    options.SetAutoOptions((options.AutoOptions() | toAutoDeleteMovedNodes) & ~toAutoSort);
    t.SetClipboardFormats({QStringLiteral("Grid Tree Data")});
    for (const char* name : {"A", "B", "C", "D"}) {
      PGridNode node = t.AddChild(nullptr);
      names[node] = QString::fromLatin1(name);
      byName[name] = node;
    }
    t.resize(300, 200);
  }
  void SelectThree() {
    for (const char* name : {"A", "B", "D"}) t.SetSelected(byName[name], true);
  }
  DraggingTree t;
  QHash<PGridNode, QString> names;
  std::map<std::string, PGridNode> byName;
};

TEST(DragSource, AMoveIntoAnotherTreeOfTheProcessIsDoneByTheTarget) {
  DragFixture f;
  testing::TransferTree target;
  f.t.target = &target.tree;
  f.SelectThree();
  f.t.BeginDrag(true);
  EXPECT_EQ(f.t.loops, 1);
  EXPECT_EQ(target.Outline(), "A,B,D");
  EXPECT_EQ(f.t.RootNodeCount(), 1u);  // the target moved them; nothing more to delete
  EXPECT_EQ(f.t.LastDragEffect(), 0u);
  EXPECT_FALSE(f.t.TreeStates() & tsOLEDragging);
  EXPECT_TRUE(f.t.DragSelection().empty());
  EXPECT_EQ(f.t.CheckInvariants(), "");
}

TEST(DragSource, AMoveReportedByAnotherProgramDeletesTheDraggedNodes) {
  DragFixture f;
  f.t.reportedEffect = 2;
  f.SelectThree();
  f.t.BeginDrag(true);
  EXPECT_EQ(f.t.RootNodeCount(), 1u);
  f.t.reportedEffect = 1;  // a copy keeps them
  f.t.SetSelected(f.t.GetFirst(), true);
  f.t.BeginDrag(true);
  EXPECT_EQ(f.t.RootNodeCount(), 1u);
}

TEST(DragSource, TheDragDataIsBuiltFromTheSelection) {
  DragFixture f;
  f.SelectThree();
  QByteArray expected;
  for (PGridNode node : f.t.GetSortedSelection(true)) expected += f.t.SaveNodeChunk(node);
  f.t.BeginDrag(true);
  ASSERT_TRUE(f.t.dataObject);
  EXPECT_EQ(TBaseGridTree::TreeOfDataObject(f.t.dataObject.get()), &f.t);
  EXPECT_EQ(f.t.rendered.mid(4), expected);
  EXPECT_EQ(f.t.RootNodeCount(), 4u);  // the drag ended with no effect
}

TEST(DragSource, AllowedEffectsFollowDragOperations) {
  DragFixture f;
  f.t.SetSelected(f.byName["A"], true);
  f.t.DragOperations = {};
  f.t.BeginDrag(true);
  EXPECT_EQ(f.t.allowed, 7u);  // none given: copy, move and link
  f.t.DragOperations = Qt::CopyAction;
  f.t.BeginDrag(true);
  EXPECT_EQ(f.t.allowed, 1u);
}

TEST(DragSource, TheMouseStartsTheDragPastTheThreshold) {
  DragFixture f;
  f.t.OnDragAllowed = [](TBaseGridTree*, PGridNode, TColumnIndex, bool& allowed) { allowed = true; };
  f.t.show();
  QWidget* viewport = f.t.viewport();
  const QRect r = f.t.GetDisplayRect(f.byName["B"], NoColumn, true);
  const QPoint start = r.center();
  QTest::mousePress(viewport, Qt::LeftButton, {}, start);
  EXPECT_TRUE(f.t.TreeStates() & tsOLEDragPending);
  auto move = [&](QPoint to) {
    QMouseEvent event(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &event);
  };
  move(start + QPoint(1, 0));
  EXPECT_EQ(f.t.loops, 0);  // within the threshold
  move(start + QPoint(QApplication::startDragDistance() + 1, 0));
  EXPECT_EQ(f.t.loops, 1);
  EXPECT_FALSE(f.t.TreeStates() & (tsOLEDragPending | tsOLEDragging));
}

// The plain drag (DragType dtToolkit) runs Qt's drag of the tree itself, without any
// data format, once the pointer passes the threshold; a release before that cancels
// it. Either way the start and end notices come and the click completes.
TEST(DragSource, ThePlainDragIsQtsDragWithoutDataFormats) {
  for (const bool moved : {true, false}) {
    DragFixture f;
    f.t.DragType = TBaseGridTree::dtToolkit;
    f.t.OnDragAllowed = [](TBaseGridTree*, PGridNode, TColumnIndex, bool& allowed) { allowed = true; };
    QObject dropTarget;
    f.t.plainDropTarget = &dropTarget;
    std::vector<std::string> notices;
    f.t.OnStartDrag = [&](TBaseGridTree*, QObject*&) { notices.push_back("start"); };
    f.t.OnEndDrag = [&](TBaseGridTree*, QObject* target, QPoint) {
      notices.push_back(target == &dropTarget ? "end on target" : target ? "end elsewhere" : "end cancelled");
    };
    f.t.show();
    QWidget* viewport = f.t.viewport();
    const QPoint start = f.t.GetDisplayRect(f.byName["B"], NoColumn, true).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    EXPECT_TRUE(f.t.TreeStates() & tsToolkitDragPending);
    const QPoint end = moved ? start + QPoint(QApplication::startDragDistance() + 1, 0) : start;
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    if (!moved) QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    EXPECT_EQ(f.t.plainLoops, moved ? 1 : 0);
    EXPECT_EQ(f.t.loops, 0) << "no data-object drag";
    if (moved) {
      EXPECT_EQ(f.t.plainFormats, QStringList());
      EXPECT_EQ(f.t.plainSource, &f.t);
      EXPECT_TRUE(f.t.statesDuringPlainDrag & tsToolkitDragging);
    }
    EXPECT_EQ(notices, (std::vector<std::string>{"start", moved ? "end on target" : "end cancelled"}));
    EXPECT_FALSE(f.t.TreeStates() &
                 (tsToolkitDragPending | tsToolkitDragging | tsUserDragObject | tsLeftButtonDown));
    EXPECT_TRUE(f.t.Selected(f.byName["B"]));
  }
}

TEST(DragSource, FinishDragReleasesTheButtonOnlyAfterADrag) {
  DragFixture f;
  int releases = 0;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        ++*count;
      return false;
    }
  } counter(&releases);
  f.t.viewport()->installEventFilter(&counter);
  f.t.FinishDrag();
  EXPECT_EQ(releases, 0);
  f.t.SetSelected(f.byName["A"], true);
  f.t.BeginDrag(true);  // the drag ends through FinishDrag
  EXPECT_EQ(releases, 1);
}

TEST(DragSource, ThePlatformDragLoopEndsCleanly) {
  for (const auto type : {TBaseGridTree::dtOLE, TBaseGridTree::dtToolkit}) {
    testing::TransferTree t;
    t.Build("A,B");
    t.Select({"A"});
    t.tree.DragType = type;
    t.tree.show();
    // The deadline: a platform whose drag waits for the pointer is cancelled.
    QTimer::singleShot(5000, [] { QDrag::cancel(); });
    t.tree.BeginDrag(true);
    EXPECT_EQ(t.tree.LastDragEffect(), 0u);
    EXPECT_FALSE(t.tree.TreeStates() & (tsOLEDragging | tsToolkitDragging | tsToolkitDragPending));
    EXPECT_EQ(t.tree.RootNodeCount(), 2u);
  }
}

// The drag's data travels as Qt sees it: a drop event with the drag's QMimeData on
// the other tree, whose drop handler inserts the nodes.
class QtDroppingTree : public DraggingTree {
 public:
  std::uint32_t StartOleDragLoop(std::uint32_t AllowedEffects,
                                 const std::shared_ptr<dragdrop::IDataObject>& DataObject) override {
    dragdrop::TDataObjectMimeData mime(DataObject, {TreeGlobals().TreeReferenceFormat});
    const Qt::DropActions actions = dragdrop::DropEffectToDropActions(AllowedEffects);
    QDragEnterEvent enter(QPoint(5, 5), actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), dragdrop::DropEffectToDropActions(AllowedEffects), &mime, Qt::LeftButton,
                    Qt::ShiftModifier);  // Shift asks for a move
    QCoreApplication::sendEvent(target->viewport(), &drop);
    return drop.isAccepted() ? dragdrop::DropActionsToDropEffect(drop.dropAction()) : 0;
  }
};

TEST(DragSource, AQtDropOnAnotherTreeMovesTheNodes) {
  testing::TransferTree target;
  target.Build("X");
  target.tree.OnDragOver = [](TBaseGridTree*, QObject*, TShiftState, TDragState, QPoint, TDropMode,
                              std::uint32_t&, bool& accept) { accept = true; };
  target.tree.OnDragDrop = [](TBaseGridTree* sender, QObject*, const std::shared_ptr<dragdrop::IDataObject>& data,
                              const TFormatArray&, TShiftState, QPoint, std::uint32_t& effect, TDropMode) {
    sender->ProcessDrop(data.get(), nullptr, effect, amAddChildLast);
  };
  QtDroppingTree source;
  source.SetClipboardFormats({QStringLiteral("Grid Tree Data")});
  auto& options = source.TreeOptions();
  options.SetSelectionOptions(options.SelectionOptions() | toMultiSelect);
  options.SetAutoOptions((options.AutoOptions() | toAutoDeleteMovedNodes) & ~toAutoSort);
  QHash<PGridNode, QString> names;
  source.OnGetText = [&](TCustomGridStringTree*, PGridNode node, TColumnIndex, TGSTTextType, QString& text) {
    text = names.value(node);
  };
  for (const char* name : {"P", "Q", "R"}) names[source.AddChild(nullptr)] = QString::fromLatin1(name);
  source.SetSelected(source.GetFirst(), true);
  source.SetSelected(source.GetLast(), true);
  source.target = &target.tree;
  target.tree.resize(200, 100);
  target.tree.show();
  source.BeginDrag(true);
  EXPECT_EQ(target.Outline(), "X,P,R");
  EXPECT_EQ(source.RootNodeCount(), 1u);  // moved by the target; the source deleted nothing more
  EXPECT_EQ(source.LastDragEffect(), 0u);
  EXPECT_EQ(source.CheckInvariants(), "");
}

}  // namespace
}  // namespace veltrum::grid
