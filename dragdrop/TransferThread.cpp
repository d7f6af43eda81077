// Fetching the drop: synchronously, or on the transfer thread when the source works
// asynchronously and the target allows it.
//
// The transfer thread reads the data formats through its own reference to the data
// object, fires OnDrop and tells the source the outcome; it never touches the user
// interface. Its end (releasing the data, emptying the formats, OnEndAsyncTransfer) is
// queued to the UI thread.
#include "dragdrop/DropTarget.h"

#include <QMetaObject>

#include <optional>
#include <string>
#include <system_error>

#include "platform/DebugLog.h"
#include "platform/Threads.h"

namespace veltrum::dragdrop {

bool TCustomDropTarget::FetchDropData(std::uint32_t effect) {
  ClearDropData();
  IDataObjectPtr dataObject = dataObject_;
  if (!dataObject) return false;
  bool isAsync = false;
  std::shared_ptr<IAsyncOperation> async = allowAsync_ ? dataObject->AsyncOperation() : nullptr;
  if (async && async->GetAsyncMode(isAsync) != S_OK) isAsync = false;
  if (isAsync && async->StartOperation() == S_OK) return StartAsyncTransfer(effect, async);
  return GetDropData(*dataObject);
}

bool TCustomDropTarget::StartAsyncTransfer(std::uint32_t effect, const std::shared_ptr<IAsyncOperation>& async) {
  std::optional<std::string> notStarted;
  try {
    if (OnStartAsyncTransfer) OnStartAsyncTransfer();
    WaitForTransfer();  // a previous worker has finished its body by now
    isAsync_ = true;
    try {
      transferThread_ = platform::StartThread(&TCustomDropTarget::RunTransfer, this, dataObject_, async, effect);
      return true;
    } catch (const std::system_error& error) {
      notStarted = error.what();
    }
  } catch (const std::exception& error) {
    platform::DebugLog(std::string("Drop target: the transfer did not start: ") + error.what());
  } catch (...) {
    platform::DebugLog("Drop target: the transfer did not start");
  }
  // Without a worker nothing would ever end the transfer, so the flag goes back too.
  isAsync_ = false;
  async->EndOperation(E_UNEXPECTED, DROPEFFECT_NONE);
  if (notStarted) {
    platform::DebugLog("Drop target: the transfer's thread could not start: " + *notStarted);
    if (OnTransferThreadNotStarted) OnTransferThreadNotStarted(*notStarted);
  }
  return false;
}

void TCustomDropTarget::RunTransfer(IDataObjectPtr dataObject, std::shared_ptr<IAsyncOperation> async,
                                    std::uint32_t effect) {
  HRESULT result = E_UNEXPECTED;
  try {
    GetDropData(*dataObject);
    DeliverDrop(*dataObject, 0, TPoint{0, 0}, effect);
    result = S_OK;
  } catch (...) {
    result = E_UNEXPECTED;
  }
  try {
    async->EndOperation(result, effect);
    dataObject.reset();
    async.reset();
    QMetaObject::invokeMethod(uiContext_.get(), [this] { AsyncTransferDone(); }, Qt::QueuedConnection);
  } catch (...) {
    // No memory left to end the transfer or hand its end over: nothing may leave the
    // transfer thread's body; the next drop waits for this thread first.
  }
}

void TCustomDropTarget::AsyncTransferDone() {
  WaitForTransfer();
  dataObject_.reset();
  target_ = nullptr;
  isAsync_ = false;
  ClearDropData();
  if (OnEndAsyncTransfer) OnEndAsyncTransfer();
}

}  // namespace veltrum::dragdrop
