// tree_screen_probe SCENARIO
// Runs one scenario of a program-like tree on the X server DISPLAY names (Qt's xcb
// platform), where Qt's drag really runs and the screen can be read back, and writes
// one fact a line, "name value".
//
// Animations: expand, collapse (a node's children slide in and out) and column
// (Ctrl+num-plus fits every column's width). The window is read from the server between
// every two steps:
//   steps       how many pauses between steps the animation made
//   distinct    how many of the frames read at those pauses differ from the frame before
//   final       1 when, once the event loop ran, the screen equals a fresh render
//   strip       (collapse) 1 when the first step's uncovered strip shows the columns' colours
//   widths      (column) 1 when the call returned with every column at its fitted width
// Drag: toolkit-drop (another tree dragged with the toolkit's own drag, which carries no
// data, moves over the tree and is dropped on its third row; Qt delivers each event to the
// window and finds the widget that takes it), and toolkit-drop-without-ole (the same over
// a tree that takes no drops with data, toAcceptOLEDrop off):
//   over-source  1 when every drag-over notice named the dragged tree as the source
//   over-effect  the effect the first notice offered
//   drop-source  1 when the drop named the dragged tree
//   drop-data    1 when the drop came with a data object
//   drop-formats how many formats the drop offered
//   drop-effect  the drop's effect
//   drop-target  1 when the drop target node was the node under the last move
//   after        1 when the tree was done with the drag afterwards
// toolkit-drop-raising: the same drag, in turn with the tree's drag-over handler raising at
// the enter, the move and the leave, and its drop handler at the drop; for each STEP:
//   STEP-after    1 when the tree was done with the drag afterwards
//   STEP-handed   how many exceptions reached the application from its event loop
//   STEP-escaped  how many came out of the delivery of a drag event instead
//   STEP-screen   1 when the screen then shows the tree as before the drag (no drop target)
//   again         1 when a drag afterwards, with no handler raising, was dropped
// Exit code 0 when the scenario ran, 1 when the window never came on screen.
#include "tests/treegrid/view/ProgramTrees.h"

#include "platform/toolkit/Color.h"
#include "tests/support/ShotFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QThread>
#include <QWindow>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// An application that handles what its event handlers raise, as the program's does, and
// counts where each came from.
class ProbeApplication : public QApplication {
 public:
  using QApplication::QApplication;
  int Handed = 0;   // from a queued call: handed to the application's handler
  int Escaped = 0;  // from the delivery of any other event
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
      ++(event->type() == QEvent::MetaCall ? Handed : Escaped);
      return false;
    }
  }
};

ProbeApplication& Probe() { return *static_cast<ProbeApplication*>(QCoreApplication::instance()); }

using veltrum::grid::PGridNode;
using veltrum::grid::TColumnIndex;
using veltrum::grid::testing::ProgramLayout;
using veltrum::grid::testing::ProgramTree;

// The window's pixels as the X server holds them (Qt's own connection, so every request
// Qt sent before is done when the answer comes).
QImage ScreenImage(const QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window.winId()),
                                        0, 0, static_cast<std::uint16_t>(window.width()),
                                        static_cast<std::uint16_t>(window.height()), ~0u),
                          nullptr),
      &std::free);
  if (!reply || reply->depth != 24) return {};
  return QImage(xcb_get_image_data(reply.get()), window.width(), window.height(), QImage::Format_RGB32).copy();
}

QImage Rendered(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Waits (with a deadline) until the screen shows the window as `expected` gives it.
bool ScreenShows(QWidget& window, const std::function<QImage()>& expected) {
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents();
    if (ScreenImage(window) == expected()) return true;
    QThread::msleep(20);
  }
  return false;
}

// Waits (with a deadline) until the screen shows what the window renders.
bool ScreenShowsTheWindow(QWidget& window) {
  return ScreenShows(window, [&window] { return Rendered(window); });
}

