// Reading the tree stream. The bytes may come from another process (clipboard, drag
// and drop), so every length is checked against its enclosing chunk and the stream
// before it is used, child counts against the bytes left, and nesting is walked with
// an explicit stack. A whole load or add reads the stream's structure through once
// before it changes the tree, so a corrupt or cut stream raises EGridTreeError and
// leaves the tree as it was; nodes that arrive by a copy, a move or a drop are read in
// one pass, and a fault there leaves the nodes read so far in a sound tree.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/streaming/TreeStreamFormat.h"

#include <QBuffer>

namespace veltrum::grid {

using namespace detail;

namespace {

// States a stream may not bring back: transient flags of operations in progress and
// flags about this process's own bookkeeping.
constexpr TGridNodeStates TransientStates = vsChecking | vsCutOrCopy | vsDeleting | vsOnFreeNodeCallRequired |
                                            vsHeightMeasured | vsInitializing | vsToggling |
                                            vsReleaseCallOnUserDataRequired | vsAllChildrenHidden;
constexpr TGridNodeStates KnownStates = (1u << 17) - 1;

struct BaseRecord {
  std::uint32_t ChildCount = 0;
  std::uint32_t Height = 0;
  TGridNodeStates States = 0;
  std::uint8_t Align = 0;
  std::uint8_t CheckState = 0;
  std::uint8_t CheckType = 0;
};

BaseRecord ReadBaseRecord(QIODevice& stream, int version, qint64 end) {
  unsigned char r[19];
  auto need = [&](qint64 size) {
    if (end - stream.pos() < size) RaiseTreeError(SCorruptStream2, 2006);
    ReadBytes(stream, r, size);
  };
  BaseRecord b;
  need(BaseRecordSize[version]);
  b.ChildCount = LoadUInt32(r);
  b.Height = LoadUInt32(r + 4);
  if (version == 1) {
    b.States = r[8];
    b.States |= (r[8] & 0x80) ? vsSelected : vsVisible;
    b.Align = r[9];
    b.CheckState = r[10];
    b.CheckType = r[11];
    return b;
  }
  if (version == 2 && r[10] != 0) {
    b.States = LoadUInt16(r + 8);
    b.Align = r[10];
    b.CheckState = r[11];
    b.CheckType = r[12];
    return b;
  }
  if (version == 2) {
    // A zero Align byte marks a version-3 record inside a version-2 stream.
    stream.seek(stream.pos() - 17);
    need(19);
  }
  b.States = LoadUInt32(r + 8);
  b.Align = r[12];
  b.CheckState = r[13];
  b.CheckType = r[14];
  return b;
}

}  // namespace

PGridNode TBaseGridTree::AppendLoadedChild(PGridNode Parent) {
  PGridNode child = MakeNewNode();
  PGridNode last = Parent->LastChild;
  child->Parent = Parent;
  child->PrevSibling = last;
  child->Index = last ? last->Index + 1 : 0;
  if (last)
    last->NextSibling = child;
  else
    Parent->FirstChild = child;
  Parent->LastChild = child;
  ++Parent->ChildCount;
  Parent->States |= vsHasChildren;
  return child;
}

void TBaseGridTree::LoadNodeChunk(QIODevice& Stream, int Version, PGridNode Node, std::vector<PGridNode>& Selected) {
  struct Frame {
    PGridNode node;
    qint64 end;                  // end of the node chunk
    std::uint32_t childrenLeft;  // child node chunks still to read from the base chunk
    qint64 childLimit;           // end of the base chunk the children sit in
  };
  std::vector<Frame> stack;
  auto openNodeChunk = [&](PGridNode node, qint64 limit) {
    const ChunkHeader header = ReadChunkHeader(Stream);
    if (header.Kind != NodeChunk) RaiseTreeError(SCorruptStream1, 2005);
    const qint64 end = Stream.pos() + header.Length;
    if (header.Length < 0 || end > limit) RaiseTreeError(SCorruptStream2, 2006);
    if (stack.size() >= MaxStreamDepth) RaiseTreeError(SWrongStreamFormat, 2002);
    stack.push_back({node, end, 0, end});
  };
  if (Stream.size() - Stream.pos() < ChunkHeaderSize) RaiseTreeError(SStreamTooSmall, 2004);
  openNodeChunk(Node, Stream.size());
  const qint64 minChildChunk = 2 * ChunkHeaderSize + BaseRecordSize[Version == 2 ? 2 : Version];
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.childrenLeft > 0) {
      --top.childrenLeft;
      const qint64 limit = top.childLimit;
      openNodeChunk(top.node ? AppendLoadedChild(top.node) : nullptr, limit);
      continue;
    }
    const qint64 position = Stream.pos();
    if (position == top.end) {
      stack.pop_back();
      continue;
    }
    if (position > top.end || top.end - position < ChunkHeaderSize) RaiseTreeError(SCorruptStream2, 2006);
    const ChunkHeader header = ReadChunkHeader(Stream);
    const qint64 end = Stream.pos() + header.Length;
    if (header.Length < 0 || end > top.end) RaiseTreeError(SCorruptStream2, 2006);
    if (header.Kind != BaseChunk) {
      if (top.node) LoadChunk(Stream, Version, top.node, header.Kind, header.Length);
      // Whatever the chunk's reader did, the next chunk starts where this one ends.
      Stream.seek(end);
      continue;
    }
    const BaseRecord record = ReadBaseRecord(Stream, Version, end);
    if (record.ChildCount > static_cast<std::uint64_t>(end - Stream.pos()) / minChildChunk)
      RaiseTreeError(SCorruptStream2, 2006);
    top.childrenLeft = record.ChildCount;
    top.childLimit = end;
    PGridNode node = top.node;
    if (!node) continue;  // only checking
    node->States = record.States & KnownStates & ~TransientStates;
    if (node->ChildCount > 0) node->States |= vsHasChildren;
    if (node->Has(vsSelected)) {
      node->States &= ~vsSelected;
      Selected.push_back(node);
    }
    node->NodeHeight = static_cast<std::uint16_t>(record.Height);
    node->TotalHeight = node->NodeHeight;
    node->Align = record.Align;
    // Enumerations outside their range would be undefined values; they read as the defaults.
    node->CheckState = record.CheckState <= csMixedDisabled ? static_cast<TCheckState>(record.CheckState)
                                                            : csUncheckedNormal;
    node->CheckType = record.CheckType <= ctButton ? static_cast<TCheckType>(record.CheckType) : ctNone;
  }
}

