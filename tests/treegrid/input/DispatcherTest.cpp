// Every event of the mouse, the header and the image text goes through its virtual
// dispatcher: a derived tree that overrides the dispatcher is reached by the real
// input, without the owner assigning the event.
#include "treegrid/HeaderWidget.h"
#include "treegrid/TreeGrid.h"
#include "treegrid/extras/StringTree.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace veltrum::grid {
namespace {

#define RECORD(Name, ...)     \
  Reached.insert(#Name);      \
  return TGridStringTree::Name(__VA_ARGS__)

class RecordingTree : public TGridStringTree {
 public:
  RecordingTree() {
    TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort);
    TreeOptions().SetMiscOptions((TreeOptions().MiscOptions() | toNodeHeightResize | toNodeHeightDblClickResize) &
                                 ~toAcceptOLEDrop);
    Header().SetOptions(hoVisible | hoDrag | hoColumnResize);
    for (int i = 0; i < 3; ++i) {
      TGridTreeColumn* column = Header().Columns().Add();
      column->SetWidth(100);
      column->SetText(QString("Column %1").arg(i));
    }
    // Row splitters resize only in fixed columns.
    Header().Columns()[0].SetOptions(Header().Columns()[0].Options() | coFixed);
    for (int i = 0; i < 5; ++i) AddChild(nullptr);
    resize(400, 200);
    show();
    QCoreApplication::processEvents();
    Reached.clear();
  }
  QWidget* Rows() { return viewport(); }
  QWidget* HeaderWindow() { return FHeaderWidget; }
  // Client points of the second row: its middle in column 0 and its lower row splitter.
  QPoint RowMiddle() { return GetDisplayRect(GetNext(GetFirst()), 0, false).center(); }
  QPoint RowSplitter() {
    const QRect r = GetDisplayRect(GetNext(GetFirst()), 0, false);
    return QPoint(r.center().x(), r.bottom() - 1);
  }
  QPoint HeaderAt(int x) { return QPoint(x, Header().Height() / 2); }

  std::set<std::string> Reached;

 protected:
  void ShowPopupMenu(QMenu*, QPoint) override {}
  void DoNodeClick(const THitInfo& HitInfo) override { RECORD(DoNodeClick, HitInfo); }
  void DoNodeDblClick(const THitInfo& HitInfo) override { RECORD(DoNodeDblClick, HitInfo); }
  void DoColumnClick(TColumnIndex Column, Qt::KeyboardModifiers Shift) override {
    RECORD(DoColumnClick, Column, Shift);
  }
  void DoColumnDblClick(TColumnIndex Column, Qt::KeyboardModifiers Shift) override {
    RECORD(DoColumnDblClick, Column, Shift);
  }
  void DoCanSplitterResizeNode(QPoint P, PGridNode Node, TColumnIndex Column, bool& Allowed) override {
    RECORD(DoCanSplitterResizeNode, P, Node, Column, Allowed);
  }
  bool DoNodeHeightTracking(PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift, QPoint& TrackPoint,
                            QPoint P) override {
    RECORD(DoNodeHeightTracking, Node, Column, Shift, TrackPoint, P);
  }
  bool DoNodeHeightDblClickResize(PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift,
                                  QPoint P) override {
    RECORD(DoNodeHeightDblClickResize, Node, Column, Shift, P);
  }
  void DoGetCursor(QCursor& Cursor) override { RECORD(DoGetCursor, Cursor); }
  void DoMouseEnter() override { RECORD(DoMouseEnter); }
  void DoMouseLeave() override { RECORD(DoMouseLeave); }
  std::shared_ptr<TGTDragManager> DoCreateDragManager() override { RECORD(DoCreateDragManager); }
  void DoGetImageText(PGridNode Node, TGTImageKind Kind, TColumnIndex Column, QString& ImageText) override {
    RECORD(DoGetImageText, Node, Kind, Column, ImageText);
  }
  void DoHeaderMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override {
    RECORD(DoHeaderMouseDown, Button, Shift, X, Y);
  }
  void DoHeaderMouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override {
    RECORD(DoHeaderMouseMove, Shift, X, Y);
  }
  void DoHeaderMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override {
    RECORD(DoHeaderMouseUp, Button, Shift, X, Y);
  }
  void DoHeaderClick(const TGTHeaderHitInfo& HitInfo) override { RECORD(DoHeaderClick, HitInfo); }
  void DoHeaderDblClick(const TGTHeaderHitInfo& HitInfo) override { RECORD(DoHeaderDblClick, HitInfo); }
  bool DoHeaderDragging(TColumnIndex Column) override { RECORD(DoHeaderDragging, Column); }
  void DoHeaderDragged(TColumnIndex Column, TColumnPosition OldPosition) override {
    RECORD(DoHeaderDragged, Column, OldPosition);
  }
  void DoHeaderDraggedOut(TColumnIndex Column, QPoint DropPosition) override {
    RECORD(DoHeaderDraggedOut, Column, DropPosition);
  }
  void DoGetHeaderCursor(QCursor& Cursor) override { RECORD(DoGetHeaderCursor, Cursor); }
  void PerformCheckChange(PGridNode Node, TCheckState NewState) override {
    RECORD(PerformCheckChange, Node, NewState);
  }
};

#undef RECORD

// What a real double click delivers: press, release, press, the double click, release
// (QTest's double click sends the double-click event alone).
void DoubleClick(QWidget* window, QPoint at) {
  QTest::mouseClick(window, Qt::LeftButton, {}, at);
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QTest::mouseDClick(window, Qt::LeftButton, {}, at);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

void DragColumn(RecordingTree& tree, int from, int to) {
  QTest::mousePress(tree.HeaderWindow(), Qt::LeftButton, {}, tree.HeaderAt(from));
  QTest::mouseMove(tree.HeaderWindow(), tree.HeaderAt((from + to) / 2));
  QTest::mouseMove(tree.HeaderWindow(), tree.HeaderAt(to));
  QTest::mouseRelease(tree.HeaderWindow(), Qt::LeftButton, {}, tree.HeaderAt(to));
}

struct DispatcherCase {
  const char* Dispatcher;
  std::function<void(RecordingTree&)> Input;
};

const DispatcherCase kCases[] = {
    {"DoNodeClick", [](RecordingTree& t) { QTest::mouseClick(t.Rows(), Qt::LeftButton, {}, t.RowMiddle()); }},
    {"DoColumnClick", [](RecordingTree& t) { QTest::mouseClick(t.Rows(), Qt::LeftButton, {}, t.RowMiddle()); }},
    {"DoNodeDblClick", [](RecordingTree& t) { DoubleClick(t.Rows(), t.RowMiddle()); }},
    {"DoColumnDblClick", [](RecordingTree& t) { DoubleClick(t.Rows(), t.RowMiddle()); }},
    {"DoCanSplitterResizeNode",
     [](RecordingTree& t) { QTest::mousePress(t.Rows(), Qt::LeftButton, {}, t.RowSplitter()); }},
    {"DoNodeHeightTracking",
     [](RecordingTree& t) {
       QTest::mousePress(t.Rows(), Qt::LeftButton, {}, t.RowSplitter());
       QTest::mouseMove(t.Rows(), t.RowSplitter() + QPoint(0, 6));
       QTest::mouseMove(t.Rows(), t.RowSplitter() + QPoint(0, 12));
     }},
    {"DoNodeHeightDblClickResize",
     [](RecordingTree& t) { DoubleClick(t.Rows(), t.RowSplitter()); }},
    {"DoGetCursor", [](RecordingTree& t) { QTest::mouseMove(t.Rows(), t.RowMiddle()); }},
    {"DoMouseEnter",
     [](RecordingTree& t) {
       QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(t.mapToGlobal(QPoint(5, 5))));
       QCoreApplication::sendEvent(&t, &enter);
     }},
    {"DoMouseLeave",
     [](RecordingTree& t) {
       QEvent leave(QEvent::Leave);
       QCoreApplication::sendEvent(&t, &leave);
     }},
    {"DoCreateDragManager",
     [](RecordingTree& t) { t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() | toAcceptOLEDrop); }},
    {"DoGetImageText", [](RecordingTree& t) { t.GetImageText(t.GetFirst(), ikNormal, 0); }},
    {"PerformCheckChange",
     [](RecordingTree& t) {
       t.SetCheckType(t.GetFirst(), ctCheckBox);
       t.SetCheckState(t.GetFirst(), csCheckedNormal);
     }},
    {"DoHeaderMouseDown",
     [](RecordingTree& t) { QTest::mousePress(t.HeaderWindow(), Qt::LeftButton, {}, t.HeaderAt(150)); }},
    {"DoHeaderMouseMove", [](RecordingTree& t) { QTest::mouseMove(t.HeaderWindow(), t.HeaderAt(150)); }},
    {"DoHeaderMouseUp",
     [](RecordingTree& t) { QTest::mouseClick(t.HeaderWindow(), Qt::LeftButton, {}, t.HeaderAt(150)); }},
    {"DoHeaderClick",
     [](RecordingTree& t) { QTest::mouseClick(t.HeaderWindow(), Qt::LeftButton, {}, t.HeaderAt(150)); }},
    {"DoHeaderDblClick",
     [](RecordingTree& t) { DoubleClick(t.HeaderWindow(), t.HeaderAt(150)); }},
    {"DoHeaderDragging", [](RecordingTree& t) { DragColumn(t, 50, 280); }},
    {"DoHeaderDragged", [](RecordingTree& t) { DragColumn(t, 50, 280); }},
    {"DoHeaderDraggedOut", [](RecordingTree& t) { DragColumn(t, 130, 155); }},
    {"DoGetHeaderCursor", [](RecordingTree& t) { QTest::mouseMove(t.HeaderWindow(), t.HeaderAt(100)); }},
};

