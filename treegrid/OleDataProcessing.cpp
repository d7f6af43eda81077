// Inserting tree nodes that a data object carries: dropped on the tree or pasted from
// the clipboard. Within the process a move takes the source's nodes directly; any
// other data is read as a node stream, whose bytes may come from another process and
// pass the stream reader's checks (lengths, depth, counts against the bytes left).
#include "treegrid/BaseGridTree.h"

#include "treegrid/detail/TreeStreamFormat.h"
#include "platform/DebugLog.h"

#include <QBuffer>

#include <algorithm>

namespace veltrum::grid {

namespace {

constexpr std::uint32_t DropEffectCopy = 1;
constexpr std::uint32_t DropEffectMove = 2;

// The node stream of the tree-data format, from a block or a stream medium.
QByteArray NodeStreamOf(const dragdrop::TStgMedium& medium) {
  if (medium.tymed == dragdrop::TYMED_HGLOBAL) {
    const auto payload = TreeDataPayload(medium.hGlobal);
    return QByteArray(reinterpret_cast<const char*>(payload.data()), static_cast<qsizetype>(payload.size()));
  }
  if (medium.tymed != dragdrop::TYMED_ISTREAM || !medium.stream) return {};
  QByteArray bytes;
  std::byte buffer[64 * 1024];
  std::size_t read = 0;
  while (medium.stream->Read(buffer, read) && read > 0)
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(read));
  return bytes;
}

}  // namespace

bool TBaseGridTree::ProcessDrop(const std::shared_ptr<dragdrop::IDataObject>& DataObject, PGridNode TargetNode,
                                std::uint32_t& Effect, TGTNodeAttachMode Mode) {
  if (Mode == amNoWhere) {
    Effect = 0;
    return false;
  }
  TBaseGridTree* source = TreeOfDataObject(DataObject.get());
  BeginUpdate();
  if (source) source->BeginUpdate();
  bool result = false;
  try {
    if ((Effect & DropEffectMove) && source) {
      result = ProcessOLEData(source, DataObject, TargetNode, Mode, !(Effect & DropEffectCopy));
      Effect = 0;  // the target moved the nodes itself: the source deletes nothing
    } else if (Effect & (DropEffectCopy | DropEffectMove)) {
      result = ProcessOLEData(source, DataObject, TargetNode, Mode, false);
    }
  } catch (const std::exception& error) {
    // A drop never fails loudly: the owner's handler gets false and no effect.
    platform::DebugLog(std::string("ProcessDrop: ") + error.what());
    Effect = 0;
    result = false;
  } catch (...) {
    platform::DebugLog("ProcessDrop: unknown failure");
    Effect = 0;
    result = false;
  }
  if (source) source->EndUpdate();
  EndUpdate();
  return result;
}

bool TBaseGridTree::ProcessOLEData(TBaseGridTree* Source, const std::shared_ptr<dragdrop::IDataObject>& DataObject,
                                   PGridNode TargetNode, TGTNodeAttachMode Mode, bool Optimized) {
  if (!DataObject) return false;
  dragdrop::TFormatEtc format;
  format.cfFormat = TreeGlobals().TreeDataFormat;
  format.tymed = dragdrop::TYMED_HGLOBAL | dragdrop::TYMED_ISTREAM;
  const bool offered = DataObject->QueryGetData(format) == dragdrop::S_OK;
  if (!offered || ReadOnly()) return offered;
  BeginUpdate();
  struct TEndUpdate {
    TBaseGridTree* tree;
    ~TEndUpdate() { tree->EndUpdate(); }
  } endUpdate{this};
  if (!TargetNode) TargetNode = FRoot;
  if (TargetNode == FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  if (Optimized && Source) {
    TNodeArray nodes = (Source->FStates & tsOLEDragging) ? Source->FDragSelection : Source->GetSortedCutCopySet(true);
    const bool forward = Mode == amInsertBefore || Mode == amAddChildLast;
    if (!forward) std::reverse(nodes.begin(), nodes.end());
    for (PGridNode node : nodes)
      if (!HasAsParent(TargetNode, node) && TargetNode != node) Source->MoveTo(node, TargetNode, Mode, false);
    return true;
  }
  const TChangeReason reason = Source == this ? crNodeCopied : crNodeAdded;
  dragdrop::TStgMedium medium;
  if (DataObject->GetData(format, medium) != dragdrop::S_OK) return false;
  QByteArray bytes = NodeStreamOf(medium);
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  const PGridNode target = TargetNode;
  ReadStreamNodes(stream, detail::StreamVersion, TargetNode, Mode, UINT64_MAX, [&](PGridNode node) {
    if (!DoNodeCopying(node, target == FRoot ? nullptr : target)) return false;
    DoNodeCopied(node);
    StructureChanged(node, reason);
    return true;
  });
  return true;
}

}  // namespace veltrum::grid