void TBaseGridTree::LoadChunk(QIODevice& Stream, int, PGridNode Node, int ChunkKind, qint64 ChunkLength) {
  const qint64 start = Stream.pos();
  if (ChunkKind == UserChunk && ChunkLength > 0) {
    DoLoadNode(Node == FRoot ? nullptr : Node, Stream);
    if (Stream.pos() == start + ChunkLength) return;
  }
  Stream.seek(start + ChunkLength);
}

void TBaseGridTree::SettleLoadedSubtree(PGridNode Node) {
  SettlePendingCounts();  // the totals below are rebuilt from the children's
  // Post-order: each node's totals from its children's, which are settled first.
  auto settle = [this](PGridNode node) {
    std::uint32_t count = 1;
    std::uint32_t height = 0;
    for (PGridNode child = node->FirstChild; child; child = child->NextSibling) {
      count += child->TotalCount;
      if (child->Has(vsVisible)) height += child->TotalHeight;
    }
    node->TotalCount = count;
    node->TotalHeight = OwnRowHeight(node) + (node->Has(vsExpanded) ? height : 0);
    if (node->ChildCount > 0) UpdateAllChildrenHidden(node);
  };
  auto deepestFirst = [](PGridNode node) {
    while (node->FirstChild) node = node->FirstChild;
    return node;
  };
  for (PGridNode run = deepestFirst(Node);;) {
    settle(run);
    if (run == Node) break;
    run = run->NextSibling ? deepestFirst(run->NextSibling) : run->Parent;
  }
}

