// The drop target's registration: the controls it is registered on, the raw window,
// and finding the registered control under a point.
#include "dragdrop/DropTarget.h"

#include "dragdrop/DragDropError.h"

#include <algorithm>
#include <string>

#include "platform/DebugLog.h"

namespace veltrum::dragdrop {

void TCustomDropTarget::Register(TDropControl* target) {
  if (target && std::find(targets_.begin(), targets_.end(), target) != targets_.end()) return;
  if (!multiTarget_) Unregister(nullptr);
  if (!target) return;
  auto place = targets_.end();
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if (target->IsChildOf(*it)) {
      place = it.base();  // right after the containing entry
      break;
    }
  targets_.insert(place, target);
  RegisterTarget(target);
}

void TCustomDropTarget::RegisterTarget(TDropControl* target) { target->SetAcceptDrops(true); }

void TCustomDropTarget::Unregister(TDropControl* target) {
  if (!target) {
    while (!targets_.empty()) Unregister(targets_.back());
    return;
  }
  auto it = std::find(targets_.begin(), targets_.end(), target);
  if (it == targets_.end()) return;
  if (target_ == target) target_ = nullptr;
  if (deliveredTo_ == target) deliveredTo_ = nullptr;
  targets_.erase(it);
  target->SetAcceptDrops(false);
}

void TCustomDropTarget::SetTarget(TDropControl* value) {
  if (!multiTarget_) Unregister(nullptr);
  Register(value);
}

void TCustomDropTarget::SetWinTarget(TDropControl* window) {
  if (window == winTarget_) return;
  autoRegister_ = false;
  winTarget_ = window;
  if (!window) return;
  if (std::find(rawWindows_.begin(), rawWindows_.end(), window) == rawWindows_.end()) rawWindows_.push_back(window);
  HRESULT result = window->RegisterDragDrop();
  if (result == DRAGDROP_E_ALREADYREGISTERED) {
    window->RevokeDragDrop();
    result = window->RegisterDragDrop();
    if (result != S_OK)
      throw EDragDropError("The window could not be registered for drops (error " + std::to_string(result) + ")");
  } else if (result != S_OK) {
    platform::DebugLog("Drop target: a window could not be registered for drops (error " + std::to_string(result) +
                       "); it was left as it is");
  }
}

void TCustomDropTarget::ControlGone(TDropControl* control) {
  Unregister(control);
  std::erase(rawWindows_, control);
  if (winTarget_ == control) winTarget_ = nullptr;
  if (deliveredTo_ == control) deliveredTo_ = nullptr;
}

TDropControl* TCustomDropTarget::FindTarget(TPoint point) const {
  for (TDropControl* control = deliveredTo_; control; control = control->ParentControl())
    if (std::find(targets_.begin(), targets_.end(), control) != targets_.end()) return control;
  // Children stand after their parents in the list, so the innermost comes first here.
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if ((*it)->ClientRect().Contains((*it)->ScreenToClient(point))) return *it;
  return nullptr;
}

TDropControl* TCustomDropTarget::FindNearestTarget(TPoint point) const {
  TDropControl* nearest = nullptr;
  std::int64_t best = 0;
  for (TDropControl* control : targets_) {
    TRect r = control->ClientRect();
    r.right += 1;
    r.bottom += 1;
    TPoint p = control->ScreenToClient(point);
    if (r.Contains(p)) return control;
    std::int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - (r.right - 1) : 0;
    std::int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - (r.bottom - 1) : 0;
    std::int64_t distance = dx * dx + dy * dy;
    if (!nearest || distance < best) {
      nearest = control;
      best = distance;
    }
  }
  return nearest;
}

}  // namespace veltrum::dragdrop