TEST(Dispatchers, EveryInputEventReachesItsOverride) {
  for (const DispatcherCase& c : kCases) {
    RecordingTree tree;
    c.Input(tree);
    EXPECT_TRUE(tree.Reached.count(c.Dispatcher)) << c.Dispatcher << " was not reached";
  }
}

// The dispatchers fire the owner's events when the derived tree leaves them alone.
TEST(Dispatchers, EventsStillReachTheOwner) {
  RecordingTree tree;
  std::vector<std::string> fired;
  tree.OnMouseEnter = [&](TBaseGridTree* sender) { fired.push_back(sender == &tree ? "enter" : "?"); };
  tree.OnMouseLeave = [&](TBaseGridTree* sender) { fired.push_back(sender == &tree ? "leave" : "?"); };
  tree.OnGetImageText = [&](TBaseGridTree*, PGridNode, TGTImageKind kind, TColumnIndex column, QString& text) {
    text = QString("image %1 of column %2").arg(int(kind)).arg(column);
  };
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(tree.mapToGlobal(QPoint(5, 5))));
  QCoreApplication::sendEvent(&tree, &enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&tree, &leave);
  EXPECT_EQ(fired, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(tree.GetImageText(tree.GetFirst(), ikState, 2), "image 2 of column 2");
  EXPECT_EQ(tree.GetImageText(nullptr, ikNormal, 0), "");
}

}  // namespace
}  // namespace veltrum::grid
