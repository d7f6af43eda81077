// What a tree's data object offers and how the tree renders its own node format: the
// nodes (the cut or copied ones for the clipboard, the selected ones for a drag), each
// with its subtree, in the chunk layout of the tree stream.
#include "treegrid/BaseGridTree.h"
#include "treegrid/ClipboardFormats.h"
#include "treegrid/TreeClipboardFormats.h"
#include "treegrid/TreeDataObject.h"

#include <cstring>

namespace veltrum::grid {

using namespace dragdrop;

void TBaseGridTree::CollectClipboardFormats(TFormatEtcArray& Formats) {
  const QStringList& allowed = FClipboardFormats->Names();
  TClipboardFormatList::EnumerateFormats(ClassType(), Formats, &allowed);
  DoGetUserClipboardFormats(Formats);
}

void TBaseGridTree::DoGetUserClipboardFormats(TFormatEtcArray& Formats) {
  if (OnGetUserClipboardFormats) OnGetUserClipboardFormats(this, Formats);
}

HRESULT TBaseGridTree::DoRenderOLEData(const dragdrop::TFormatEtc& FormatEtcIn, TStgMedium& Medium, bool ForClipboard) {
  HRESULT result = E_FAIL;
  if (OnRenderOLEData) OnRenderOLEData(this, FormatEtcIn, Medium, ForClipboard, result);
  return result;
}

HRESULT TBaseGridTree::RenderDataFormat(const dragdrop::TFormatEtc& FormatEtcIn, TStgMedium& Medium, bool ForClipboard) {
  Medium.Release();
  if (FormatEtcIn.cfFormat != TreeGlobals().TreeDataFormat || !(FormatEtcIn.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)))
    return DoRenderOLEData(FormatEtcIn, Medium, ForClipboard);
  QByteArray nodes;
  for (PGridNode node : ForClipboard ? GetSortedCutCopySet(true) : GetSortedSelection(true))
    nodes += SaveNodeChunk(node);
  std::vector<std::byte> bytes(static_cast<std::size_t>(nodes.size()));
  if (!bytes.empty()) std::memcpy(bytes.data(), nodes.constData(), bytes.size());
  if (FormatEtcIn.tymed & TYMED_ISTREAM) {
    Medium.tymed = TYMED_ISTREAM;
    Medium.stream = std::make_shared<TMemoryStream>(std::move(bytes));  // at position 0
    return S_OK;
  }
  if (bytes.empty()) return E_FAIL;
  const auto count = static_cast<std::uint32_t>(bytes.size());
  Medium.tymed = TYMED_HGLOBAL;
  Medium.hGlobal.resize(bytes.size() + 4);
  std::memcpy(Medium.hGlobal.data(), &count, 4);
  std::memcpy(Medium.hGlobal.data() + 4, bytes.data(), bytes.size());
  return S_OK;
}

std::shared_ptr<IDataObject> TBaseGridTree::DoCreateDataObject() {
  std::shared_ptr<IDataObject> dataObject;
  if (OnCreateDataObject) OnCreateDataObject(this, dataObject);
  return dataObject;
}

std::shared_ptr<IDataObject> TBaseGridTree::GetDragDataObject() {
  if (FDragDataObject) return FDragDataObject;
  std::shared_ptr<IDataObject> dataObject = DoCreateDataObject();
  // An owner's handler that gives none leaves the drag without a data object.
  if (!dataObject && !OnCreateDataObject) dataObject = std::make_shared<TGTDataObject>(this, false);
  return dataObject;
}

}  // namespace veltrum::grid