// Reads the screen at every pause instead of waiting: the frames are what the test
// looks at, and no step is cut short by the clock.
class FrameTree : public ProgramTree {
 public:
  FrameTree() : ProgramTree(ProgramLayout::FolderTree) {}
  std::vector<QImage> Frames;

 protected:
  void PauseAnimation(std::chrono::steady_clock::time_point) override { Frames.push_back(ScreenImage(*window())); }
};

int Distinct(const std::vector<QImage>& frames, const QImage& before) {
  int count = 0;
  const QImage* previous = &before;
  for (const QImage& frame : frames) {
    count += frame != *previous;
    previous = &frame;
  }
  return count;
}

PGridNode SecondRow(FrameTree& tree) { return tree.GetNextVisible(tree.GetFirst()); }

// Whether every pixel of rows Top..Bottom between the column's bounds has Colour.
bool ColumnRowsAre(FrameTree& tree, const QImage& frame, TColumnIndex column, int top, int bottom,
                   const QColor& colour) {
  const QPoint origin = tree.viewport()->mapTo(tree.window(), QPoint());
  int left = 0, right = 0;
  tree.Header().Columns().GetColumnBounds(column, left, right);
  for (int y = top; y <= bottom; ++y)
    for (int x = std::max(left, 0); x < std::min(right, tree.ClientWidth()); ++x)
      if (QColor(frame.pixel(origin.x() + x, origin.y() + y)) != colour) return false;
  return true;
}

// The first frame of a collapse: the strip of two rows the first step uncovered at the
// bottom is erased column by column, the red column in red and the others in the
// background colour: no text, tree line or grid line is left in it.
bool StripShowsColumnColours(FrameTree& tree, const QImage& frame) {
  const QPalette palette = tree.palette();
  const QColor background = veltrum::toolkit::ToQColor(tree.Colors().BackGroundColor(), &palette);
  const int bottom = tree.ClientHeight() - 1;
  return ColumnRowsAre(tree, frame, 0, bottom - 1, bottom, background) &&
         ColumnRowsAre(tree, frame, 1, bottom - 1, bottom, QColor(Qt::red));
}

void Say(const char* name, int value) { std::printf("%s %d\n", name, value); }

// Keeps the first, the middle and the last frame for a person to look at; a frame that
// cannot be kept is said on standard error.
void SaveFrames(const std::vector<QImage>& frames, const std::string& scenario) {
  if (frames.empty()) return;
  for (const std::size_t index : {std::size_t{0}, frames.size() / 2, frames.size() - 1}) {
    const std::string name = scenario + "-step-" + std::to_string(index) + ".png";
    const auto shot = veltrum::testing::SaveShotFile(frames[index], QString::fromStdString(name));
    if (!shot.Failed.isEmpty()) std::fprintf(stderr, "cannot save %s into %s\n", name.c_str(), qPrintable(shot.Failed));
  }
}

// A tree dragged with the toolkit's own drag: while Qt's drag runs, the events of a drag
// over another tree arrive, then the drag is cancelled.
class PlainDraggedTree : public ProgramTree {
 public:
  PlainDraggedTree() : ProgramTree(ProgramLayout::FileList) { DragType = dtToolkit; }
  std::function<void()> WhileDragging;

 protected:
  QObject* ExecToolkitDrag(QDrag& Drag) override {
    QTimer::singleShot(0, [this] {
      WhileDragging();
      QDrag::cancel();
    });
    Drag.exec(Qt::CopyAction | Qt::MoveAction);
    return nullptr;
  }
};

PGridNode Row(ProgramTree& tree, int row) {
  PGridNode node = tree.GetFirstVisible();
  while (row-- > 0) node = tree.GetNextVisible(node);
  return node;
}

// A point of the row in the blank right of its text, inside the rows' window.
QPoint RowPoint(ProgramTree& tree, int row) {
  const QRect r = tree.GetDisplayRect(Row(tree, row), veltrum::grid::NoColumn, false);
  return QPoint(std::min(r.right(), tree.ClientWidth()) - 10, r.center().y());
}

