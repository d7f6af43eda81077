// The drop target: makes windows receive drags, decides the drop effect, scrolls the
// window while the cursor rests near its edge, fetches the dropped data into data
// formats (synchronously or on a transfer thread) and reports the performed effect
// back to the source.
//
// The four calls (DragEnter, DragOver, DragLeave, Drop) come from the UI thread (the Qt
// adapter translates the drag events into them); no exception ever leaves them. The
// only other thread is the transfer thread: while AsyncTransfer() is true it owns the
// data formats and fires OnDrop; emptying them is refused meanwhile, so a new drag is
// turned away. Its end is queued back to the UI thread. An OnDrop handler may thus run
// on the transfer thread: whatever it does to the user interface it must queue to the
// UI thread itself.
#pragma once

#include "dragdrop/DataFormat.h"
#include "dragdrop/DragImage.h"
#include "dragdrop/DropControl.h"
#include "dragdrop/FeedbackFormats.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace veltrum::dragdrop {

enum class TDragType : std::uint8_t { dtCopy = 1, dtMove = 2, dtLink = 4 };
using TDragTypes = std::uint8_t;
inline constexpr TDragTypes dtCopy = 1, dtMove = 2, dtLink = 4;

using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

// The key-state bits of the four calls.
inline constexpr std::uint32_t MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 0x10,
                               MK_ALT = 0x20;

TShiftState KeyStateToShiftState(std::uint32_t keyState);
std::uint32_t DragTypesToDropEffect(TDragTypes dragTypes);
// Ctrl+Shift link, Ctrl copy, else move - when allowed; else (with fallback) the first
// allowed of copy, move, link; else none.
std::uint32_t DropEffectFromShiftState(TShiftState shift, std::uint32_t allowed, bool fallback);

using TDropTargetEvent = std::function<void(TShiftState shift, const TPoint& point, std::uint32_t& effect)>;
using TDropTargetScrollEvent = std::function<void(const TPoint& point, TScrollDirections& scroll, int& interval)>;

class TCustomDropTarget : public TDragDropComponent {
 public:
  static constexpr int AutoScrollDelay = 50;         // ms before the first scroll
  static constexpr int AutoScrollInterval = 50;      // ms between scrolls
  static constexpr int AutoScrollMaxSpeed = 20;      // pixels per second
  static constexpr std::uint32_t MinSampleAge = 10;  // ms

  TCustomDropTarget();
  ~TCustomDropTarget() override;
  TCustomDropTarget(const TCustomDropTarget&) = delete;
  TCustomDropTarget& operator=(const TCustomDropTarget&) = delete;

  // Registration. A new target (MultiTarget off) replaces the earlier ones; a child of
  // a registered control goes right after it.
  void Register(TDropControl* target);
  void Unregister(TDropControl* target);  // null: every target
  void SetTarget(TDropControl* value);
  TDropControl* Target() const { return target_; }  // the control under the drag
  const std::vector<TDropControl*>& Targets() const { return targets_; }
  // A raw window registered on its own, outside Targets (AutoRegister goes off): where
  // no registered control is under the cursor, drags over it are taken with their
  // screen coordinates as they are. A window another registration holds is taken from
  // it. Setting another window leaves the earlier one registered; every raw window this
  // target registered is revoked when the target goes.
  void SetWinTarget(TDropControl* window);
  TDropControl* WinTarget() const { return winTarget_; }
  // A window that is going (its adapter's destructor): forgotten as target and raw window.
  void ControlGone(TDropControl* control);

  // The four calls; point in screen coordinates, effect in: allowed, out: chosen.
  HRESULT DragEnter(const IDataObjectPtr& dataObject, std::uint32_t keyState, TPoint point, std::uint32_t& effect);
  HRESULT DragOver(std::uint32_t keyState, TPoint point, std::uint32_t& effect);
  HRESULT DragLeave();
  HRESULT Drop(const IDataObjectPtr& dataObject, std::uint32_t keyState, TPoint point, std::uint32_t& effect);

  // Paste: the clipboard's data object is fetched and delivered like a drop at (0, 0);
  // the resulting effect is told to the source as "Paste Succeeded".
  std::uint32_t PasteFromClipboard();
  bool CanPasteFromClipboard();
  // Fetches a given data object into the data formats as a copy; false when nothing was.
  bool Assign(const IDataObjectPtr& dataObject);
  // Seam: the clipboard's data object (default: a snapshot of the Qt clipboard).
  std::function<IDataObjectPtr()> ClipboardDataObject;

  // The registered control at the point: the control the toolkit delivered the drag
  // event to (see DeliveredTo), else the innermost registered control holding the point.
  TDropControl* FindTarget(TPoint point) const;
  // The toolkit adapter names the window its event arrived at before each call.
  void DeliveredTo(TDropControl* control) { deliveredTo_ = control; }
  TDropControl* FindNearestTarget(TPoint point) const;
  virtual bool HasValidFormats(IDataObject& dataObject) = 0;

