// The tree as a drop target, called by its drag manager: the drop effect from the keys, the
// node under the pointer and how the data would land there, auto-expand after a delay,
// auto-scroll near the edges, and the drop handed to OnDragDrop with the offered
// formats (a file drop arrives as the file-drop format, 15).
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridHeader.h"
#include "treegrid/detail/KeyModifiers.h"

#include "platform/toolkit/ApplicationException.h"

#include "dragdrop/QtDropAdapter.h"

#include <QCoreApplication>
#include <QDropEvent>

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace veltrum::grid {

namespace {

constexpr std::uint32_t DropEffectCopy = 1;
constexpr std::uint32_t DropEffectMove = 2;
constexpr std::uint32_t DropEffectLink = 4;
constexpr std::uint32_t DropEffectScroll = 0x80000000u;

struct TLiveTrees {
  std::mutex lock;
  std::unordered_set<const void*> trees;
};

TLiveTrees& LiveTrees() {
  static TLiveTrees live;
  return live;
}

}  // namespace

void RegisterLiveTree(TBaseGridTree* Tree) {
  std::lock_guard guard(LiveTrees().lock);
  LiveTrees().trees.insert(Tree);
}

void UnregisterLiveTree(TBaseGridTree* Tree) {
  std::lock_guard guard(LiveTrees().lock);
  LiveTrees().trees.erase(Tree);
}

bool IsLiveTree(const void* Tree) {
  std::lock_guard guard(LiveTrees().lock);
  return LiveTrees().trees.count(Tree) != 0;
}

std::span<const std::byte> TreeDataPayload(std::span<const std::byte> Block) {
  if (Block.size() < 4) return {};
  std::uint32_t count = 0;
  std::memcpy(&count, Block.data(), 4);
  if (count > Block.size() - 4) return {};
  return Block.subspan(4, count);
}

TBaseGridTree* TBaseGridTree::TreeOfDataObject(dragdrop::IDataObject* DataObject) {
  if (!DataObject) return nullptr;
  dragdrop::TFormatEtc format;
  format.cfFormat = TreeGlobals().TreeReferenceFormat;
  dragdrop::TStgMedium medium;
  if (DataObject->GetData(format, medium) != dragdrop::S_OK || medium.tymed != dragdrop::TYMED_HGLOBAL ||
      medium.hGlobal.size() < 16)
    return nullptr;
  std::uint32_t processId = 0;
  std::uint64_t tree = 0;
  std::memcpy(&processId, medium.hGlobal.data(), 4);
  std::memcpy(&tree, medium.hGlobal.data() + 8, 8);
  if (processId != static_cast<std::uint32_t>(QCoreApplication::applicationPid())) return nullptr;
  // A process id is easy to forge: the pointer is used only when it names a live tree.
  const void* candidate = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(tree));
  if (!IsLiveTree(candidate)) return nullptr;
  return static_cast<TBaseGridTree*>(const_cast<void*>(candidate));
}

std::uint32_t TBaseGridTree::ChooseDropEffect(TBaseGridTree* Source, TShiftState Shift, QPoint,
                                              std::uint32_t AllowedEffects) {
  std::uint32_t result = AllowedEffects;
  if (Source == this) {
    if (AllowedEffects & DropEffectMove) result = DropEffectMove;
  } else if (AllowedEffects & DropEffectCopy) {
    result = DropEffectCopy;
  }
  const bool ctrl = Shift.Keys & Qt::ControlModifier;
  const bool shift = Shift.Keys & Qt::ShiftModifier;
  const bool alt = Shift.Keys & Qt::AltModifier;
  std::uint32_t asked = 0;
  if (ctrl && shift) asked = DropEffectLink;
  else if (ctrl) asked = DropEffectCopy;
  else if (shift) asked = DropEffectMove;
  else if (alt) asked = DropEffectLink;
  if (asked && (AllowedEffects & asked)) result = asked;
  return result;
}

TDropMode TBaseGridTree::ChooseDropMode(QPoint P, THitInfo& HitInfo, const QRect& NodeRect) {
  const THitPositions hit = HitInfo.HitPositions;
  const bool imageHit = hit & (hiOnNormalIcon | hiOnStateIcon);
  const bool labelHit = hit & hiOnItemLabel;
  const bool itemHit = (hit & hiOnItem) && (HasMisc(toFullRowDrag) || HasSel(toFullRowSelect));
  if (HasMisc(toReportMode) && !itemHit &&
      !((imageHit || labelHit) && HitInfo.HitColumn == FHeader->MainColumn()))
    HitInfo.HitNode = nullptr;
  if (!HitInfo.HitNode) return dmNowhere;
  if (imageHit || labelHit || !Has(toShowDropmark)) return dmOnNode;
  const int middle = (NodeRect.top() + NodeRect.top() + NodeRect.height()) / 2;
  return P.y() < middle ? dmAbove : dmBelow;
}

