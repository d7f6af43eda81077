// The receiving side of the toolkit's own drag: a drag of a control of this process that
// carries no data formats (a tree dragged with DragType dtToolkit). Such a drag is taken
// before the drag manager sees it; it goes through the same drag-over decisions as a drag
// with data (drop target node, drop mode, auto-scroll, effect), starting from copy or
// move, and its drop reaches OnDragDrop with the dragged control as the source, no data
// object and no formats.
#include "dragdrop/FeedbackFormats.h"
#include "treegrid/BaseGridTree.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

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

void TBaseGridTree::InstallToolkitDropFilter() {
  // Installed after the drag manager's adapter, the toolkit's drags reach it first.
  if (!FToolkitDropFilter) FToolkitDropFilter = std::make_unique<TToolkitDropFilter>(*this);
  viewport()->installEventFilter(FToolkitDropFilter.get());
}

bool TBaseGridTree::HandleToolkitDrag(QEvent& Event) {
  switch (Event.type()) {
    case QEvent::DragEnter: {
      auto& drag = static_cast<QDragEnterEvent&>(Event);
      if (!IsToolkitDrag(drag)) return false;
      // The owner's drag object of this tree's own drag stands for the tree.
      FToolkitDragOver = {true, (FStates & tsUserDragObject) && FUserDragObject ? FUserDragObject.data() : drag.source(),
                          0};
      DoStateChange(tsToolkitDragging);
      Answer(drag, ToolkitDragOver(dsDragEnter, drag.position().toPoint(), drag.modifiers()));
      return true;
    }
    case QEvent::DragMove: {
      if (!FToolkitDragOver.Active) return false;
      auto& drag = static_cast<QDragMoveEvent&>(Event);
      const QPoint P = drag.position().toPoint();
      DoAutoScroll(P.x(), P.y());
      Answer(drag, ToolkitDragOver(dsDragMove, P, drag.modifiers()));
      return true;
    }
    case QEvent::DragLeave:
      if (!FToolkitDragOver.Active) return false;
      DoStateChange(tsToolkitDragFinished, tsToolkitDragging);
      ToolkitDragOver(dsDragLeave, viewport()->mapFromGlobal(QCursor::pos()), QGuiApplication::keyboardModifiers());
      EndToolkitDragOver();
      return true;
    case QEvent::Drop:
      if (!FToolkitDragOver.Active) return false;
      ToolkitDrop(static_cast<QDropEvent&>(Event));
      return true;
    default:
      return false;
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
  try {
    DoDragDrop(FToolkitDragOver.Source, nullptr, {}, DragKeys(Drop.modifiers()), Drop.position().toPoint(), effect,
               FLastDropMode);
  } catch (...) {
    EndToolkitDragOver();
    throw;
  }
  // Qt sends no leave after a drop: the drag is over the tree no longer.
  DoStateChange(tsToolkitDragFinished, tsToolkitDragging);
  EndToolkitDragOver();
  Answer(Drop, effect);
}

void TBaseGridTree::EndToolkitDragOver() {
  if (FDropTargetNode) InvalidateNode(FDropTargetNode);
  FDropTargetNode = nullptr;
  FToolkitDragOver = {};
}

}  // namespace veltrum::grid
