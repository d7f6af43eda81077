// Writing the tree stream, and copying and moving nodes between trees through it.
// A node chunk is built in memory and its sizes filled in there, so any device can
// take the stream, sequential ones included.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/streaming/TreeStreamFormat.h"

#include <QBuffer>

namespace veltrum::grid {

using namespace detail;

namespace {

constexpr TGridNodeStates UnsavedStates = vsChecking | vsCutOrCopy | vsDeleting | vsOnFreeNodeCallRequired |
                                          vsHeightMeasured;

void AppendBaseRecord(QByteArray& out, PGridNode node, std::uint32_t savedChildren) {
  AppendUInt32(out, savedChildren);
  AppendUInt32(out, node->NodeHeight);
  AppendUInt32(out, node->States & ~UnsavedStates);
  out.append(static_cast<char>(node->Align));
  out.append(static_cast<char>(node->CheckState));
  out.append(static_cast<char>(node->CheckType));
  AppendUInt32(out, 0);
}

}  // namespace

QByteArray TBaseGridTree::SaveNodeChunk(PGridNode Node) {
  struct Frame {
    PGridNode node;
    qsizetype nodeStart;
    qsizetype baseStart;
    PGridNode nextChild;
  };
  QByteArray out;
  std::vector<Frame> stack;
  auto openChunk = [&](PGridNode node) {
    if (HasMisc(toInitOnSave)) {
      InitIfNeeded(node);
      InitChildrenIfNeeded(node);
    }
    // An uninitialised node is saved without children, and says so in its count.
    const bool withChildren = node->Has(vsInitialized);
    Frame frame{node, out.size(), 0, withChildren ? node->FirstChild : nullptr};
    AppendUInt32(out, NodeChunk);
    AppendUInt32(out, 0);
    frame.baseStart = out.size();
    AppendUInt32(out, BaseChunk);
    AppendUInt32(out, 0);
    AppendBaseRecord(out, node, withChildren ? node->ChildCount : 0);
    stack.push_back(frame);
  };
  openChunk(Node);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (PGridNode child = top.nextChild) {
      top.nextChild = child->NextSibling;
      openChunk(child);
      continue;
    }
    PatchUInt32(out, top.baseStart + 4, static_cast<std::uint32_t>(out.size() - top.baseStart - ChunkHeaderSize));
    SaveNodeExtraChunks(out, top.node);
    PatchUInt32(out, top.nodeStart + 4, static_cast<std::uint32_t>(out.size() - top.nodeStart - ChunkHeaderSize));
    stack.pop_back();
  }
  return out;
}

void TBaseGridTree::SaveNodeExtraChunks(QByteArray& Out, PGridNode Node) {
  QBuffer user;
  user.open(QIODevice::WriteOnly);
  DoSaveNode(Node, user);
  if (user.data().isEmpty()) return;
  AppendUInt32(Out, UserChunk);
  AppendUInt32(Out, static_cast<std::uint32_t>(user.data().size()));
  Out.append(user.data());
}

void TBaseGridTree::SaveToStream(QIODevice& Stream, PGridNode Node) {
  QByteArray out;
  for (std::uint16_t word : StreamMagic) AppendUInt16(out, word);
  if (Node && Node != FRoot) {
    AppendUInt32(out, 1);
    out.append(SaveNodeChunk(Node));
  } else {
    AppendUInt32(out, FRoot->ChildCount);
    for (PGridNode run = FRoot->FirstChild; run; run = run->NextSibling) out.append(SaveNodeChunk(run));
  }
  if (Stream.write(out) != out.size()) RaiseTreeError("Unable to write the tree stream.", 0);
  DoSaveTree(Stream);
}

void TBaseGridTree::DoSaveNode(PGridNode Node, QIODevice& Stream) {
  if (OnSaveNode) OnSaveNode(this, Node, Stream);
}

void TBaseGridTree::DoSaveTree(QIODevice& Stream) {
  if (OnSaveTree) OnSaveTree(this, Stream);
}