bool TBaseGridTree::DoDragOver(QObject* Source, TShiftState Shift, TDragState State, QPoint Pt, TDropMode Mode,
                               std::uint32_t& Effect) {
  bool accept = false;
  if (OnDragOver) OnDragOver(this, Source, Shift, State, Pt, Mode, Effect, accept);
  return accept;
}

void TBaseGridTree::DoDragDrop(QObject* Source, const std::shared_ptr<dragdrop::IDataObject>& DataObject,
                               const TFormatArray& Formats, TShiftState Shift, QPoint Pt, std::uint32_t& Effect,
                               TDropMode Mode) {
  if (OnDragDrop) OnDragDrop(this, Source, DataObject, Formats, Shift, Pt, Effect, Mode);
}

TShiftState TBaseGridTree::DragShiftState(TShiftState KeyState) const {
  TShiftState shift{ShiftAltCtrl(KeyState.Keys),
                    KeyState.Buttons & (Qt::LeftButton | Qt::MiddleButton | Qt::RightButton)};
  if (FStates & tsLeftButtonDown) shift.Buttons |= Qt::LeftButton;
  if (FStates & tsMiddleButtonDown) shift.Buttons |= Qt::MiddleButton;
  if (FStates & tsRightButtonDown) shift.Buttons |= Qt::RightButton;
  return shift;
}

TShiftState TBaseGridTree::DropShiftState(TShiftState KeyState) const {
  const Qt::MouseButton button = (FStates & tsRightButtonDown)    ? Qt::RightButton
                                 : (FStates & tsMiddleButtonDown) ? Qt::MiddleButton
                                                                  : Qt::LeftButton;
  return {ShiftAltCtrl(KeyState.Keys), button};
}

bool TBaseGridTree::OleDragEnter(TShiftState KeyState, QPoint Pt, std::uint32_t& Effect) {
  FDragScrollStart = 0;
  FDropTargetActive = true;
  const TShiftState shift = DragShiftState(KeyState);
  Effect = ChooseDropEffect(FDragSource, shift, Pt, Effect);
  bool accepted = false;
  try {
    accepted = DoDragOver(FDragSource, shift, dsDragEnter, Pt, FLastDropMode, Effect);
  } catch (...) {
    // The platform refuses the drag and sends no leave: the tree is no drop target.
    ForgetDrag();
    throw;
  }
  if (!accepted) {
    Effect = 0;
    return true;
  }
  THitInfo hitInfo;
  GetHitTestInfoAt(Pt.x(), Pt.y(), true, hitInfo);
  if (hitInfo.HitNode) {
    FDropTargetNode = hitInfo.HitNode;
    // The moves arm the expand timer only on a change of node: resting on the node
    // the drag entered on must expand it too.
    if (HasAuto(toAutoDropExpand) && FDropTargetNode->Has(vsHasChildren))
      StartTimer(ExpandTimer, static_cast<int>(AutoExpandDelay));
    const QRect R = GetDisplayRect(hitInfo.HitNode, FHeader->MainColumn(), false);
    if ((hitInfo.HitPositions & hiOnItemLabel) ||
        ((hitInfo.HitPositions & hiOnItem) && (HasMisc(toFullRowDrag) || HasSel(toFullRowSelect))))
      FLastDropMode = dmOnNode;
    else
      FLastDropMode = Pt.y() < (R.top() + R.top() + R.height()) / 2 ? dmAbove : dmBelow;
  } else {
    FLastDropMode = dmNowhere;
  }
  return true;
}