// Delivers a drag event at a point of the tree's rows as the platform does: to the window,
// which finds the widget that takes it.
template <typename Event>
void SendDrag(ProgramTree& tree, QPoint row, const QMimeData& data) {
  const QPoint at = tree.viewport()->mapTo(tree.window(), row);
  Event event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(tree.window()->windowHandle(), &event);
}

void SendLeave(ProgramTree& tree) {
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(tree.window()->windowHandle(), &leave);
}

int RunToolkitDrop(bool takesDropsWithData) {
  using namespace veltrum::grid;
  ProgramTree target(ProgramLayout::FolderTree);
  if (!takesDropsWithData)
    target.TreeOptions().SetMiscOptions(target.TreeOptions().MiscOptions() & ~toAcceptOLEDrop);
  target.AddRows(5);
  target.resize(500, 300);
  target.show();
  if (!ScreenShowsTheWindow(target)) return 1;
  PlainDraggedTree source;
  source.AddRows(2);
  std::vector<QObject*> sources;
  std::vector<std::uint32_t> effects;
  target.OnDragOver = [&](TBaseGridTree*, QObject* from, TShiftState, TDragState state, QPoint, TDropMode,
                          std::uint32_t& effect, bool& accept) {
    if (state != dsDragLeave) {
      sources.push_back(from);
      effects.push_back(effect);
    }
    accept = true;
  };
  QObject* dropSource = nullptr;
  bool dropData = true;
  int dropFormats = -1;
  std::uint32_t dropEffect = 0;
  PGridNode dropTarget = nullptr;
  target.OnDragDrop = [&](TBaseGridTree*, QObject* from, const std::shared_ptr<veltrum::dragdrop::IDataObject>& data,
                          const TFormatArray& formats, TShiftState, QPoint, std::uint32_t& effect, TDropMode) {
    dropSource = from;
    dropData = data != nullptr;
    dropFormats = static_cast<int>(formats.size());
    dropEffect = effect;
    dropTarget = target.DropTargetNode();
  };
  QMimeData nothing;
  source.WhileDragging = [&] {
    SendDrag<QDragEnterEvent>(target, RowPoint(target, 0), nothing);
    SendDrag<QDragMoveEvent>(target, RowPoint(target, 2), nothing);
    SendDrag<QDropEvent>(target, RowPoint(target, 2), nothing);
  };
  source.BeginDrag(true);
  Say("over-source", !sources.empty() && std::all_of(sources.begin(), sources.end(), [&](QObject* from) {
                       return from == &source;
                     }));
  Say("over-effect", effects.empty() ? -1 : static_cast<int>(effects.front()));
  Say("drop-source", dropSource == &source);
  Say("drop-data", dropData);
  Say("drop-formats", dropFormats);
  Say("drop-effect", static_cast<int>(dropEffect));
  Say("drop-target", dropTarget != nullptr && dropTarget == Row(target, 2));
  Say("after", target.DropTargetNode() == nullptr && !(target.TreeStates() & tsToolkitDragging));
  return 0;
}

