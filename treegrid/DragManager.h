// TGTDragManager: the tree's drop target. The drag-and-drop library's drop target gets
// the toolkit's drag events through its adapter on the tree's viewport and hands the four
// calls on to the tree, which decides the effect, the node under the pointer and the
// drop mode itself. The toolkit draws drag images over any window, so the platform's
// drag-image helper counts as present.
#pragma once

#include "dragdrop/DropTarget.h"

#include <cstdint>

namespace veltrum::grid {

class TBaseGridTree;

class TGTDragManager : public dragdrop::TCustomDropTarget {
 public:
  explicit TGTDragManager(TBaseGridTree& Owner);
  ~TGTDragManager() override;

  // The tree of this process the current drag came from, or nil.
  TBaseGridTree* DragSource() const;
  bool IsDropTarget() const;
  bool DropTargetHelperSupported() const { return true; }
  // After a drag the tree started: the helper forgets its image (nothing to do here).
  void ForceDragLeave() {}
  // The effect of the last move, with the scroll flag when the tree scrolled.
  std::uint32_t LastTreeEffect() const { return FLastTreeEffect; }

  bool HasValidFormats(dragdrop::IDataObject&) override { return true; }

  // The drop-source answers while the tree itself is dragged from.
  static constexpr dragdrop::HRESULT DRAGDROP_S_DROP = 0x40100, DRAGDROP_S_CANCEL = 0x40101,
                                     DRAGDROP_S_USEDEFAULTCURSORS = 0x40102;
  static dragdrop::HRESULT GiveFeedback(std::uint32_t) { return DRAGDROP_S_USEDEFAULTCURSORS; }
  // Escape or both the left and the right button cancel; one of them held goes on; none drops.
  static dragdrop::HRESULT QueryContinueDrag(bool EscapePressed, std::uint32_t KeyState);

 protected:
  void DoEnter(dragdrop::TShiftState Shift, dragdrop::TPoint Point, std::uint32_t& Effect) override;
  void DoDragOver(dragdrop::TShiftState Shift, dragdrop::TPoint Point, std::uint32_t& Effect) override;
  void DoDrop(dragdrop::TShiftState Shift, dragdrop::TPoint Point, std::uint32_t& Effect) override;
  void DoLeave() override;
  // The tree reads the data object itself when it is dropped.
  bool GetDropData(dragdrop::IDataObject&) override { return true; }
  void ClearDropData() override {}
  // The allowed effects go to the tree unchanged; it chooses.
  std::uint32_t GetValidDropEffect(dragdrop::TShiftState, dragdrop::TPoint, std::uint32_t Effect) override {
    return Effect;
  }

 private:
  TBaseGridTree& FOwner;
  std::uint32_t FLastTreeEffect = 0;
};

}  // namespace veltrum::grid