  // Properties.
  TDragTypes DragTypes() const { return dragTypes_; }
  void SetDragTypes(TDragTypes value) { dragTypes_ = value; }
  bool GetDataOnEnter() const { return getDataOnEnter_; }
  void SetGetDataOnEnter(bool value) { getDataOnEnter_ = value; }
  bool MultiTarget() const { return multiTarget_; }
  void SetMultiTarget(bool value) { multiTarget_ = value; }
  bool OptimizedMove() const { return optimizedMove_; }
  void SetOptimizedMove(bool value) { optimizedMove_ = value; }
  bool ShowImage() const { return showImage_; }
  // During a drag the image is shown or hidden at once.
  void SetShowImage(bool value);
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool value) { autoScroll_ = value; }
  bool AllowAsyncTransfer() const { return allowAsync_; }
  void SetAllowAsyncTransfer(bool value) { allowAsync_ = value; }
  bool AutoRegister() const { return autoRegister_; }
  void SetAutoRegister(bool value) { autoRegister_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool AsyncTransfer() const { return isAsync_; }
  const IDataObjectPtr& DataObject() const { return dataObject_; }
  const TRect& NoScrollZone() const { return noScrollZone_; }
  void SetNoScrollZone(const TRect& value) {
    noScrollZone_ = value;
    customScrollZone_ = true;
  }
  TScrollBarKinds ScrollBars() const { return scrollBars_; }
  bool ScrollTimerActive() const { return scrollTimer_->isActive(); }

  // Events, in the order they fire during a drag.
  TDropTargetEvent OnGetDropEffect, OnEnter, OnDragOver, OnDrop;
  TDropTargetScrollEvent OnScroll;
  std::function<void()> OnLeave, OnStartAsyncTransfer, OnEndAsyncTransfer;
  // A drop whose transfer thread could not start (a limit on threads or memory) is
  // refused like one whose data could not be had; this says why, on the UI thread, while
  // the drop is still under way.
  std::function<void(const std::string& reason)> OnTransferThreadNotStarted;

  // Seams: the millisecond tick count of the speed test and the cursor position.
  std::function<std::uint32_t()> TickCount;
  std::function<TPoint()> CursorPos;
  // The drag-image object for a drag that comes in; none on this platform (DragImage.h).
  std::function<std::unique_ptr<IDropTargetHelper>()> CreateDragImage;

  // The speed test (true: slow enough to scroll) and the scroll timer's tick.
  bool CheckScrollSpeed(TPoint point, bool reset);
  void ScrollTimerTick();

  bool SetPerformedDropEffect(std::uint32_t value);
  bool SetPasteSucceeded(std::uint32_t value);
  std::uint32_t GetPreferredDropEffect();

 protected:
  virtual void DoEnter(TShiftState shift, TPoint point, std::uint32_t& effect);
  virtual void DoDragOver(TShiftState shift, TPoint point, std::uint32_t& effect);
  virtual void DoDrop(TShiftState shift, TPoint point, std::uint32_t& effect);
  virtual void DoLeave();
  virtual void DoScroll(TPoint point, TScrollDirections& scroll, int& interval);
  virtual void DoPaste(std::uint32_t& effect);
  virtual bool FetchDropData(std::uint32_t effect);
  // Reads every interested data format from the data object (on the transfer thread
  // for an asynchronous drop); true when any succeeded.
  virtual bool GetDropData(IDataObject& dataObject) = 0;
  virtual void ClearDropData() = 0;
  virtual std::uint32_t GetValidDropEffect(TShiftState shift, TPoint point, std::uint32_t effect);
  virtual void ResetScrollZone();
  void GetCompatibleClipboardFormats(const TDataFormatClass& dataFormatClass, TClipboardFormats& formats) override;
  // Joins a finished transfer thread; for the destructors of descendants, whose data
  // formats the thread may still be reading.
  void WaitForTransfer();

 private:
  struct TMouseSample {
    std::uint32_t Time = 0;
    TPoint Pos;
  };
  void RegisterTarget(TDropControl* target);
  TPoint ClientPoint(TPoint screen) const;
  // The drag image: the window it is entered on, its entering, and its hiding while the
  // window scrolls.
  TDropControl* ImageWindow() const { return target_ ? target_ : winTarget_; }
  void EnterDragImage(const IDataObjectPtr& dataObject, TPoint point, std::uint32_t effect);
  void ScrollUnderImage(TScrollDirections scroll);
  bool StartAsyncTransfer(std::uint32_t effect, const std::shared_ptr<IAsyncOperation>& async);
  void RunTransfer(IDataObjectPtr dataObject, std::shared_ptr<IAsyncOperation> async, std::uint32_t effect);
  void AsyncTransferDone();
  // Fires OnDrop and tells the source the performed effect (a move as a copy with
  // OptimizedMove).
  void DeliverDrop(IDataObject& dataObject, TShiftState shift, TPoint point, std::uint32_t& effect);
  static bool WriteFeedback(TDropEffectValueFormat& format, std::uint32_t value, IDataObject& dataObject);

  IDataObjectPtr dataObject_;
  TDragTypes dragTypes_ = 0;
  bool getDataOnEnter_ = false;
  std::vector<TDropControl*> targets_;
  bool multiTarget_ = false;
  bool optimizedMove_ = false;
  TDropControl* target_ = nullptr;
  TDropControl* deliveredTo_ = nullptr;
  TDropControl* winTarget_ = nullptr;
  std::vector<TDropControl*> rawWindows_;  // registered by SetWinTarget, revoked when the target goes
  bool showImage_ = true;
  std::unique_ptr<IDropTargetHelper> dropTargetHelper_;  // during a drag, when the platform offers one
  TPoint lastPoint_;
  TScrollBarKinds scrollBars_ = 0;
  std::unique_ptr<QTimer> scrollTimer_;
  bool autoScroll_ = true;
  TRect noScrollZone_;
  bool customScrollZone_ = false;
  TMouseSample mouseSample_, mouseNextSample_;
  std::atomic<bool> isAsync_ = false;
  bool allowAsync_ = false;
  bool autoRegister_ = true;
  bool enabled_ = true;
  // Lives on the UI thread; the transfer thread's end is queued to it.
  std::unique_ptr<QObject> uiContext_;
  std::thread transferThread_;
};

}  // namespace veltrum::dragdrop
