// The drag image over a drop target: the picture of what is dragged that follows the
// cursor, shown by an object the platform may offer a drop target.
//
// Where such an object exists, the target enters it on its window when a drag comes in,
// moves it with the cursor, hides it while it scrolls the window and shows it again,
// and leaves it or drops it at the end. On the Linux desktops the dragged picture is
// the source's own, drawn by the source and the display server, and no drop target can
// show, move or hide it; the drop target's factory (CreateDragImage) therefore gives
// none there, and a drop target that gets none shows nothing of its own either.
#pragma once

#include "dragdrop/DataObjectFwd.h"
#include "dragdrop/DropControl.h"

#include <cstdint>

namespace veltrum::dragdrop {

class IDropTargetHelper {
 public:
  virtual ~IDropTargetHelper() = default;
  // window: the target control's window, else the raw window; point in screen coordinates.
  virtual HRESULT DragEnter(TDropControl& window, IDataObject* dataObject, TPoint point, std::uint32_t effect) = 0;
  virtual HRESULT DragOver(TPoint point, std::uint32_t effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* dataObject, TPoint point, std::uint32_t effect) = 0;
  virtual HRESULT Show(bool show) = 0;
};

}  // namespace veltrum::dragdrop
