// Inserting dropped or pasted tree nodes: a move inside the process relocates the source
// tree's nodes; anything else reads the node stream of the "Grid Tree Data" format (a
// memory block with its byte count in front, or a stream) and inserts the nodes at the
// target in the order they were written.
#include "dragdrop/DataObject.h"
#include "treegrid/BaseGridTree.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <limits>

namespace veltrum::grid {

namespace {

constexpr std::uint32_t DropEffectCopy = 1;
constexpr std::uint32_t DropEffectMove = 2;
constexpr int DropStreamVersion = 3;

struct TUpdateScope {
  TBaseGridTree* tree;
  explicit TUpdateScope(TBaseGridTree* t) : tree(t) {
    if (tree) tree->BeginUpdate();
  }
  ~TUpdateScope() {
    if (tree) tree->EndUpdate();
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;
};

QByteArray ReadWholeStream(dragdrop::IStream& Stream) {
  QByteArray bytes;
  std::byte chunk[64 * 1024];
  for (;;) {
    std::size_t read = 0;
    if (!Stream.Read(chunk, read) || read == 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk), static_cast<qsizetype>(read));
  }
  return bytes;
}

dragdrop::TFormatEtc TreeDataRequest() {
  dragdrop::TFormatEtc format;
  format.cfFormat = TreeGlobals().TreeDataFormat;
  format.tymed = dragdrop::TYMED_HGLOBAL | dragdrop::TYMED_ISTREAM;
  return format;
}

}  // namespace

bool TBaseGridTree::ProcessDrop(dragdrop::IDataObject* DataObject, PGridNode TargetNode, std::uint32_t& Effect,
                                TGTNodeAttachMode Mode) {
  if (Mode == amNoWhere) {
    Effect = 0;
    return false;
  }
  try {
    TBaseGridTree* source = TreeOfDataObject(DataObject);
    TUpdateScope own(this);
    TUpdateScope sourceScope(source);  // ends first
    if ((Effect & DropEffectMove) && source) {
      const bool result = ProcessOLEData(source, DataObject, TargetNode, Mode, !(Effect & DropEffectCopy));
      // The source, told no effect, deletes nothing: the nodes were moved here.
      Effect = 0;
      return result;
    }
    if (Effect & (DropEffectCopy | DropEffectMove)) return ProcessOLEData(source, DataObject, TargetNode, Mode, false);
    return false;
  } catch (...) {
    Effect = 0;
    return false;
  }
}

bool TBaseGridTree::ProcessOLEData(TBaseGridTree* Source, dragdrop::IDataObject* DataObject, PGridNode TargetNode,
                                   TGTNodeAttachMode Mode, bool Optimized) {
  if (!DataObject) return false;
  const dragdrop::TFormatEtc request = TreeDataRequest();
  const bool offered = DataObject->QueryGetData(request) == dragdrop::S_OK;
  if (!offered || HasMisc(toReadOnly)) return offered;
  TUpdateScope update(this);
  if (!TargetNode) TargetNode = FRoot;
  if (TargetNode == FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  if (Optimized && Source) {
    TNodeArray nodes = Source->NodesOfTransfer();
    const bool forward = Mode == amInsertBefore || Mode == amAddChildLast;
    if (!forward) std::reverse(nodes.begin(), nodes.end());
    for (PGridNode node : nodes)
      if (!HasAsParent(TargetNode, node) && TargetNode != node) Source->MoveTo(node, TargetNode, Mode, false);
    return true;
  }
  dragdrop::TStgMedium medium;
  if (DataObject->GetData(request, medium) != dragdrop::S_OK) return false;
  QByteArray bytes;
  if (medium.tymed == dragdrop::TYMED_ISTREAM && medium.stream) {
    bytes = ReadWholeStream(*medium.stream);
  } else if (medium.tymed == dragdrop::TYMED_HGLOBAL) {
    // The byte count in front is checked against the block: a larger claim reads nothing.
    const std::span<const std::byte> payload = TreeDataPayload(medium.hGlobal);
    bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(payload.data()),
                                    static_cast<qsizetype>(payload.size()));
  } else {
    return false;
  }
  QBuffer stream(&bytes);  // a read-only view: nothing is ever written to it
  stream.open(QIODevice::ReadOnly);
  const TChangeReason reason = Source == this ? crNodeCopied : crNodeAdded;
  const PGridNode target = TargetNode;
  ReadStreamNodes(stream, DropStreamVersion, TargetNode, Mode, std::numeric_limits<std::uint64_t>::max(),
                  [this, target, reason](PGridNode node) {
                    if (!DoNodeCopying(node, target)) return false;
                    DoNodeCopied(node);
                    StructureChanged(node, reason);
                    return true;
                  });
  return true;
}

TNodeArray TBaseGridTree::NodesOfTransfer() {
  // While this tree drags, its selection is what travels; otherwise its cut or copied
  // nodes, in tree order and without nodes whose ancestor is among them.
  if (FStates & tsOLEDragging) return GetSortedSelection(true);
  TNodeArray nodes;
  for (PGridNode node = GetFirstNoInit(); node;) {
    if (node->Has(vsCutOrCopy)) {
      nodes.push_back(node);
      node = NodeAfterSubtree(node);
    } else {
      node = GetNextNoInit(node);
    }
  }
  return nodes;
}

}  // namespace veltrum::grid
