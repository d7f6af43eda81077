// Construction and destruction of a tree, the process-wide start-up, node allocation
// and freeing, the general properties, the minimal selection and focus the model
// needs, the event dispatchers and the view seams.
#include "treegrid/BaseGridTree.h"
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/ClipboardFormats.h"
#include "treegrid/DragImage.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridTreeClass.h"
#include "treegrid/TreeClipboardFormats.h"
#include "treegrid/detail/BorderFrameStyle.h"

#include <QImage>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <utility>

namespace veltrum::grid {

namespace {

std::atomic<int> GlobalsOnce{0};
int GlobalsRuns = 0;
TTreeGlobals Globals;

}  // namespace

const TTreeGlobals& TreeGlobals() { return Globals; }
int TreeGlobalsStartCount() { return GlobalsRuns; }

void InitializeTreeGlobals() {
  if (GlobalsOnce.load() > 0) return;
  if (GlobalsOnce.fetch_add(1) + 1 != 1) return;
  ++GlobalsRuns;
  // The theme and drag code written for version-6 platforms applies here.
  Globals.PlatformIsV6 = true;
  // Qt needs no OLE start-up; drop targets are registered per widget.
  Globals.OleInitializedHere = false;
  Globals.HeaderSplitCursor = Qt::SplitHCursor;
  Globals.VertSplitCursor = Qt::SplitVCursor;
  Globals.TreeReferenceFormat = RegisterClipboardFormat(QStringLiteral("Grid Tree Reference"));
  Globals.TreeDataFormat = RegisterTreeClipboardFormat(QStringLiteral("Grid Tree Data"), &TBaseGridTreeClass, 50);
  Globals.HtmlTextFormat =
      RegisterTreeClipboardFormat(QStringLiteral("HTML Format"), &TCustomGridStringTreeClass, 80);
  Globals.RichTextNoObjectsFormat = RegisterTreeClipboardFormat(
      QStringLiteral("Rich Text Format Without Objects"), &TCustomGridStringTreeClass, 84);
  Globals.RichTextFormat =
      RegisterTreeClipboardFormat(QStringLiteral("Rich Text Format"), &TCustomGridStringTreeClass, 85);
  Globals.CsvTextFormat = RegisterTreeClipboardFormat(QStringLiteral("CSV"), &TCustomGridStringTreeClass, 90);
  RegisterTreeClipboardFormat(CF_TEXT, &TCustomGridStringTreeClass, 100);
  RegisterTreeClipboardFormat(CF_UNICODETEXT, &TCustomGridStringTreeClass, 95);
}

// ---- Construction ------------------------------------------------------------------

const TGridTreeClass* TBaseGridTree::ClassType() const { return &TBaseGridTreeClass; }

TBaseGridTree::TBaseGridTree(QWidget* parent)
    : QAbstractScrollArea((InitializeTreeGlobals(), parent)) {
  FOptions.reset(new TCustomGridTreeOptions(this));
  CreateViewObjects();
  ResetRootNode();
  CreateTransferObjects();
  setAcceptDrops(HasMisc(toAcceptOLEDrop));  // registered when the window is made
  RegisterLiveTree(this);
  AddWorkerReference();
}

TBaseGridTree::~TBaseGridTree() {
  // The frame style goes with the tree: the widget lets go of it first.
  UseOwnFrameStyle(false);
  ReleaseAccessibleObjects();
  UnregisterLiveTree(this);
  FDestroying = true;
  StopWheelPanning();
  CancelEditing();
  FEditLink.reset();
  for (auto& timer : FTimers) timer.stop();
  StopCacheValidation(true);
  // Clear works on a read-only tree while it is destroyed; OnFreeNode still fires.
  Clear();
  DestroyViewObjects();
  FOptions.reset();
  FRoot = nullptr;
  FRootBlock.reset();
  ReleaseWorkerReference();
}

void TBaseGridTree::ResetRootNode() {
  std::size_t size = sizeof(TRootBlock) + FTotalInternalDataSize;
  auto block = std::make_unique<std::byte[]>(size);
  std::memset(block.get(), 0, size);
  if (FRootBlock) std::memcpy(block.get(), FRootBlock.get(), sizeof(TRootBlock));
  FRootBlock = std::move(block);
  auto* root = reinterpret_cast<TRootBlock*>(FRootBlock.get());
  root->Tree = this;
  FRoot = &root->Node;
  FRoot->PrevSibling = FRoot;
  FRoot->NextSibling = FRoot;
  FRoot->Parent = nullptr;
  FRoot->States = vsInitialized | vsExpanded | vsHasChildren | vsVisible;
  FRoot->TotalCount = 1;
  FRoot->NodeHeight = static_cast<std::uint16_t>(FDefaultNodeHeight);
  FRoot->TotalHeight = FDefaultNodeHeight;
  FRoot->Align = 50;
  UpdateVerticalRange();
}

std::uint32_t TBaseGridTree::ReserveInternalData(std::uint32_t Size) {
  std::uint32_t result = NodeRecordSize + FTotalInternalDataSize;
  if (FPool.LiveCount() == 0) {
    FTotalInternalDataSize += (Size + 7) & ~7u;
    ResetRootNode();
  }
  return result;
}

TBaseGridTree* TBaseGridTree::TreeOfNode(PGridNode Node) {
  if (!Node) return nullptr;
  while (Node->NextSibling != Node) Node = Node->Parent;
  return reinterpret_cast<TRootBlock*>(Node)->Tree;
}

bool TBaseGridTree::HandleAllocated() const { return testAttribute(Qt::WA_WState_Created); }

// ---- Allocation ---------------------------------------------------------------------

void TBaseGridTree::ResolveNodeDataSize() {
  int size = 8;
  if (OnGetNodeDataSize) OnGetNodeDataSize(this, size);
  FNodeDataSize = size < 0 ? 0 : size;
}

PGridNode TBaseGridTree::MakeNewNode() {
  if (FNodeDataSize <= 0) ResolveNodeDataSize();
  std::size_t size = NodeRecordSize + static_cast<std::size_t>(FNodeDataSize) + FTotalInternalDataSize;
  if (FPool.BlockSize() != ((size + 7) & ~std::size_t{7})) {
    // Only reached while no node is live: the data size is fixed before the first node
    // and changing it clears the tree.
    FPool.SetBlockSize(size);
  }
  auto* node = static_cast<PGridNode>(FPool.Allocate());
  node->TotalCount = 1;
  node->NodeHeight = static_cast<std::uint16_t>(FDefaultNodeHeight);
  node->TotalHeight = node->NodeHeight;
  node->States = vsVisible;
  node->Align = 50;
  return node;
}

void* TBaseGridTree::GetNodeData(PGridNode Node) {
  if (!Node || Node == FRoot || FNodeDataSize <= 0) return nullptr;
  Node->States |= vsOnFreeNodeCallRequired;
  return Node->Data();
}

bool TBaseGridTree::SetNodeData(PGridNode Node, void* UserData) {
  if (!Node || Node == FRoot || FNodeDataSize < static_cast<int>(sizeof(void*))) return false;
  std::memcpy(Node->Data(), &UserData, sizeof(void*));
  Node->States |= vsOnFreeNodeCallRequired;
  return true;
}

PGridNode TBaseGridTree::AddChild(PGridNode Parent, std::shared_ptr<void> UserData) {
  PGridNode node = AddChild(Parent, UserData.get());
  if (node) KeepUserData(node, std::move(UserData));
  return node;
}

bool TBaseGridTree::SetNodeData(PGridNode Node, std::shared_ptr<void> UserData) {
  if (!SetNodeData(Node, UserData.get())) return false;
  KeepUserData(Node, std::move(UserData));
  return true;
}

// Only where the address went into the data area (a data area of a pointer or more).
void TBaseGridTree::KeepUserData(PGridNode Node, std::shared_ptr<void> UserData) {
  if (!UserData || FNodeDataSize < static_cast<int>(sizeof(void*))) return;
  FUserDataReferences[Node] = std::move(UserData);
  Node->States |= vsReleaseCallOnUserDataRequired;
}

// Runs as the node's block goes back, whatever the road (a delete, a clear, a rebuilt
// list): a gesture still under way (a button held, a drag, a hint, a row-height drag), a
// timer or an event to come finds nil afterwards, never the freed row.
void TBaseGridTree::ForgetNode(PGridNode Node) {
  if (FLastChangedNode == Node) FLastChangedNode = nullptr;
  if (FCurrentHotNode == Node) FCurrentHotNode = nullptr;
  if (FDropTargetNode == Node) FDropTargetNode = nullptr;
  if (FLastStructureChangeNode == Node) FLastStructureChangeNode = nullptr;
  if (FFocusedNode == Node) FFocusedNode = nullptr;
  if (FNextNodeToSelect == Node) {
    // Chosen again among the node's neighbours, which outlive it.
    FNextNodeToSelect = nullptr;
    UpdateNextNodeToSelect(Node);
  }
  if (FRangeAnchor == Node) FRangeAnchor = nullptr;
  if (FLastSelected == Node) FLastSelected = nullptr;
  if (FLastToolkitDragTarget == Node) FLastToolkitDragTarget = nullptr;
  if (FLastSearchNode == Node) FLastSearchNode = nullptr;
  if (FLastHitInfo.HitNode == Node) {
    // The pressed row went: its release reports no click, and the drag the press armed
    // does not start.
    FLastHitInfo.HitNode = nullptr;
    DoStateChange(0, tsOLEDragPending);
  }
  if (FHeightTrackNode == Node) {
    // Nothing is left to size: the moves until the release are ordinary ones.
    FHeightTrackNode = nullptr;
    DoStateChange(0, tsNodeHeightTrackPending | tsNodeHeightTracking);
  }
  if (FHintData.Node == Node) ForgetHint();
  ForgetDraggedNode(Node);
}

void TBaseGridTree::DoFreeNode(PGridNode Node) {
  ForgetNode(Node);
  if (OnFreeNode && Node->Has(vsInitialized | vsOnFreeNodeCallRequired)) OnFreeNode(this, Node);
  if (Node->Has(vsReleaseCallOnUserDataRequired)) FUserDataReferences.erase(Node);
  FreeNodeBlock(Node);
  if (FUpdateCount == 0) EnsureNodeSelected();
}

void TBaseGridTree::FreeNodeBlock(PGridNode Node) { FPool.Free(Node); }

// ---- Properties ----------------------------------------------------------------------

void TBaseGridTree::SetNodeDataSize(int Value) {
  if (Value < -1) Value = -1;
  if (Value == FNodeDataSize) return;
  int oldSize = FNodeDataSize;
  FNodeDataSize = Value;
  // While loading only stored, but no node may keep a block of the old size.
  if (FLoading && FPool.LiveCount() == 0) return;
  std::uint32_t count = FRoot->ChildCount;
  Clear();
  if (FPool.LiveCount() > 0) {
    // A read-only tree keeps its nodes, and their data areas keep the size they were
    // made with: a larger size would let callers write past the end of each block.
    FNodeDataSize = oldSize;
    return;
  }
  FPool.Reset();
  SetRootNodeCount(count);
}

std::uint32_t TBaseGridTree::RootNodeCount() const {
  return (FStates & tsNeedRootCountUpdate) ? FPendingRootCount : FRoot->ChildCount;
}

// While loading the count waits beside the root (whose ChildCount stays the length of
// its list) until EndLoading makes the nodes.
void TBaseGridTree::SetRootNodeCount(std::uint32_t Value) {
  if (FLoading) {
    FPendingRootCount = Value;
    DoStateChange(tsNeedRootCountUpdate);
    return;
  }
  if (Value == FRoot->ChildCount) return;
  StopCacheValidation(true);
  BeginUpdate();
  SetChildCount(FRoot, Value);
  EndUpdate();
}

void TBaseGridTree::MakePendingRootNodes() {
  if (!(FStates & tsNeedRootCountUpdate)) return;
  DoStateChange(0, tsNeedRootCountUpdate);
  const std::uint32_t count = std::exchange(FPendingRootCount, 0);
  if (count == 0) return;
  TCustomGridTreeOptions& options = *FOptions;
  const TGTMiscOptions misc = options.MiscOptions();
  options.SetMiscOptions(misc & ~toReadOnly);
  BeginUpdate();
  try {
    SetChildCount(FRoot, count);
  } catch (...) {
    EndUpdate();
    options.SetMiscOptions(misc);
    throw;
  }
  EndUpdate();
  options.SetMiscOptions(misc);
}

void TBaseGridTree::SetDefaultNodeHeight(std::uint32_t Value) {
  if (Value == 0) Value = 18;
  if (Value == FDefaultNodeHeight) return;
  StopCacheValidation(true);
  std::int64_t diff = static_cast<std::int64_t>(Value) - FDefaultNodeHeight;
  FRoot->TotalHeight = static_cast<std::uint32_t>(FRoot->TotalHeight + diff);
  FRoot->NodeHeight = static_cast<std::uint16_t>(FRoot->NodeHeight + diff);
  FDefaultNodeHeight = Value;
  UpdateVerticalRange();
  MarkCacheStale();
  if (FUpdateCount == 0 && HandleAllocated() && !FLoading) {
    RequestCacheValidation();
    UpdateScrollBars(true);
    // The rows moved: the focused one comes back into view.
    ScrollIntoView(FFocusedNode, HasSel(toCenterScrollIntoView), true);
    InvalidateTree();
  }
}

void TBaseGridTree::SetBottomSpace(std::uint32_t Value) {
  if (Value == FBottomSpace) return;
  FBottomSpace = Value;
  UpdateVerticalRange();
  UpdateScrollBars(true);
  InvalidateTree();
}

std::uint32_t TBaseGridTree::GetNodeLevel(PGridNode Node) const {
  std::uint32_t level = 0;
  if (!Node || Node == FRoot) return 0;
  for (PGridNode run = Node->Parent; run && run != FRoot; run = run->Parent) ++level;
  return level;
}

bool TBaseGridTree::HasAsParent(PGridNode Node, PGridNode PotentialParent) const {
  if (!Node || !PotentialParent || Node == PotentialParent) return false;
  for (PGridNode run = Node->Parent; run; run = run == FRoot ? nullptr : run->Parent)
    if (run == PotentialParent) return true;
  return false;
}

bool TBaseGridTree::ChildrenInitialized(PGridNode Node) const {
  PGridNode n = Node ? Node : FRoot;
  return !(n->Has(vsHasChildren) && n->ChildCount == 0);
}

PGridNode TBaseGridTree::NodeParent(PGridNode Node) const {
  if (!Node || Node->Parent == FRoot) return nullptr;
  return Node->Parent;
}

// ---- Timers --------------------------------------------------------------------------

void TBaseGridTree::StartTimer(int Id, int Milliseconds) { FTimers[Id].start(Milliseconds, this); }

void TBaseGridTree::StopTimer(int Id) { FTimers[Id].stop(); }

void TBaseGridTree::timerEvent(QTimerEvent* event) {
  if (event->timerId() == FTimers[ChangeTimer].timerId()) {
    StopTimer(ChangeTimer);
    if (FStates & tsChangePending) DoChange(FLastChangedNode);
    return;
  }
  if (event->timerId() == FTimers[StructureChangeTimer].timerId()) {
    StopTimer(StructureChangeTimer);
    DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
    return;
  }
  if (event->timerId() == FTimers[ScrollTimer].timerId()) {
    if (FStates & tsScrollPending) {
      CancelHint();
      StartTimer(ScrollTimer, static_cast<int>(AutoScrollInterval));
      DoStateChange(tsScrolling, tsScrollPending);
    }
    DoTimerScroll();
    return;
  }
  if (event->timerId() == FTimers[HeaderTimer].timerId()) {
    FHeader->HoverTimerTick();
    return;
  }
  if (event->timerId() == FTimers[SearchTimer].timerId()) {
    EndIncrementalSearch();
    return;
  }
  if (event->timerId() == FTimers[EditTimer].timerId()) {
    DoEdit();
    return;
  }
  if (event->timerId() == FTimers[ExpandTimer].timerId()) {
    ExpandDropTarget();
    return;
  }
  if (event->timerId() == FTimers[ThemeChangedTimer].timerId()) {
    StopTimer(ThemeChangedTimer);
    RecreateWindow();
    return;
  }
  QAbstractScrollArea::timerEvent(event);
}

// ---- View seams ------------------------------------------------------------------------

void TBaseGridTree::InvalidateTree() {
  if (HandleAllocated()) viewport()->update();
}


void TBaseGridTree::MainColumnChanged() {
  CancelEditing();
  NotifyAccessibility(QAccessible::NameChanged);
}

// ---- The tree's own canvas ----------------------------------------------------------------

struct TBaseGridTree::TMeasureCanvas {
  QImage Image{1, 1, QImage::Format_ARGB32_Premultiplied};
  QPainter Painter{&Image};
};

void TBaseGridTree::UseCanvas(QPainter* Canvas, const std::function<void(QPainter&)>& Use) {
  if (Canvas) {
    Use(*Canvas);
    return;
  }
  if (!FMeasureCanvas) FMeasureCanvas = std::make_unique<TMeasureCanvas>();
  QPainter& own = FMeasureCanvas->Painter;
  own.save();
  own.setFont(font());
  struct Restore {
    QPainter& painter;
    ~Restore() { painter.restore(); }
  } restore{own};
  Use(own);
}

// ---- Dispatchers ----------------------------------------------------------------------

void TBaseGridTree::DoInitNode(PGridNode ParentNode, PGridNode Node, TGridNodeInitStates& InitStates) {
  if (OnInitNode) OnInitNode(this, ParentNode, Node, InitStates);
}

bool TBaseGridTree::DoInitChildren(PGridNode Node, std::uint32_t& ChildCount) {
  if (!OnInitChildren) return false;
  OnInitChildren(this, Node, ChildCount);
  return true;
}

void TBaseGridTree::DoResetNode(PGridNode Node) {
  if (OnResetNode) OnResetNode(this, Node);
}

bool TBaseGridTree::DoNodeMoving(PGridNode Node, PGridNode Target) {
  bool allowed = true;
  if (OnNodeMoving) OnNodeMoving(this, Node, Target, allowed);
  return allowed;
}

void TBaseGridTree::DoNodeMoved(PGridNode Node) {
  if (OnNodeMoved) OnNodeMoved(this, Node);
}

bool TBaseGridTree::DoNodeCopying(PGridNode Node, PGridNode Target) {
  bool allowed = true;
  if (OnNodeCopying) OnNodeCopying(this, Node, Target, allowed);
  return allowed;
}

void TBaseGridTree::DoNodeCopied(PGridNode Node) {
  if (OnNodeCopied) OnNodeCopied(this, Node);
}

void TBaseGridTree::DoUpdating(TGTUpdateState State) {
  if (OnUpdating) OnUpdating(this, State);
}

void TBaseGridTree::DoStartOperation(TGTOperationKind Kind) {
  if (OnStartOperation) OnStartOperation(this, Kind);
}

void TBaseGridTree::DoEndOperation(TGTOperationKind Kind) {
  if (OnEndOperation) OnEndOperation(this, Kind);
}

int TBaseGridTree::DoCompareNodes(PGridNode Node1, PGridNode Node2, TColumnIndex Column) {
  int result = 0;
  if (OnCompareNodes) OnCompareNodes(this, Node1, Node2, Column, result);
  return result;
}

bool TBaseGridTree::DoGetSortKey(PGridNode Node, TColumnIndex Column, std::uint64_t& Key) {
  bool result = false;
  if (OnGetSortKey) OnGetSortKey(this, Node, Column, Key, result);
  return result;
}

void TBaseGridTree::DoMeasureItem(QPainter* Canvas, PGridNode Node, int& NodeHeight) {
  InitIfNeeded(Node);
  if (OnMeasureItem) OnMeasureItem(this, Canvas, Node, NodeHeight);
}

bool TBaseGridTree::DoExpanding(PGridNode Node) {
  bool allowed = true;
  if (OnExpanding) OnExpanding(this, Node, allowed);
  return allowed;
}

namespace {

QAccessible::State ExpansionStates() {
  QAccessible::State changed;
  changed.expanded = changed.collapsed = true;
  return changed;
}

QAccessible::State FocusStates() {
  QAccessible::State changed;
  changed.focused = changed.selected = true;
  return changed;
}

}  // namespace

void TBaseGridTree::DoExpanded(PGridNode Node) {
  if (OnExpanded) OnExpanded(this, Node);
  NotifyStateChange(ExpansionStates());
}

bool TBaseGridTree::DoCollapsing(PGridNode Node) {
  bool allowed = true;
  if (OnCollapsing) OnCollapsing(this, Node, allowed);
  return allowed;
}

void TBaseGridTree::DoCollapsed(PGridNode Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
  NotifyStateChange(ExpansionStates());
  // The selection may not vanish into a collapsed subtree when a node must stay selected.
  if (HasSel(toAlwaysSelectNode)) {
    PGridNode first = GetFirstSelected();
    if (first && !FullyVisible(first)) {
      PGridNode parent = GetVisibleParent(first);
      RemoveFromSelection(first);
      if (parent && parent != FRoot) SetSelected(parent, true);
    }
    if (FSelectionCount == 0) EnsureNodeSelected();
  }
}

void TBaseGridTree::DoFocusChanged(PGridNode Node, TColumnIndex Column) {
  if (OnFocusChanged) OnFocusChanged(this, Node, Column);
  for (QAccessible::Event event : {QAccessible::LocationChanged, QAccessible::NameChanged, QAccessible::ValueChanged})
    NotifyAccessibility(event);
  NotifyStateChange(FocusStates());
  for (QAccessible::Event event : {QAccessible::Selection, QAccessible::Focus}) NotifyAccessibility(event);
}

void TBaseGridTree::DoRemoveFromSelection(PGridNode Node) {
  if (OnRemoveFromSelection) OnRemoveFromSelection(this, Node);
}

void TBaseGridTree::DoHotChange(PGridNode OldNode, PGridNode NewNode) {
  if (OnHotChange) OnHotChange(this, OldNode, NewNode);
}

QMenu* TBaseGridTree::DoGetPopupMenu(PGridNode Node, TColumnIndex Column, const QPoint& Position) {
  QMenu* result = nullptr;
  if (!OnGetPopupMenu) return nullptr;
  if (!Node) {
    bool askParent = true;
    OnGetPopupMenu(this, nullptr, NoColumn, Position, askParent, result);
    return result;
  }
  bool askParent = true;
  PGridNode run = Node;
  do {
    OnGetPopupMenu(this, run, Column, Position, askParent, result);
    run = run->Parent;
  } while (run && run != FRoot && !result && askParent);
  return result;
}

int TBaseGridTree::DoIncrementalSearch(PGridNode Node, const QString& Text) {
  int result = 0;
  if (OnIncrementalSearch) OnIncrementalSearch(this, Node, Text, result);
  return result;
}

bool TBaseGridTree::DoDragAllowed(PGridNode Node, TColumnIndex Column) {
  bool allowed = false;
  if (OnDragAllowed) OnDragAllowed(this, Node, Column, allowed);
  return allowed;
}

void TBaseGridTree::NotifyScroll(int DeltaX, int DeltaY) {
  if (OnScroll) OnScroll(this, DeltaX, DeltaY);
}

int TBaseGridTree::DoGetNodeWidth(PGridNode, TColumnIndex, QPainter*) { return 0; }
int TBaseGridTree::DoGetNodeExtraWidth(PGridNode, TColumnIndex, QPainter*) { return 0; }
void TBaseGridTree::DoPaintNode(TGTPaintInfo&) {}

void TBaseGridTree::DebugVerify() {
#ifndef NDEBUG
  // Cheap enough on the small trees of tests; big trees are checked on demand.
  if (FUpdateCount == 0 && FRoot->TotalCount <= 4096 && !(FStates & tsUpdateHiddenChildrenNeeded)) {
    std::string fault = CheckInvariants();
    if (!fault.empty()) qFatal("tree-grid structure broken: %s", fault.c_str());
  }
#endif
}

}  // namespace veltrum::grid
