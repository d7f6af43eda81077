// The drag manager's calls, forwarded to the tree's drop-target halves.
#include "treegrid/DragManager.h"

#include "dragdrop/QtDropAdapter.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

namespace {

constexpr std::uint32_t DropEffectScroll = 0x80000000u;

// The keys and buttons the platform reports with a drag.
TShiftState PlatformKeyState(dragdrop::TShiftState Shift) {
  TShiftState result;
  if (Shift & dragdrop::ssShift) result.Keys |= Qt::ShiftModifier;
  if (Shift & dragdrop::ssCtrl) result.Keys |= Qt::ControlModifier;
  if (Shift & dragdrop::ssAlt) result.Keys |= Qt::AltModifier;
  if (Shift & dragdrop::ssLeft) result.Buttons |= Qt::LeftButton;
  if (Shift & dragdrop::ssMiddle) result.Buttons |= Qt::MiddleButton;
  if (Shift & dragdrop::ssRight) result.Buttons |= Qt::RightButton;
  return result;
}

QPoint ToQPoint(dragdrop::TPoint P) { return {P.x, P.y}; }

}  // namespace

TGTDragManager::TGTDragManager(TBaseGridTree& Owner) : FOwner(Owner) {
  // The tree scrolls itself while the pointer rests near an edge.
  SetAutoScroll(false);
}

TGTDragManager::~TGTDragManager() = default;

TBaseGridTree* TGTDragManager::DragSource() const { return FOwner.FDragSource; }

bool TGTDragManager::IsDropTarget() const { return FOwner.FDropTargetActive; }

void TGTDragManager::DoEnter(dragdrop::TShiftState Shift, dragdrop::TPoint Point, std::uint32_t& Effect) {
  FOwner.FDragDataObject = DataObject();
  FOwner.FDragSource = TBaseGridTree::TreeOfDataObject(DataObject().get());
  const std::uint32_t allowed = Effect;
  FOwner.OleDragEnter(PlatformKeyState(Shift), ToQPoint(Point), Effect);
  // The toolkit sends no moves to a window that turned the enter away, and every move
  // decides anew: the enter answers with what is allowed.
  FLastTreeEffect = Effect;
  Effect = allowed;
}

void TGTDragManager::DoDragOver(dragdrop::TShiftState Shift, dragdrop::TPoint Point, std::uint32_t& Effect) {
  FOwner.OleDragOver(FOwner.FDragSource, PlatformKeyState(Shift), dsDragMove, ToQPoint(Point), Effect);
  FLastTreeEffect = Effect;
  Effect &= ~DropEffectScroll;
}

void TGTDragManager::DoDrop(dragdrop::TShiftState Shift, dragdrop::TPoint Point, std::uint32_t& Effect) {
  const bool dropped = FOwner.OleDrop(DataObject(), PlatformKeyState(Shift), ToQPoint(Point), Effect);
  FLastTreeEffect = Effect;
  Effect = dropped ? Effect & ~DropEffectScroll : 0;
}

void TGTDragManager::DoLeave() { FOwner.OleDragLeave(); }

dragdrop::HRESULT TGTDragManager::QueryContinueDrag(bool EscapePressed, std::uint32_t KeyState) {
  const bool left = KeyState & dragdrop::MK_LBUTTON;
  const bool right = KeyState & dragdrop::MK_RBUTTON;
  if (EscapePressed || (left && right)) return DRAGDROP_S_CANCEL;
  return left || right ? dragdrop::S_OK : DRAGDROP_S_DROP;
}

// ---- The tree's side -------------------------------------------------------------------

TGTDragManager& TBaseGridTree::DragManager() {
  if (!FDragManager) FDragManager = DoCreateDragManager();
  if (!FDragManager) FDragManager = std::make_shared<TGTDragManager>(*this);
  return *FDragManager;
}

void TBaseGridTree::RegisterDropTarget(bool Register) {
  // The tree says it takes drops; its viewport, where drags arrive, is the registered window.
  setAcceptDrops(Register);
  if (!FWindowCreated) return;  // the window's creation registers it
  if (!Register) {
    if (FDragManager && FDropControl)
      FDragManager->Unregister(static_cast<dragdrop::TQtDropControl*>(FDropControl.get()));
  } else {
    if (!FDropControl) FDropControl = std::make_unique<dragdrop::TQtDropControl>(viewport(), DragManager());
    DragManager().Register(static_cast<dragdrop::TQtDropControl*>(FDropControl.get()));
  }
  // The toolkit's own drag does not depend on the registration.
  TakeQtDrags();
}

}  // namespace veltrum::grid
