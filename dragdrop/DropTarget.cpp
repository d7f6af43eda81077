// The drop target's life, the four drag calls, the effect rule and the performed effect.
#include "dragdrop/DropTarget.h"

#include "dragdrop/DragDropError.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "platform/DebugLog.h"

namespace veltrum::dragdrop {
namespace {

// Writes to the debug log what a drag step was doing when it failed and why: the source
// of the drag only learns E_UNEXPECTED. Called from a catch block, where `throw;` finds
// the exception being handled.
void LogFailedStep(const char* step) noexcept {
  try {
    std::string reason = "an exception of unknown type";
    try {
      throw;
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (...) {
    }
    platform::DebugLog(std::string("Drop target: ") + step + " failed: " + reason);
  } catch (...) {
    platform::DebugLog(step);  // no memory for the whole line: the step at least
  }
}

}  // namespace

TShiftState KeyStateToShiftState(std::uint32_t keyState) {
  TShiftState shift = 0;
  if (keyState & MK_SHIFT) shift |= ssShift;
  if (keyState & MK_CONTROL) shift |= ssCtrl;
  if (keyState & MK_ALT) shift |= ssAlt;
  if (keyState & MK_LBUTTON) shift |= ssLeft;
  if (keyState & MK_RBUTTON) shift |= ssRight;
  if (keyState & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

std::uint32_t DragTypesToDropEffect(TDragTypes dragTypes) {
  std::uint32_t effect = DROPEFFECT_NONE;
  if (dragTypes & dtCopy) effect |= DROPEFFECT_COPY;
  if (dragTypes & dtMove) effect |= DROPEFFECT_MOVE;
  if (dragTypes & dtLink) effect |= DROPEFFECT_LINK;
  return effect;
}

std::uint32_t DropEffectFromShiftState(TShiftState shift, std::uint32_t allowed, bool fallback) {
  std::uint32_t wanted = (shift & ssCtrl) && (shift & ssShift) ? DROPEFFECT_LINK
                         : (shift & ssCtrl)                    ? DROPEFFECT_COPY
                                                               : DROPEFFECT_MOVE;
  if (allowed & wanted) return wanted;
  if (!fallback) return DROPEFFECT_NONE;
  for (std::uint32_t effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
    if (allowed & effect) return effect;
  return DROPEFFECT_NONE;
}

TCustomDropTarget::TCustomDropTarget()
    : scrollTimer_(std::make_unique<QTimer>()), uiContext_(std::make_unique<QObject>()) {
  scrollTimer_->setSingleShot(false);
  QObject::connect(scrollTimer_.get(), &QTimer::timeout, uiContext_.get(), [this] { ScrollTimerTick(); });
  TickCount = [] {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  // The scroll tick asks where the cursor is now: the last sample may be older than a
  // move that has not reached a drag call yet. Without a GUI there is no cursor to ask.
  CursorPos = [this] {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return mouseSample_.Pos;
    const QPoint cursor = QCursor::pos();
    return TPoint{cursor.x(), cursor.y()};
  };
  CreateDragImage = [] { return std::unique_ptr<IDropTargetHelper>(); };  // see DragImage.h
}

TCustomDropTarget::~TCustomDropTarget() {
  WaitForTransfer();
  dropTargetHelper_.reset();
  dataObject_.reset();
  Unregister(nullptr);
  // A raw window would go on handing drags to this target once it is gone; each ends
  // its own registration (one another target took over stays).
  for (TDropControl* window : rawWindows_) window->SetAcceptDrops(false);
}

void TCustomDropTarget::WaitForTransfer() {
  if (transferThread_.joinable()) transferThread_.join();
}

void TCustomDropTarget::GetCompatibleClipboardFormats(const TDataFormatClass& dataFormatClass,
                                                      TClipboardFormats& formats) {
  TDataFormatMap::Instance().GetClipboardFormats(dataFormatClass, formats, TDragDropTier::ddtTarget);
}

TPoint TCustomDropTarget::ClientPoint(TPoint screen) const {
  return target_ ? target_->ScreenToClient(screen) : screen;
}

HRESULT TCustomDropTarget::DragEnter(const IDataObjectPtr& dataObject, std::uint32_t keyState, TPoint point,
                                     std::uint32_t& effect) {
  try {
    if (enabled_) {
      ClearDropData();
      dataObject_ = dataObject;
    }
    target_ = FindTarget(point);
    deliveredTo_ = nullptr;
    if (!target_ && !winTarget_) {
      showImage_ = false;
      autoScroll_ = false;
    }
    lastPoint_ = ClientPoint(point);
    CheckScrollSpeed(point, true);
    if (enabled_ && dataObject && HasValidFormats(*dataObject)) {
      ResetScrollZone();
      if (getDataOnEnter_ && !FetchDropData(effect)) {
        dataObject_.reset();
        effect = DROPEFFECT_NONE;
        return DV_E_CLIPFORMAT;
      }
      TShiftState shift = KeyStateToShiftState(keyState);
      effect = GetValidDropEffect(shift, lastPoint_, effect);
      DoEnter(shift, lastPoint_, effect);
      if ((effect & ~DROPEFFECT_SCROLL) == 0) dataObject_.reset();
    } else {
      dataObject_.reset();
      effect = DROPEFFECT_NONE;
    }
    EnterDragImage(dataObject, point, effect);
    return S_OK;
  } catch (...) {
    LogFailedStep("drag enter");
    dataObject_.reset();
    effect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
  }
}

HRESULT TCustomDropTarget::DragOver(std::uint32_t keyState, TPoint point, std::uint32_t& effect) {
  try {
    if (!target_ && !winTarget_) {
      effect = DROPEFFECT_NONE;
      return E_UNEXPECTED;
    }
    TPoint client = ClientPoint(point);
    TShiftState shift = KeyStateToShiftState(keyState);
    if (!customScrollZone_) ResetScrollZone();
    effect = GetValidDropEffect(shift, client, effect);
    HRESULT result = S_OK;
    if (!enabled_ || !dataObject_) {
      result = DV_E_CLIPFORMAT;
    } else {
      DoDragOver(shift, client, effect);
    }
    bool slowEnough = CheckScrollSpeed(point, false);
    if (effect & DROPEFFECT_SCROLL) {
      if (!scrollTimer_->isActive()) scrollTimer_->setInterval(AutoScrollDelay);
      if (slowEnough) {
        if (!scrollTimer_->isActive()) scrollTimer_->start();
      } else {
        scrollTimer_->stop();
      }
    } else {
      scrollTimer_->stop();
    }
    if (dropTargetHelper_ && dropTargetHelper_->DragOver(point, effect) != S_OK)
      throw EDragDropError("the drag image did not follow the cursor");
    lastPoint_ = client;
    return result;
  } catch (...) {
    LogFailedStep("drag over");
    dataObject_.reset();
    effect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
  }
}

HRESULT TCustomDropTarget::DragLeave() {
  try {
    scrollTimer_->stop();
    if (!isAsync_) {
      ClearDropData();
      dataObject_.reset();
    }
    if (dropTargetHelper_) dropTargetHelper_->DragLeave();
    DoLeave();
    target_ = nullptr;
    dropTargetHelper_.reset();
    return S_OK;
  } catch (...) {
    LogFailedStep("drag leave");
    target_ = nullptr;
    dropTargetHelper_.reset();
    dataObject_.reset();
    return E_UNEXPECTED;
  }
}

HRESULT TCustomDropTarget::Drop(const IDataObjectPtr& dataObject, std::uint32_t keyState, TPoint point,
                                std::uint32_t& effect) {
  scrollTimer_->stop();
  HRESULT result = S_OK;
  if (!enabled_ || !dataObject_) {
    effect = DROPEFFECT_NONE;
    result = E_UNEXPECTED;
  } else {
    try {
      TShiftState shift = KeyStateToShiftState(keyState);
      TPoint client = ClientPoint(point);
      effect = GetValidDropEffect(shift, client, effect);
      bool haveData = getDataOnEnter_ || FetchDropData(effect);
      if (!haveData) effect = DROPEFFECT_NONE;
      else if (!isAsync_) DeliverDrop(*dataObject_, shift, client, effect);
    } catch (...) {
      LogFailedStep("drop");
      effect = DROPEFFECT_NONE;
      result = E_UNEXPECTED;
    }
  }
  if (dropTargetHelper_) {
    try {
      dropTargetHelper_->Drop(dataObject.get(), point, effect);
    } catch (...) {
      LogFailedStep("dropping the drag image");
    }
    dropTargetHelper_.reset();
  }
  if (!isAsync_) {
    try {
      ClearDropData();
    } catch (...) {
      LogFailedStep("clearing the dropped data");
    }
    dataObject_.reset();
    target_ = nullptr;
  }
  return result;
}

std::uint32_t TCustomDropTarget::GetValidDropEffect(TShiftState shift, TPoint point, std::uint32_t effect) {
  std::uint32_t allowed = effect & DragTypesToDropEffect(dragTypes_);
  if (!OnGetDropEffect) allowed = DropEffectFromShiftState(shift, allowed, true);
  if (autoScroll_ && scrollBars_ != 0) {
    if (noScrollZone_.Contains(point)) allowed &= ~DROPEFFECT_SCROLL;
    else allowed |= DROPEFFECT_SCROLL;
  }
  if (OnGetDropEffect) OnGetDropEffect(shift, point, allowed);
  return allowed;
}

void TCustomDropTarget::DoEnter(TShiftState shift, TPoint point, std::uint32_t& effect) {
  if (OnEnter) OnEnter(shift, point, effect);
}

void TCustomDropTarget::DoDragOver(TShiftState shift, TPoint point, std::uint32_t& effect) {
  if (OnDragOver) OnDragOver(shift, point, effect);
}

void TCustomDropTarget::DoLeave() {
  if (OnLeave) OnLeave();
}

void TCustomDropTarget::DoScroll(TPoint point, TScrollDirections& scroll, int& interval) {
  if (OnScroll) OnScroll(point, scroll, interval);
}

void TCustomDropTarget::DoDrop(TShiftState shift, TPoint point, std::uint32_t& effect) {
  if (OnDrop) OnDrop(shift, point, effect);
}

void TCustomDropTarget::DeliverDrop(IDataObject& dataObject, TShiftState shift, TPoint point, std::uint32_t& effect) {
  DoDrop(shift, point, effect);
  // The scroll bit is feedback while the cursor moves, no effect of a drop.
  const std::uint32_t performed = effect & ~DROPEFFECT_SCROLL;
  if (performed == DROPEFFECT_NONE) return;
  // A move reported as a copy keeps the source from deleting what was dropped.
  std::uint32_t reported = optimizedMove_ && performed == DROPEFFECT_MOVE ? DROPEFFECT_COPY : performed;
  TPerformedDropEffectClipboardFormat format;
  if (WriteFeedback(format, reported, dataObject)) effect = reported;
}

bool TCustomDropTarget::WriteFeedback(TDropEffectValueFormat& format, std::uint32_t value, IDataObject& dataObject) {
  format.SetValue(value);
  TStgMedium medium;
  TFormatEtc request = format.FormatEtc();
  request.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
  return format.SetData(dataObject, request, medium);
}

bool TCustomDropTarget::SetPerformedDropEffect(std::uint32_t value) {
  TPerformedDropEffectClipboardFormat format;
  return dataObject_ && WriteFeedback(format, value, *dataObject_);
}

bool TCustomDropTarget::SetPasteSucceeded(std::uint32_t value) {
  TPasteSucceededClipboardFormat format;
  return dataObject_ && WriteFeedback(format, value, *dataObject_);
}

std::uint32_t TCustomDropTarget::GetPreferredDropEffect() {
  IDataObjectPtr dataObject = dataObject_;
  TPreferredDropEffectClipboardFormat format;
  if (dataObject && format.GetData(*dataObject)) return format.Value();
  return DROPEFFECT_NONE;
}

}  // namespace veltrum::dragdrop
