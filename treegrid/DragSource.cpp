// The tree as a drag source: starting a drag (at once or past the pointer threshold),
// the drag of the selected nodes with their data object and picture, what happens to
// moved nodes afterwards, and the clean-up after any drag.
#include "treegrid/BaseGridTree.h"
#include "treegrid/Accessibility.h"
#include "treegrid/DragImage.h"
#include "treegrid/TreeClipboardFormats.h"

#include "dragdrop/QtDropAdapter.h"
#include "dragdrop/QtSourceAdapter.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace veltrum::grid {

namespace {

constexpr std::uint32_t DropEffectCopy = 1;
constexpr std::uint32_t DropEffectMove = 2;
constexpr std::uint32_t DropEffectLink = 4;

}  // namespace

void TBaseGridTree::CreateTransferObjects() {
  InstallTreeAccessibility();
  FClipboardFormats = std::make_unique<TClipboardFormats>(this);
  // Node drags fade towards the edges of a fairly opaque picture.
  FDragImage = std::make_unique<TGTDragImage>(this);
  FDragImage->Fade = true;
  FDragImage->PreBlendBias = 0;
  FDragImage->Transparency = 200;
}

void TBaseGridTree::BeginDrag(bool Immediate, int Threshold) {
  if (DragType == dtToolkit) {
    if (FStates & (tsToolkitDragPending | tsToolkitDragging)) return;
    FDragThreshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
    DoStateChange(tsToolkitDragPending);
    StartToolkitDrag();
    if (Immediate) RunToolkitDrag();
    return;
  }
  if (FStates & (tsOLEDragPending | tsOLEDragging)) return;
  FDragThreshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
  if (Immediate)
    RunOleDrag(FLastClickPos);
  else
    DoStateChange(tsOLEDragPending);
}

