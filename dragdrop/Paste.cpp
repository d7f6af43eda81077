// Paste from the clipboard and assigning a data object: a drop without a drag.
#include "dragdrop/DragDropError.h"
#include "dragdrop/DropTarget.h"
#include "dragdrop/QtDropAdapter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veltrum::dragdrop {

namespace {

IDataObjectPtr QtClipboardDataObject() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const QMimeData* mimeData = app ? QGuiApplication::clipboard()->mimeData() : nullptr;
  if (!mimeData) throw EDragDropError("Failed to get the clipboard's data");
  return TMimeDataObject::Snapshot(*mimeData);
}

IDataObjectPtr ClipboardOf(const std::function<IDataObjectPtr()>& seam) {
  IDataObjectPtr dataObject = seam ? seam() : QtClipboardDataObject();
  if (!dataObject) throw EDragDropError("Failed to get the clipboard's data");
  return dataObject;
}

}  // namespace

std::uint32_t TCustomDropTarget::PasteFromClipboard() {
  target_ = nullptr;
  dataObject_ = ClipboardOf(ClipboardDataObject);
  std::uint32_t effect = DROPEFFECT_NONE;
  try {
    effect = GetPreferredDropEffect();
    if (!FetchDropData(effect)) effect = DROPEFFECT_NONE;
    DoPaste(effect);
  } catch (...) {
    if (!isAsync_) dataObject_.reset();
    throw;
  }
  if (!isAsync_) dataObject_.reset();
  return effect;
}

void TCustomDropTarget::DoPaste(std::uint32_t& effect) {
  if (isAsync_ || !dataObject_) return;  // an asynchronous paste is delivered by the worker
  DeliverDrop(*dataObject_, 0, TPoint{0, 0}, effect);
  if (effect != DROPEFFECT_NONE) SetPasteSucceeded(effect);
}

bool TCustomDropTarget::CanPasteFromClipboard() { return HasValidFormats(*ClipboardOf(ClipboardDataObject)); }

bool TCustomDropTarget::Assign(const IDataObjectPtr& dataObject) {
  if (!dataObject) return false;
  dataObject_ = dataObject;
  bool fetched = false;
  try {
    fetched = FetchDropData(DROPEFFECT_COPY);
  } catch (...) {
    if (!isAsync_) dataObject_.reset();
    throw;
  }
  if (!isAsync_) dataObject_.reset();
  return fetched;
}

}  // namespace veltrum::dragdrop
