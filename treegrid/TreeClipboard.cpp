// Cut, copy and paste of tree nodes through the system clipboard: the clipboard gets
// a data object of the tree (rendered when someone asks), the nodes are marked, and a
// paste inserts what the clipboard holds at the focused node. Clipboard data may come
// from another process: it is read through the stream reader's checks.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/TreeClipboardFormats.h"
#include "treegrid/TreeDataObject.h"

#include "dragdrop/QtDropAdapter.h"
#include "dragdrop/QtSourceAdapter.h"
#include "platform/toolkit/Clipboard.h"

namespace veltrum::grid {

namespace {

// Our own clipboard data, when this process put it there and it still stands.
const dragdrop::TDataObjectMimeData* OwnClipboardData() {
  return dynamic_cast<const dragdrop::TDataObjectMimeData*>(toolkit::Clipboard().OwnData());
}

}  // namespace

void TBaseGridTree::SetClipboardFormats(const QStringList& Value) {
  FClipboardFormats->Clear();
  for (const QString& name : Value) FClipboardFormats->Add(name);
}

void TBaseGridTree::MarkSelectionForCutCopy() {
  if (FSelectionCount == 0) return;
  for (PGridNode node : GetSortedSelection(false))
    if (!node->Has(vsDisabled)) node->States |= vsCutOrCopy;
}

bool TBaseGridTree::SetClipboardDataObject() {
  auto dataObject = std::make_shared<TGTDataObject>(this, true);
  auto mimeData = std::make_unique<dragdrop::TDataObjectMimeData>(
      dataObject, std::vector<std::uint16_t>{TreeGlobals().TreeReferenceFormat});
  return toolkit::Clipboard().SetMimeData(std::move(mimeData));
}

void TBaseGridTree::CopyToClipboard() {
  if (FSelectionCount == 0) return;
  if (!SetClipboardDataObject()) return;
  MarkSelectionForCutCopy();
  DoStateChange(tsCopyPending);
  viewport()->update();
}

void TBaseGridTree::CutToClipboard() {
  if (FSelectionCount == 0 || ReadOnly()) return;
  if (!SetClipboardDataObject()) return;
  MarkSelectionForCutCopy();
  DoStateChange(tsCutPending, tsCopyPending);
  viewport()->update();
}

bool TBaseGridTree::PasteFromClipboard() {
  if (ReadOnly()) return false;
  std::shared_ptr<dragdrop::IDataObject> dataObject;
  if (const auto* own = OwnClipboardData()) {
    dataObject = own->DataObject();
  } else if (const QMimeData* mimeData = toolkit::Clipboard().MimeData()) {
    dataObject = dragdrop::TMimeDataObject::Snapshot(*mimeData);
  }
  if (!dataObject) RaiseTreeError(SClipboardFailed(), 2007);
  TBaseGridTree* source = TreeOfDataObject(dataObject.get());
  const bool optimized = source && (source->FStates & tsCutPending);
  const bool result = ProcessOLEData(source, dataObject.get(), FFocusedNode, DefaultPasteMode, optimized);
  if (source == this)
    DoStateChange(0, tsCutPending);
  else if (source)
    source->FinishCutOrCopy();
  return result;
}

void TBaseGridTree::CancelCutOrCopy() {
  if (FStates & (tsCutPending | tsCopyPending))
    for (PGridNode run = GetFirstNoInit(); run; run = GetNextNoInit(run)) run->States &= ~vsCutOrCopy;
  DoStateChange(0, tsCutPending | tsCopyPending);
}

void TBaseGridTree::FinishCutOrCopy() {
  if (!(FStates & tsCutPending)) return;
  // Collect first: deleting a marked node takes its marked descendants with it.
  for (PGridNode node : GetSortedCutCopySet(true)) DeleteNode(node, true);
  DoStateChange(0, tsCutPending);
}

void TBaseGridTree::FlushClipboard() {
  if (!(FStates & (tsCutPending | tsCopyPending))) return;
  DoStateChange(tsClipboardFlushing);
  try {
    if (const auto* own = OwnClipboardData(); own && own->DataObject())
      toolkit::Clipboard().SetMimeData(dragdrop::RenderedMimeData(*own->DataObject(), {}));
  } catch (...) {
    DoStateChange(0, tsClipboardFlushing);
    throw;
  }
  CancelCutOrCopy();
  DoStateChange(0, tsClipboardFlushing);
}

void TBaseGridTree::ReleaseClipboardCutCopy() {
  if (!(FStates & (tsCutPending | tsCopyPending))) return;
  if (const auto* own = OwnClipboardData()) {
    auto* dataObject = dynamic_cast<TGTDataObject*>(own->DataObject().get());
    if (dataObject && dataObject->Owner() == this) toolkit::Clipboard().Clear();
  }
  DoStateChange(0, tsCutPending | tsCopyPending);
}

TNodeArray TBaseGridTree::GetSortedCutCopySet(bool Resolve) const {
  TNodeArray result;
  result.reserve(100);
  PGridNode run = GetFirstNoInit();
  while (run) {
    if (run->Has(vsCutOrCopy)) {
      if (result.size() == result.capacity()) result.reserve(result.size() + result.size() / 10);
      result.push_back(run);
      if (Resolve) {
        run = NodeAfterSubtree(run);
        continue;
      }
    }
    run = GetNextNoInit(run);
  }
  result.shrink_to_fit();
  return result;
}

std::uint32_t TBaseGridTree::CutCopyCount() const {
  if (!(FStates & (tsCutPending | tsCopyPending))) return 0;
  std::uint32_t count = 0;
  for (PGridNode run = GetFirstNoInit(); run; run = GetNextNoInit(run))
    if (run->Has(vsCutOrCopy)) ++count;
  return count;
}

bool TBaseGridTree::ExecuteAction(TGTEditAction Action) {
  switch (Action) {
    case eaSelectAll:
      SelectAll(false);
      return true;
    case eaCopy:
      CopyToClipboard();
      return true;
    default:
      break;
  }
  if (ReadOnly()) return false;
  switch (Action) {
    case eaCut:
      CutToClipboard();
      return true;
    case eaPaste:
      PasteFromClipboard();
      return true;
    case eaDelete:
      DeleteSelectedNodes();
      return true;
    default:
      return false;
  }
}

}  // namespace veltrum::grid