void TBaseGridTree::RunOleDrag(QPoint P) {
  DoCancelEdit();
  if (FCurrentHotNode) {
    InvalidateNode(FCurrentHotNode);
    FCurrentHotNode = nullptr;
  }
  if (FFocusedNode && !FFocusedNode->Has(vsSelected)) {
    InternalAddToSelection(FFocusedNode, false);
    InvalidateNode(FFocusedNode);
  }
  viewport()->update();
  TakeDragSelection();
  DoStateChange(tsOLEDragging, tsOLEDragPending | tsClearPending);
  QObject* dragObject = nullptr;
  if (OnStartDrag) OnStartDrag(this, dragObject);
  if (dragObject) DoStateChange(tsUserDragObject);

  auto finish = [this] {
    const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
    if (OnEndDrag) OnEndDrag(this, nullptr, cursor);
    FinishDrag();
    FDragImage->EndDrag();
    if (FLastDragEffect == DropEffectMove && HasAuto(toAutoDeleteMovedNodes)) DeleteSelectedNodes();
    DoStateChange(0, tsOLEDragging);
    ForgetDragSelection();
  };
  try {
    const auto dataObject = GetDragDataObject();
    PrepareDragImage(P, dataObject);
    FLastDropMode = dmOnNode;
    FLastDragEffect = 0;
    std::uint32_t allowed = dragdrop::DropActionsToDropEffect(DragOperations);
    if (allowed == 0) allowed = DropEffectCopy | DropEffectMove | DropEffectLink;
    FLastDragEffect = StartOleDragLoop(allowed, dataObject);
    if (FDropTargetActive) OleDragLeave();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TBaseGridTree::TakeDragSelection() {
  FDragSelection = GetSortedSelection(true);
  FDraggedNodes = std::unordered_set<PGridNode>(FDragSelection.begin(), FDragSelection.end());
}

void TBaseGridTree::ForgetDragSelection() {
  FDragSelection.clear();
  FDraggedNodes.clear();
}

// A tree frees its nodes in reverse tree order, so the drag's nodes of a cleared tree
// leave from the end of the list, one step each.
void TBaseGridTree::ForgetDraggedNode(PGridNode Node) {
  if (FDraggedNodes.empty() || FDraggedNodes.erase(Node) == 0) return;
  if (FDragSelection.back() == Node)
    FDragSelection.pop_back();
  else
    std::erase(FDragSelection, Node);
}

std::uint32_t TBaseGridTree::StartOleDragLoop(std::uint32_t AllowedEffects,
                                              const std::shared_ptr<dragdrop::IDataObject>& DataObject) {
  auto* drag = new QDrag(this);  // owned by the tree until it ends
  drag->setMimeData(new dragdrop::TDataObjectMimeData(DataObject, {TreeGlobals().TreeReferenceFormat}));
  if (const QPixmap picture = FDragImage->SystemPixmap(); !picture.isNull()) {
    drag->setPixmap(picture);
    drag->setHotSpot(FDragImage->SystemHotSpot());
  }
  const Qt::DropAction action = drag->exec(dragdrop::DropEffectToDropActions(AllowedEffects));
  drag->deleteLater();
  return dragdrop::DropActionsToDropEffect(action);
}

// ---- The plain drag -----------------------------------------------------------------------
// A drag of the tree as a control: Qt's drag with no data formats at all, so only this
// process's widgets can take it, and they see the tree as the drag's source.

void TBaseGridTree::StartToolkitDrag() {
  QObject* dragObject = nullptr;
  if (OnStartDrag) OnStartDrag(this, dragObject);
  FUserDragObject = dragObject;
  if (dragObject) DoStateChange(tsUserDragObject);
}

void TBaseGridTree::RunToolkitDrag() {
  // The drag begins over the tree itself.
  DoStateChange(tsToolkitDragging, tsToolkitDragPending | tsEditPending | tsClearPending);
  auto* drag = new QDrag(this);  // owned by the tree until it ends
  drag->setMimeData(new QMimeData);
  QObject* target = nullptr;
  try {
    target = ExecToolkitDrag(*drag);
  } catch (...) {
    drag->deleteLater();
    EndToolkitDrag(nullptr);
    throw;
  }
  drag->deleteLater();
  EndToolkitDrag(target);
}

QObject* TBaseGridTree::ExecToolkitDrag(QDrag& Drag) {
  const Qt::DropActions actions = DragOperations ? DragOperations : Qt::CopyAction | Qt::MoveAction;
  Drag.exec(actions);
  return Drag.target();
}

void TBaseGridTree::EndToolkitDrag(QObject* Target) {
  if (OnEndDrag) OnEndDrag(this, Target, viewport()->mapFromGlobal(QCursor::pos()));
  FinishDrag();
}

void TBaseGridTree::FinishDrag() {
  if (!(FStates & (tsOLEDragging | tsToolkitDragging | tsToolkitDragPending | tsToolkitDragFinished))) return;
  DoStateChange(0, tsUserDragObject | tsToolkitDragging | tsToolkitDragPending | tsToolkitDragFinished);
  // The button that started the drag is up: the tree hears its release.
  const Qt::MouseButton button = (FStates & tsRightButtonDown)    ? Qt::RightButton
                                 : (FStates & tsMiddleButtonDown) ? Qt::MiddleButton
                                                                  : Qt::LeftButton;
  const QPointF global = QCursor::pos();
  const QPointF local = viewport()->mapFromGlobal(global);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport(), &release);
}

void TBaseGridTree::PrepareDragImage(QPoint HotSpot, const std::shared_ptr<dragdrop::IDataObject>& DataObject) {
  if (!CanShowDragImage()) return;
  const QPoint treePt(HotSpot.x() + FEffectiveOffsetX, HotSpot.y() - FOffsetY);
  QRect treeRect(QPoint(treePt.x() - DragWidth / 2, treePt.y() - DragHeight / 2),
                 QPoint(treePt.x() + DragWidth / 2 - 1, treePt.y() + DragHeight / 2 - 1));
  QRect window = treeRect;
  QPoint target(0, 0);
  if (treeRect.left() < 0) {
    target.setX(-treeRect.left());
    window.setLeft(0);
  }
  if (treeRect.top() < 0) {
    target.setY(-treeRect.top());
    window.setTop(0);
  }
  QImage picture(treeRect.size(), QImage::Format_ARGB32);
  picture.fill(ToColor(FColor));
  {
    QPainter painter(&picture);
    TGTInternalPaintOptions options = poDrawSelection | poSelectedOnly;
    if (DragImageKind == diMainColumnOnly) options |= poMainOnly;
    PaintTree(painter, window, target, options);
  }
  treeRect.translate(-FEffectiveOffsetX, FOffsetY);
  FDragImage->ColorKey = FColor;
  FDragImage->PrepareDrag(picture, viewport()->mapToGlobal(treeRect.topLeft()), viewport()->mapToGlobal(HotSpot),
                          DataObject != nullptr);
}

void TBaseGridTree::RepaintBehindDragImage(TBaseGridTree*, QRect R, bool, bool RedrawNow) {
  // The picture lives in a window of its own: the tree repaints below it as usual.
  R &= viewport()->rect();
  if (R.isEmpty()) return;
  if (RedrawNow)
    viewport()->repaint(R);
  else
    viewport()->update(R);
}

}  // namespace veltrum::grid