namespace {

// The saved chunks of Source, or of each of its children.
QByteArray SavedRun(TBaseGridTree& tree, PGridNode Source, bool ChildrenOnly) {
  if (!ChildrenOnly) return tree.SaveNodeChunk(Source);
  QByteArray out;
  for (PGridNode child = Source->FirstChild; child; child = child->NextSibling) out.append(tree.SaveNodeChunk(child));
  return out;
}

}  // namespace

PGridNode TBaseGridTree::CopyTo(PGridNode Source, PGridNode Target, TGTNodeAttachMode Mode, bool ChildrenOnly) {
  if (Mode == amNoWhere || !Source || Source == FRoot) return nullptr;
  TBaseGridTree* targetTree = this;
  if (!Target) {
    Target = FRoot;
    Mode = amAddChildFirst;
  } else {
    targetTree = TreeOfNode(Target);
  }
  if (!targetTree || targetTree->ReadOnly()) return nullptr;
  const bool targetIsRoot = Target == targetTree->FRoot;
  if (targetIsRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }

  QBuffer stream;
  stream.setData(SavedRun(*this, Source, ChildrenOnly));
  stream.open(QIODevice::ReadOnly);
  PGridNode copy = nullptr;
  auto accept = [&](PGridNode node) {
    if (!DoNodeCopying(node, targetIsRoot ? nullptr : Target)) return false;
    DoNodeCopied(node);
    if (!copy) copy = node;
    return true;
  };
  targetTree->BeginUpdate();
  try {
    targetTree->ReadStreamNodes(stream, StreamVersion, Target, Mode, UnlimitedNodes, accept);
  } catch (...) {
    targetTree->EndUpdate();
    throw;
  }
  targetTree->EndUpdate();

  targetTree->MarkCacheStale();
  if (!targetTree->IsUpdating()) {
    targetTree->RequestCacheValidation();
    targetTree->UpdateScrollBars(true);
    targetTree->InvalidateTree();
  }
  targetTree->StructureChanged(ChildrenOnly ? nullptr : Source, crNodeCopied);
  return ChildrenOnly ? Target : copy;
}

PGridNode TBaseGridTree::CopyTo(PGridNode Source, TBaseGridTree* Tree, TGTNodeAttachMode Mode, bool ChildrenOnly) {
  return Tree ? CopyTo(Source, Tree->FRoot, Mode, ChildrenOnly) : nullptr;
}

void TBaseGridTree::MoveTo(PGridNode Source, TBaseGridTree* Tree, TGTNodeAttachMode Mode, bool ChildrenOnly) {
  if (Tree) MoveTo(Source, Tree->FRoot, Mode, ChildrenOnly);
}

void TBaseGridTree::MoveToOtherTree(PGridNode Source, PGridNode Target, TGTNodeAttachMode Mode, bool ChildrenOnly) {
  TBaseGridTree* targetTree = TreeOfNode(Target);
  if (Mode == amNoWhere || !Source || Source == FRoot || ReadOnly() || targetTree->ReadOnly()) return;
  const bool targetIsRoot = Target == targetTree->FRoot;
  if (targetIsRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  } else {
    targetTree->InitIfNeeded(Target);
    targetTree->InitChildrenIfNeeded(Target);
  }
  const bool allowed = DoNodeMoving(Source, targetIsRoot ? nullptr : Target);
  if (allowed) {
    StopCacheValidation(true);
    QBuffer stream;
    stream.setData(SavedRun(*this, Source, ChildrenOnly));
    stream.open(QIODevice::ReadOnly);
    auto moved = [this](PGridNode node) {
      DoNodeMoved(node);
      return true;
    };
    targetTree->BeginUpdate();
    try {
      targetTree->ReadStreamNodes(stream, StreamVersion, Target, Mode, UnlimitedNodes, moved);
    } catch (...) {
      targetTree->EndUpdate();
      throw;
    }
    targetTree->EndUpdate();
    BeginUpdate();
    if (ChildrenOnly)
      DeleteChildren(Source, false);
    else
      DeleteNode(Source, true);
    EndUpdate();
  }
  MarkCacheStale();
  if (allowed && !IsUpdating()) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    InvalidateTree();
    targetTree->InvalidateTree();
  }
  // A whole node moved away no longer exists here: the notification names no node.
  StructureChanged(ChildrenOnly ? Source : nullptr, crNodeMoved);
}

}  // namespace veltrum::grid
