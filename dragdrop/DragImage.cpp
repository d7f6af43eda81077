// The drop target's drag image: entered on the window under the drag, shown or hidden
// on request (its hiding while the window scrolls is in AutoScroll.cpp).
#include "dragdrop/DropTarget.h"

namespace veltrum::dragdrop {

void TCustomDropTarget::SetShowImage(bool value) {
  showImage_ = value;
  if (dropTargetHelper_) dropTargetHelper_->Show(value);
}

void TCustomDropTarget::EnterDragImage(const IDataObjectPtr& dataObject, TPoint point, std::uint32_t effect) {
  dropTargetHelper_.reset();
  TDropControl* window = ImageWindow();
  if (!showImage_ || !window || !CreateDragImage) return;
  dropTargetHelper_ = CreateDragImage();
  // One that cannot take the drag is dropped: the drag goes on without an image.
  if (dropTargetHelper_ && dropTargetHelper_->DragEnter(*window, dataObject.get(), point, effect) != S_OK)
    dropTargetHelper_.reset();
}

}  // namespace veltrum::dragdrop
