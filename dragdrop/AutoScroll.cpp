// Auto-scroll: the zone near the window's edges, the cursor speed test and the timer.
#include "dragdrop/DropTarget.h"

namespace veltrum::dragdrop {

void TCustomDropTarget::ResetScrollZone() {
  customScrollZone_ = false;
  scrollBars_ = 0;
  if (!autoScroll_ || !target_) return;
  scrollBars_ = target_->ScrollBars();
  if (!scrollBars_) return;
  noScrollZone_ = target_->ClientRect();
  if (scrollBars_ & static_cast<std::uint8_t>(TScrollBarKind::Vertical)) {
    int inset = 2 * target_->ScrollBarHeight();
    noScrollZone_.top += inset;
    noScrollZone_.bottom -= inset;
  }
  if (scrollBars_ & static_cast<std::uint8_t>(TScrollBarKind::Horizontal)) {
    int inset = 2 * target_->ScrollArrowWidth();
    noScrollZone_.left += inset;
    noScrollZone_.right -= inset;
  }
}

bool TCustomDropTarget::CheckScrollSpeed(TPoint point, bool reset) {
  std::uint32_t now = TickCount();
  if (reset) {
    mouseSample_ = {now, point};
    mouseNextSample_.Time = 0;
    return true;
  }
  bool result = true;
  std::uint32_t elapsed = now - mouseSample_.Time;
  if (elapsed >= MinSampleAge) {
    std::int64_t dx = point.x - mouseSample_.Pos.x, dy = point.y - mouseSample_.Pos.y;
    std::int64_t t = elapsed;
    // Pixels per second, squared: distance² scaled by (1000 / t)², rounded.
    std::int64_t speed2 = t == 0 ? 0 : ((dx * dx + dy * dy) * 1000000 + t * t / 2) / (t * t);
    result = speed2 <= static_cast<std::int64_t>(AutoScrollMaxSpeed) * AutoScrollMaxSpeed;
    if (mouseNextSample_.Time == 0) mouseNextSample_ = {now, point};
  }
  if (mouseNextSample_.Time != 0 && now - mouseNextSample_.Time >= MinSampleAge) {
    mouseSample_ = mouseNextSample_;
    mouseNextSample_ = {now, point};
  }
  return result;
}

void TCustomDropTarget::ScrollTimerTick() {
  scrollTimer_->stop();
  int interval = AutoScrollInterval;
  TScrollDirections scroll = 0;
  if (target_ && !noScrollZone_.Contains(lastPoint_) && CheckScrollSpeed(CursorPos(), false)) {
    if (scrollBars_ & static_cast<std::uint8_t>(TScrollBarKind::Vertical)) {
      TScrollInfo info = target_->ScrollInfo(TScrollBarKind::Vertical);
      if (lastPoint_.y < noScrollZone_.top && info.Pos > info.Min) scroll |= static_cast<std::uint8_t>(TScrollDirection::sdUp);
      else if (lastPoint_.y > noScrollZone_.bottom && info.Pos + info.Page <= info.Max)
        scroll |= static_cast<std::uint8_t>(TScrollDirection::sdDown);
    }
    if (scrollBars_ & static_cast<std::uint8_t>(TScrollBarKind::Horizontal)) {
      TScrollInfo info = target_->ScrollInfo(TScrollBarKind::Horizontal);
      if (lastPoint_.x < noScrollZone_.left && info.Pos > info.Min) scroll |= static_cast<std::uint8_t>(TScrollDirection::sdLeft);
      else if (lastPoint_.x > noScrollZone_.right && info.Pos + info.Page <= info.Max)
        scroll |= static_cast<std::uint8_t>(TScrollDirection::sdRight);
    }
  }
  if (scroll) DoScroll(lastPoint_, scroll, interval);
  if (!scroll || !target_) return;
  ScrollUnderImage(scroll);
  scrollTimer_->setInterval(interval);
  scrollTimer_->start();
}

void TCustomDropTarget::ScrollUnderImage(TScrollDirections scroll) {
  // The image is hidden while the window moves under it, and shown again however the
  // scrolling ends.
  struct TShownAgain {
    IDropTargetHelper* helper;
    ~TShownAgain() {
      if (helper) helper->Show(true);
    }
  };
  if (dropTargetHelper_) dropTargetHelper_->Show(false);
  const TShownAgain shownAgain{dropTargetHelper_.get()};
  if (scroll & static_cast<std::uint8_t>(TScrollDirection::sdUp)) target_->ScrollLine(TScrollDirection::sdUp);
  else if (scroll & static_cast<std::uint8_t>(TScrollDirection::sdDown)) target_->ScrollLine(TScrollDirection::sdDown);
  if (scroll & static_cast<std::uint8_t>(TScrollDirection::sdLeft)) target_->ScrollLine(TScrollDirection::sdLeft);
  else if (scroll & static_cast<std::uint8_t>(TScrollDirection::sdRight)) target_->ScrollLine(TScrollDirection::sdRight);
}

}  // namespace veltrum::dragdrop