bool TBaseGridTree::OleDragOver(QObject* Source, TShiftState KeyState, TDragState State, QPoint Pt,
                                std::uint32_t& Effect) {
  FScrollDirections = DetermineScrollDirections(Pt.x(), Pt.y());
  int deltaX = 0, deltaY = 0;
  const int stepY = std::min<int>(FScrollBarOptions->VerticalIncrement(), ClientHeight());
  if (FScrollDirections & sdUp) {
    deltaY = stepY;
    if (FOffsetY == 0) FScrollDirections &= ~sdUp;
  }
  if (FScrollDirections & sdDown) {
    deltaY = -stepY;
    if (ClientHeight() - FOffsetY == static_cast<int>(FRangeY)) FScrollDirections &= ~sdDown;
  }
  if (FScrollDirections & sdLeft) {
    deltaX = FScrollBarOptions->HorizontalIncrement();
    if (FEffectiveOffsetX == 0) FScrollDirections &= ~sdLeft;
  }
  if (FScrollDirections & sdRight) {
    deltaX = -FScrollBarOptions->HorizontalIncrement();
    if (ClientWidth() + FEffectiveOffsetX == static_cast<int>(FRangeX)) FScrollDirections &= ~sdRight;
  }
  const QPoint before(FOffsetX, FOffsetY);
  if (deltaX != 0 || deltaY != 0) SetOffsetXY(QPoint(FOffsetX + deltaX, FOffsetY + deltaY));
  const bool scrolled = before != QPoint(FOffsetX, FOffsetY);
  THitInfo hitInfo;
  GetHitTestInfoAt(Pt.x(), Pt.y(), true, hitInfo);
  const QRect R = hitInfo.HitNode ? GetDisplayRect(hitInfo.HitNode, NoColumn, false) : QRect();
  const TShiftState shift = DragShiftState(KeyState);
  const TDropMode newMode = ChooseDropMode(Pt, hitInfo, R);
  if (hitInfo.HitNode != FDropTargetNode || newMode != FLastDropMode) {
    FLastDropMode = newMode;
    if (hitInfo.HitNode == FDropTargetNode) {
      viewport()->update(R);
    } else {
      StopTimer(ExpandTimer);
      PGridNode old = FDropTargetNode;
      FDropTargetNode = hitInfo.HitNode;
      if (FFocusedColumn < 0) FFocusedColumn = FHeader->MainColumn();
      if (old) InvalidateNode(old);
      viewport()->update(R);
      if (HasAuto(toAutoDropExpand) && FDropTargetNode && FDropTargetNode->Has(vsHasChildren))
        StartTimer(ExpandTimer, static_cast<int>(AutoExpandDelay));
    }
  }
  Effect = ChooseDropEffect(dynamic_cast<TBaseGridTree*>(Source), shift, Pt, Effect);
  if (!DoDragOver(Source, shift, State, Pt, FLastDropMode, Effect)) Effect = 0;
  if (scrolled) Effect |= DropEffectScroll;
  return true;
}

void TBaseGridTree::OleDragLeave() {
  StopTimer(ExpandTimer);
  if (FDropTargetNode) {
    InvalidateNode(FDropTargetNode);
    FDropTargetNode = nullptr;
  }
  std::uint32_t effect = 0;
  try {
    DoDragOver(nullptr, {}, dsDragLeave, QPoint(0, 0), FLastDropMode, effect);
  } catch (...) {
    ForgetDrag();
    throw;
  }
  ForgetDrag();
}

bool TBaseGridTree::OleDrop(const std::shared_ptr<dragdrop::IDataObject>& DataObject, TShiftState KeyState,
                            QPoint Pt, std::uint32_t& Effect) {
  StopTimer(ExpandTimer);
  StopTimer(ScrollTimer);
  DoStateChange(0, tsScrollPending | tsScrolling);
  bool dropped = false;
  try {
    // The last position decides the drop target, the mode and the effect.
    if (OleDragOver(FDragSource, KeyState, dsDragMove, Pt, Effect) && (Effect & ~DropEffectScroll) != 0)
      dropped = DeliverDrop(DataObject, DropShiftState(KeyState), Pt, Effect);
  } catch (...) {
    ForgetDrag();
    throw;
  }
  ForgetDrag();
  return dropped;
}

bool TBaseGridTree::DeliverDrop(const std::shared_ptr<dragdrop::IDataObject>& DataObject, TShiftState Shift, QPoint Pt,
                                std::uint32_t& Effect) {
  try {
    std::vector<dragdrop::TFormatEtc> offered;
    if (!DataObject || DataObject->EnumFormatEtc(dragdrop::TDataDirectionFlag::Get, offered) != dragdrop::S_OK)
      return false;
    TFormatArray formats;
    for (const auto& format : offered) formats.push_back(format.cfFormat);
    DoDragDrop(FDragSource, DataObject, formats, Shift, Pt, Effect, FLastDropMode);
    return true;
  } catch (...) {
    // What the owner's drop raised is the application's to show; the drop failed.
    toolkit::HandleApplicationException(std::current_exception());
    return false;
  }
}

void TBaseGridTree::ForgetDrag() {
  if (FDropTargetNode) {
    InvalidateNode(FDropTargetNode);
    FDropTargetNode = nullptr;
  }
  FDropTargetActive = false;
  FDragSource = nullptr;
  FDragDataObject.reset();
}

}  // namespace veltrum::grid
