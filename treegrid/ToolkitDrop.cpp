// The receiving side of the toolkit's own drag: a drag of a control of this process that
// carries no data formats (a tree dragged with DragType dtToolkit). Such a drag is taken
// before the drag manager sees it, whether or not the tree takes drops with data
// (toAcceptOLEDrop); it goes through the same drag-over decisions as a drag with data
// (drop target node, drop mode, auto-scroll, effect), starting from copy or move, and its
// drop reaches OnDragDrop with the dragged control as the source, no data object and no
// formats. A handler that raises ends the drag over the tree, which refuses it; what it
// raised goes to the application's exception handler.
//
// Qt hands drags only to a widget that takes drops, so the viewport takes them all. One with
// data is the drag manager's; while the tree takes none, nothing here takes its enter, and
// Qt offers it to the widgets above the tree that take drops, as when the viewport took
// no drags at all.
#include "dragdrop/FeedbackFormats.h"
#include "platform/toolkit/ApplicationException.h"
#include "treegrid/BaseGridTree.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include <exception>
#include <utility>

namespace veltrum::grid {

namespace {

// A drag from this process (Qt names its source) whose data holds no format.
bool IsToolkitDrag(const QDropEvent& Drag) {
  return Drag.source() && (!Drag.mimeData() || Drag.mimeData()->formats().isEmpty());
}

// The toolkit's drag tells Shift and Ctrl alone, and no button.
TShiftState DragKeys(Qt::KeyboardModifiers Keys) { return {Keys & (Qt::ShiftModifier | Qt::ControlModifier), {}}; }

void Answer(QDropEvent& Drag, std::uint32_t Effect) {
  const Qt::DropAction action = (Effect & dragdrop::DROPEFFECT_COPY)   ? Qt::CopyAction
                                : (Effect & dragdrop::DROPEFFECT_MOVE) ? Qt::MoveAction
                                : (Effect & dragdrop::DROPEFFECT_LINK) ? Qt::LinkAction
                                                            : Qt::IgnoreAction;
  Drag.setDropAction(action);
  Drag.setAccepted(action != Qt::IgnoreAction);
}

}  // namespace

// Sits on the viewport in front of the drag manager's adapter.
class TToolkitDropFilter : public QObject {
 public:
  explicit TToolkitDropFilter(TBaseGridTree& Tree) : FTree(Tree) {}

 protected:
  bool eventFilter(QObject*, QEvent* Event) override { return FTree.HandleToolkitDrag(*Event); }

 private:
  TBaseGridTree& FTree;
};

void TBaseGridTree::TakeQtDrags() {
  // Installed after the drag manager's adapter, the toolkit's drags reach it first.
  if (!FToolkitDropFilter) FToolkitDropFilter = std::make_unique<TToolkitDropFilter>(*this);
  viewport()->installEventFilter(FToolkitDropFilter.get());
  viewport()->setAcceptDrops(true);
}

bool TBaseGridTree::HandleToolkitDrag(QEvent& Event) {
  const QEvent::Type type = Event.type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
    return false;
  const bool toolkitDrag =
      type == QEvent::DragEnter ? IsToolkitDrag(static_cast<QDropEvent&>(Event)) : FToolkitDragOver.Active;
  if (!toolkitDrag) return false;
  try {
    TakeToolkitDrag(Event);
  } catch (...) {
    if (type != QEvent::DragLeave) Answer(static_cast<QDropEvent&>(Event), dragdrop::DROPEFFECT_NONE);
    toolkit::HandleApplicationException(std::current_exception());
    EndToolkitDrag();
  }
  return true;
}

void TBaseGridTree::TakeToolkitDrag(QEvent& Event) {
  switch (Event.type()) {
    case QEvent::DragEnter: {
      auto& drag = static_cast<QDragEnterEvent&>(Event);
      // The owner's drag object of this tree's own drag stands for the tree.
      FToolkitDragOver = {true, (FStates & tsUserDragObject) && FUserDragObject ? FUserDragObject.data() : drag.source(),
                          0};
      DoStateChange(tsToolkitDragging);
      Answer(drag, ToolkitDragOver(dsDragEnter, drag.position().toPoint(), drag.modifiers()));
      break;
    }
    case QEvent::DragMove: {
      auto& drag = static_cast<QDragMoveEvent&>(Event);
      const QPoint P = drag.position().toPoint();
      DoAutoScroll(P.x(), P.y());
      Answer(drag, ToolkitDragOver(dsDragMove, P, drag.modifiers()));
      break;
    }
    case QEvent::DragLeave:
      DoStateChange(tsToolkitDragFinished, tsToolkitDragging);
      ToolkitDragOver(dsDragLeave, viewport()->mapFromGlobal(QCursor::pos()), QGuiApplication::keyboardModifiers());
      EndToolkitDrag();
      break;
    case QEvent::Drop:
      ToolkitDrop(static_cast<QDropEvent&>(Event));
      break;
    default:
      break;
  }
}

std::uint32_t TBaseGridTree::ToolkitDragOver(TDragState State, QPoint Pt, Qt::KeyboardModifiers Keys) {
  std::uint32_t effect = dragdrop::DROPEFFECT_COPY | dragdrop::DROPEFFECT_MOVE;
  OleDragOver(FToolkitDragOver.Source, DragKeys(Keys), State, Pt, effect);
  FLastToolkitDragTarget = FDropTargetNode;
  FToolkitDragOver.Effect = effect;
  return effect;
}

void TBaseGridTree::ToolkitDrop(QDropEvent& Drop) {
  if (FDropTargetNode) InvalidateNode(FDropTargetNode);
  FDropTargetNode = FLastToolkitDragTarget;
  std::uint32_t effect = FToolkitDragOver.Effect;
  DoDragDrop(FToolkitDragOver.Source, nullptr, {}, DragKeys(Drop.modifiers()), Drop.position().toPoint(), effect,
             FLastDropMode);
  // Qt sends no leave after a drop: the drag is over the tree no longer.
  EndToolkitDrag();
  Answer(Drop, effect);
}

void TBaseGridTree::EndToolkitDrag() noexcept {
  // The state goes first, so that nothing the owner's handlers raise meanwhile leaves
  // the drag half-ended.
  const PGridNode target = std::exchange(FDropTargetNode, nullptr);
  FToolkitDragOver = {};
  try {
    DoStateChange(tsToolkitDragFinished, tsToolkitDragging);
    if (target) InvalidateNode(target);
  } catch (...) {
    FStates = (FStates | tsToolkitDragFinished) & ~tsToolkitDragging;
    viewport()->update();
    toolkit::HandleApplicationException(std::current_exception());
  }
}

}  // namespace veltrum::grid