// Each step's handler raising in turn; the drop target of the step before is on screen
// when the step comes.
int RunToolkitDropRaising() {
  using namespace veltrum::grid;
  ProgramTree target(ProgramLayout::FolderTree);
  target.AddRows(5);
  target.resize(500, 300);
  target.show();
  if (!ScreenShowsTheWindow(target)) return 1;
  const QImage untouched = ScreenImage(target);
  PlainDraggedTree source;
  source.AddRows(2);
  std::string raising;
  bool dropped = false;
  target.OnDragOver = [&](TBaseGridTree*, QObject*, TShiftState, TDragState state, QPoint, TDropMode, std::uint32_t&,
                          bool& accept) {
    const char* step = state == dsDragEnter ? "enter" : state == dsDragMove ? "move" : "leave";
    if (raising == step) throw std::runtime_error(raising + " failed");
    accept = true;
  };
  target.OnDragDrop = [&](auto&&...) {
    if (raising == "drop") throw std::runtime_error("drop failed");
    dropped = true;
  };
  QMimeData nothing;
  for (const char* step : {"enter", "move", "leave", "drop"}) {
    raising = step;
    source.WhileDragging = [&] {
      SendDrag<QDragEnterEvent>(target, RowPoint(target, 0), nothing);
      ScreenShowsTheWindow(target);
      SendDrag<QDragMoveEvent>(target, RowPoint(target, 2), nothing);
      ScreenShowsTheWindow(target);
      if (raising == "leave") SendLeave(target);
      else SendDrag<QDropEvent>(target, RowPoint(target, 2), nothing);
    };
    Probe().Handed = Probe().Escaped = 0;
    source.BeginDrag(true);
    const std::string name(step);
    Say((name + "-after").c_str(), target.DropTargetNode() == nullptr && !(target.TreeStates() & tsToolkitDragging));
    Say((name + "-screen").c_str(), ScreenShows(target, [&] { return untouched; }));
    Say((name + "-handed").c_str(), Probe().Handed);
    Say((name + "-escaped").c_str(), Probe().Escaped);
  }
  raising.clear();
  source.WhileDragging = [&] {
    SendDrag<QDragEnterEvent>(target, RowPoint(target, 0), nothing);
    SendDrag<QDragMoveEvent>(target, RowPoint(target, 2), nothing);
    SendDrag<QDropEvent>(target, RowPoint(target, 2), nothing);
  };
  source.BeginDrag(true);
  Say("again", dropped);
  return 0;
}

int Run(const std::string& scenario) {
  if (scenario == "toolkit-drop") return RunToolkitDrop(true);
  if (scenario == "toolkit-drop-without-ole") return RunToolkitDrop(false);
  if (scenario == "toolkit-drop-raising") return RunToolkitDropRaising();
  FrameTree tree;
  tree.AddRows(30, 8);
  tree.Header().Columns().Items(1).SetColor(0x0000FF);  // red, as 0x00BBGGRR
  tree.resize(500, 300);
  tree.show();
  if (!ScreenShowsTheWindow(tree)) {
    std::fprintf(stderr, "the tree never came on screen\n");
    return 1;
  }
  // A long duration: no step is dropped because reading the screen takes time.
  tree.SetAnimationDuration(100000);
  const QImage before = ScreenImage(tree);
  if (scenario == "expand") {
    tree.ToggleNode(SecondRow(tree));
  } else if (scenario == "collapse") {
    tree.SetAnimationDuration(0);
    tree.ToggleNode(SecondRow(tree));
    tree.SetAnimationDuration(100000);
    if (!ScreenShowsTheWindow(tree)) return 1;
    const QImage expanded = ScreenImage(tree);
    tree.ToggleNode(SecondRow(tree));
    Say("strip", !tree.Frames.empty() && StripShowsColumnColours(tree, tree.Frames.front()));
    SaveFrames(tree.Frames, scenario);
    Say("steps", static_cast<int>(tree.Frames.size()));
    Say("distinct", Distinct(tree.Frames, expanded));
    Say("final", ScreenShowsTheWindow(tree));
    return 0;
  } else if (scenario == "column") {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("+"));
    QCoreApplication::sendEvent(&tree, &key);
    bool fitted = true;
    auto& columns = tree.Header().Columns();
    for (TColumnIndex column = 0; column < columns.Count(); ++column)
      fitted = fitted && columns.Items(column).Width() == std::clamp(tree.GetMaxColumnWidth(column),
                                                                     columns.Items(column).MinWidth(),
                                                                     columns.Items(column).MaxWidth());
    Say("widths", fitted);
  } else {
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    return 2;
  }
  SaveFrames(tree.Frames, scenario);
  Say("steps", static_cast<int>(tree.Frames.size()));
  Say("distinct", Distinct(tree.Frames, before));
  Say("final", ScreenShowsTheWindow(tree));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tree_screen_probe expand|collapse|column|toolkit-drop|toolkit-drop-without-ole|"
                         "toolkit-drop-raising\n");
    return 2;
  }
  ProbeApplication app(argc, argv);
  return Run(argv[1]);
}