void TBaseGridTree::AddNodeFromStream(QIODevice& Stream, int Version, PGridNode Node) {
  PGridNode parent = Node->Parent;
  struct Share {
    std::int64_t height;
    std::int64_t rows;
  };
  // What the node adds to its parent's height and to the visible rows.
  auto share = [&]() -> Share {
    const bool counted = parent->Has(vsExpanded) && Node->Has(vsVisible);
    const bool shown = FullyVisible(Node);
    return {counted ? static_cast<std::int64_t>(Node->TotalHeight) : 0,
            shown ? CountVisibleDescendants(Node) + (IsEffectivelyVisible(Node) ? 1 : 0) : 0};
  };
  const Share before = share();
  std::vector<PGridNode> selected;
  auto settle = [&] {
    SettleLoadedSubtree(Node);
    ChangeTotalCount(parent, static_cast<std::int64_t>(Node->TotalCount) - 1, true);
    const Share after = share();
    ChangeTotalHeight(parent, after.height - before.height, true);
    FVisibleCount = static_cast<std::uint32_t>(FVisibleCount + after.rows - before.rows);
    if (parent != FRoot) UpdateAllChildrenHidden(parent);
    if (HasSel(toMultiSelect))
      for (PGridNode node : selected) SetSelected(node, true);
  };
  try {
    LoadNodeChunk(Stream, Version, Node, selected);
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

void TBaseGridTree::ReadStreamNodes(QIODevice& Stream, int Version, PGridNode Target, TGTNodeAttachMode Mode,
                                    std::uint64_t Count, const std::function<bool(PGridNode)>& Accept) {
  for (; Count > 0 && Stream.pos() < Stream.size(); --Count) {
    PGridNode node = MakeNewNode();
    LinkNode(node, Target, Mode);
    AddNodeFromStream(Stream, Version, node);
    if (Accept && !Accept(node)) {
      DeleteNode(node, true);
      continue;
    }
    // Later nodes follow the last one placed, so the run keeps its order.
    if (Mode == amInsertAfter || Mode == amAddChildFirst) {
      Target = node;
      Mode = amInsertAfter;
    }
  }
}

void TBaseGridTree::CheckStreamNodes(QIODevice& Stream, int Version, std::uint64_t Count) {
  const qint64 start = Stream.pos();
  const bool counted = Count != UnlimitedNodes;
  std::vector<PGridNode> unused;
  for (; Count > 0 && Stream.pos() < Stream.size(); --Count) LoadNodeChunk(Stream, Version, nullptr, unused);
  // A stream that ends before the nodes its count announces was cut at a node's end.
  if (counted && Count > 0) RaiseTreeError(SStreamTooSmall, 2004);
  Stream.seek(start);
}

namespace {

// Checks the 12-byte stream header and returns the version.
int ReadStreamHeader(QIODevice& stream, bool shortIsTooSmall) {
  unsigned char header[StreamHeaderSize];
  if (stream.read(reinterpret_cast<char*>(header), StreamHeaderSize) != StreamHeaderSize)
    RaiseTreeError(shortIsTooSmall ? SStreamTooSmall : SWrongStreamFormat, shortIsTooSmall ? 2004 : 2002);
  for (int word : {0, 1, 2, 5})
    if (LoadUInt16(header + 2 * word) != StreamMagic[word]) RaiseTreeError(SWrongStreamFormat, 2002);
  const int version = LoadUInt16(header + 6);
  if (version < 1 || version > StreamVersion) RaiseTreeError(SWrongStreamVersion, 2003);
  return version;
}

std::uint64_t ReadNodeCount(QIODevice& stream, int version) {
  if (version < 2) return UnlimitedNodes;
  unsigned char count[4];
  ReadBytes(stream, count, 4);
  return LoadUInt32(count);
}

// A sequential device is read whole so the reader can seek over chunks.
template <typename Body>
void WithRandomAccess(QIODevice& stream, Body body) {
  if (!stream.isSequential()) return body(stream);
  QBuffer buffer;
  buffer.setData(stream.readAll());
  buffer.open(QIODevice::ReadOnly);
  body(buffer);
}

}  // namespace

void TBaseGridTree::LoadFromStream(QIODevice& Stream) {
  if (ReadOnly()) return;
  WithRandomAccess(Stream, [this](QIODevice& stream) {
    const int version = ReadStreamHeader(stream, true);
    const std::uint64_t count = ReadNodeCount(stream, version);
    CheckStreamNodes(stream, version, count);
    Clear();
    BeginUpdate();
    try {
      ReadStreamNodes(stream, version, FRoot, amAddChildLast, count, {});
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    DoNodeCopied(nullptr);
    DoLoadTree(stream);
  });
}

void TBaseGridTree::AddFromStream(QIODevice& Stream, PGridNode TargetNode) {
  if (!TargetNode || ReadOnly()) return;
  WithRandomAccess(Stream, [&](QIODevice& stream) {
    const int version = ReadStreamHeader(stream, false);
    const std::uint64_t count = ReadNodeCount(stream, version);
    CheckStreamNodes(stream, version, count);
    BeginUpdate();
    try {
      ReadStreamNodes(stream, version, TargetNode, amAddChildLast, count, {});
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    DoNodeCopied(TargetNode == FRoot ? nullptr : TargetNode);
  });
}

void TBaseGridTree::SkipNodeChunk(QIODevice& Stream) {
  const ChunkHeader header = ReadChunkHeader(Stream);
  if (header.Kind != NodeChunk) RaiseTreeError(SCorruptStream1, 2005);
  if (header.Length < 0 || header.Length > Stream.size() - Stream.pos()) RaiseTreeError(SStreamTooSmall, 2004);
  Stream.seek(Stream.pos() + header.Length);
}

void TBaseGridTree::DoLoadNode(PGridNode Node, QIODevice& Stream) {
  if (OnLoadNode) OnLoadNode(this, Node, Stream);
}

void TBaseGridTree::DoLoadTree(QIODevice& Stream) {
  if (OnLoadTree) OnLoadTree(this, Stream);
}

}  // namespace veltrum::grid
