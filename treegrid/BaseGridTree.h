// TBaseGridTree: the tree-grid control: the node store with the model operations
// around it, and the painted QAbstractScrollArea over it.
//
// Owns: the nodes (one pool block each: record, caller data, internal areas), the
// hidden root, the per-node subtree counts and heights, node states and visibility,
// the iteration family, initialisation on first use, moving, sorting, the option
// sets, change notification with update batching and the event dispatchers; and the
// view: the header with its columns (GridHeader.h, GridColumns.h), colours and
// scroll-bar options (GridColors.h), node geometry and hit testing, scrolling, and
// painting of only the rows on screen, each cell handed to the owner's draw event.
// Mouse, keyboard, drag and drop and the position-cache worker plug into the
// virtual seams declared below (InvalidateNode, DoPaintNode, StopCacheValidation, ...).
//
// Threading: UI thread only. Deep trees are walked with loops over the node links;
// nothing recurses once per tree level.
#pragma once

#include "dragdrop/DataObjectFwd.h"
#include "treegrid/GridNode.h"
#include "treegrid/GridTreeOptions.h"
#include "treegrid/FormatEtc.h"
#include "treegrid/GridTypes.h"
#include "treegrid/ImageListLink.h"
#include "treegrid/ShiftState.h"
#include "treegrid/detail/NodePool.h"
#include "treegrid/ViewEvents.h"
#include "platform/toolkit/Canvas.h"

#include <QImage>
#include <QIODevice>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QBasicTimer>
#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QPoint>
#include <QRegion>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QDrag;
class QDropEvent;
class QPainter;
class QPagedPaintDevice;
class QAccessibleInterface;

namespace veltrum::toolkit {
class TCustomImageList;
}

namespace veltrum::grid {

namespace detail {
class TBorderFrameStyle;
}

class IGTEditLink;

// The colours a control style of the tree's own gives the parts the tree paints; an
// invalid colour is one the style leaves to the system.
struct TGTControlStyle {
  QColor TooltipGradientStart;  // a hint's background, from its top
  QColor TooltipGradientEnd;    // to its bottom
  QColor TooltipText;
};
struct TGridTreeClass;
class TBaseGridTree;
class TClipboardFormats;
class TGTColors;
class TGTDragImage;
class TGTHeader;
class TScrollBarOptions;
class TGTDragManager;
class THeaderWidget;
class THeaderFiller;

using TNodeArray = std::vector<PGridNode>;

// Events: one std::function member per event, fired through one virtual dispatcher.
// Reference parameters are the in-out ("var") parameters.
using TGTFreeNodeEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node)>;
using TGTGetNodeDataSizeEvent = std::function<void(TBaseGridTree* Sender, int& NodeDataSize)>;
using TGTInitNodeEvent = std::function<void(TBaseGridTree* Sender, PGridNode ParentNode, PGridNode Node,
                                            TGridNodeInitStates& InitialStates)>;
using TGTInitChildrenEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, std::uint32_t& ChildCount)>;
using TGTChangeEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node)>;
using TGTChangingEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, bool& Allowed)>;
using TGTStructureChangeEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TChangeReason Reason)>;
using TGTStateChangeEvent =
    std::function<void(TBaseGridTree* Sender, TGridTreeStates Enter, TGridTreeStates Leave)>;
using TGTUpdatingEvent = std::function<void(TBaseGridTree* Sender, TGTUpdateState State)>;
using TGTOperationEvent = std::function<void(TBaseGridTree* Sender, TGTOperationKind OperationKind)>;
using TGTCompareEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node1, PGridNode Node2,
                                           TColumnIndex Column, int& Result)>;
// The node's sort key for a column, for owners whose order in that column is first a
// plain number (a size): Key := the number, Result := true. When every child of a list
// gets a key, the list is ordered by the keys, smaller first (ascending), reading each
// node once, and only nodes with equal keys are compared through OnCompareNodes (for a
// tie-break such as the name). The order is the one OnCompareNodes alone gives, as long
// as it orders nodes with different keys as their keys are ordered. Result false for
// any child leaves that list to OnCompareNodes.
using TGTGetSortKeyEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, std::uint64_t& Key, bool& Result)>;
using TGTMeasureItemEvent =
    std::function<void(TBaseGridTree* Sender, QPainter* TargetCanvas, PGridNode Node, int& NodeHeight)>;
using TGTNodeMovingEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, PGridNode Target, bool& Allowed)>;
using TGTNodeMovedEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node)>;
using TGTNodeCopyingEvent = TGTNodeMovingEvent;
using TGTNodeCopiedEvent = TGTNodeMovedEvent;
using TGTFocusChangingEvent = std::function<void(TBaseGridTree* Sender, PGridNode OldNode, PGridNode NewNode,
                                                 TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
using TGTFocusChangeEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column)>;
using TGTAddToSelectionEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node)>;
using TGTRemoveFromSelectionEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node)>;
using TGTHotNodeChangeEvent = std::function<void(TBaseGridTree* Sender, PGridNode OldNode, PGridNode NewNode)>;
using TGTPopupEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column,
                                         const QPoint& P, bool& AskParent, QMenu*& PopupMenu)>;
using TGTIncrementalSearchEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, const QString& SearchText, int& Result)>;
using TGTDragAllowedEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, bool& Allowed)>;
using TGTScrollEvent = std::function<void(TBaseGridTree* Sender, int DeltaX, int DeltaY)>;
using TGTNodeClickEvent = std::function<void(TBaseGridTree* Sender, const THitInfo& HitInfo)>;
using TGTColumnClickEvent =
    std::function<void(TBaseGridTree* Sender, TColumnIndex Column, Qt::KeyboardModifiers Shift)>;
using TGTCanSplitterResizeNodeEvent =
    std::function<void(TBaseGridTree* Sender, QPoint P, PGridNode Node, TColumnIndex Column, bool& Allowed)>;
using TGTNodeHeightTrackingEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift,
                       QPoint& TrackPoint, QPoint P, bool& Allowed)>;
using TGTNodeHeightDblClickResizeEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift,
                       QPoint P, bool& Allowed)>;
using TGTKeyActionEvent =
    std::function<void(TBaseGridTree* Sender, int& CharCode, Qt::KeyboardModifiers& Shift, bool& DoDefault)>;
using TGTGetHelpContextEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, int& HelpContext)>;
// What a header click hit (handed to OnHeaderClick and OnHeaderDblClick).
using TGTHeaderHitPositions = std::uint8_t;
inline constexpr TGTHeaderHitPositions hhiNoWhere = 1u << 0;
inline constexpr TGTHeaderHitPositions hhiOnColumn = 1u << 1;
inline constexpr TGTHeaderHitPositions hhiOnIcon = 1u << 2;
inline constexpr TGTHeaderHitPositions hhiOnCheckbox = 1u << 3;
struct TGTHeaderHitInfo {
  int X = 0;
  int Y = 0;
  Qt::MouseButton Button = Qt::LeftButton;
  Qt::KeyboardModifiers Shift;
  bool Double = false;
  TColumnIndex Column = NoColumn;
  TGTHeaderHitPositions HitPosition = hhiNoWhere;
};
using TGTHeaderMouseEvent = std::function<void(TGTHeader* Sender, Qt::MouseButton Button,
                                               Qt::KeyboardModifiers Shift, int X, int Y)>;
using TGTHeaderMouseMoveEvent = std::function<void(TGTHeader* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TGTHeaderClickEvent = std::function<void(TGTHeader* Sender, const TGTHeaderHitInfo& HitInfo)>;
using TGTHeaderDraggingEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column, bool& Allowed)>;
using TGTHeaderDraggedEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column, TColumnPosition OldPosition)>;
using TGTHeaderDraggedOutEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column, QPoint DropPosition)>;
using TGTGetHeaderCursorEvent = std::function<void(TGTHeader* Sender, QCursor& Cursor)>;
using TGTColumnWidthTrackingEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column,
                                                       Qt::KeyboardModifiers Shift, QPoint& TrackPoint, QPoint P,
                                                       bool& Allowed)>;
using TGTBeforeColumnWidthTrackingEvent =
    std::function<void(TGTHeader* Sender, TColumnIndex Column, Qt::KeyboardModifiers Shift)>;
using TGTBeforeHeaderHeightTrackingEvent = std::function<void(TGTHeader* Sender, Qt::KeyboardModifiers Shift)>;
using TGTHeaderHeightTrackingEvent =
    std::function<void(TGTHeader* Sender, QPoint& P, Qt::KeyboardModifiers Shift, bool& Allowed)>;
using TGTColumnWidthDblClickResizeEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column,
                                                             Qt::KeyboardModifiers Shift, QPoint P, bool& Allowed)>;
using TGTCanSplitterResizeHeaderEvent = std::function<void(TGTHeader* Sender, QPoint P, bool& Allowed)>;
using TGTGetCursorEvent = std::function<void(TBaseGridTree* Sender, QCursor& Cursor)>;
// A wheel notch (WheelDelta in eighths of a degree, 120 a notch; MousePos on the screen);
// Handled true keeps the tree from scrolling.
using TGTMouseWheelEvent = std::function<void(TBaseGridTree* Sender, Qt::KeyboardModifiers Shift, int WheelDelta,
                                              QPoint MousePos, bool& Handled)>;
using TGTNotifyEvent = std::function<void(TBaseGridTree* Sender)>;
using TGTGetNodeProc = std::function<void(TBaseGridTree* Sender, PGridNode Node, void* Data, bool& Abort)>;

// Process-wide state of the control, set up by the first tree that is constructed.
struct TTreeGlobals {
  bool PlatformIsV6 = false;
  bool OleInitializedHere = false;
  std::uint16_t TreeReferenceFormat = 0;
  std::uint16_t TreeDataFormat = 0;
  std::uint16_t HtmlTextFormat = 0;
  std::uint16_t RichTextNoObjectsFormat = 0;
  std::uint16_t RichTextFormat = 0;
  std::uint16_t CsvTextFormat = 0;
  // The column-resize cursor of the header and the row-height resize cursor.
  Qt::CursorShape HeaderSplitCursor = Qt::ArrowCursor;
  Qt::CursorShape VertSplitCursor = Qt::ArrowCursor;
};
const TTreeGlobals& TreeGlobals();
// Runs the start-up once per process (atomic once-counter); later calls return at once.
void InitializeTreeGlobals();
// How many times the start-up actually ran (0 or 1).
int TreeGlobalsStartCount();

// Trees of this process that are alive: a tree reference in drag data is trusted only
// when it names one of them.
void RegisterLiveTree(TBaseGridTree* Tree);
// The shared position-cache worker: every tree holds a reference; the last one ends it.
void AddWorkerReference();
void ReleaseWorkerReference();
bool WorkerRunning();
std::size_t WorkerQueuedCount(const TBaseGridTree* Tree);
void UnregisterLiveTree(TBaseGridTree* Tree);
bool IsLiveTree(const void* Tree);
// The node stream of a "Grid Tree Data" block (a 4-byte count N, then N bytes); empty
// when N does not fit the block.
std::span<const std::byte> TreeDataPayload(std::span<const std::byte> Block);

using TFormatArray = std::vector<std::uint16_t>;
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
// Shift: the keys held and, over the tree, every button pressed on it that is still
// down; a drop names exactly one button.
using TGTDragOverEvent = std::function<void(TBaseGridTree* Sender, QObject* Source, TShiftState Shift,
                                            TDragState State, QPoint Pt, TDropMode Mode, std::uint32_t& Effect,
                                            bool& Accept)>;
using TGTDragDropEvent = std::function<void(TBaseGridTree* Sender, QObject* Source,
                                            const std::shared_ptr<dragdrop::IDataObject>& DataObject,
                                            const TFormatArray& Formats, TShiftState Shift, QPoint Pt,
                                            std::uint32_t& Effect, TDropMode Mode)>;

enum TGTHintMode : std::uint8_t { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum TGTHintKind : std::uint8_t { vhkText, vhkOwnerDraw };
enum TGTTooltipLineBreakStyle : std::uint8_t { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };
struct TGTHintData {
  TBaseGridTree* Tree = nullptr;
  PGridNode Node = nullptr;
  TColumnIndex Column = NoColumn;
  QRect HintRect;
  QString HintText;
  // The cell's reading order and its text alignment, mirrored for right-to-left reading.
  TBiDiMode BidiMode = bdLeftToRight;
  TAlignment Alignment = taLeftJustify;
  TGTTooltipLineBreakStyle LineBreakStyle = hlbDefault;
};
// What a hint request decided: the text, where it shows, where it stays valid.
struct TGTHintRequest {
  QString Text;
  QPoint Position;
  QRect CursorRect;
  bool OwnerDraw = false;
  bool Show = false;
};
using TGTGetHintKindEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, TGTHintKind& Kind)>;
using TGTGetHintSizeEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, QRect& R)>;
using TGTDrawHintEvent = std::function<void(TBaseGridTree* Sender, QPainter& HintCanvas, PGridNode Node,
                                            const QRect& R, TColumnIndex Column)>;

class TBaseGridTree : public QAbstractScrollArea {
  // Not for callers: update() on the scroll area leaves the rows stale. InvalidateTree()
  // repaints them.
  using QAbstractScrollArea::update;

 public:
  explicit TBaseGridTree(QWidget* parent = nullptr);
  ~TBaseGridTree() override;
  TBaseGridTree(const TBaseGridTree&) = delete;
  TBaseGridTree& operator=(const TBaseGridTree&) = delete;

  virtual const TGridTreeClass* ClassType() const;

  // ---- Node record and tree structure --------------------------------------------
  virtual PGridNode AddChild(PGridNode Parent, void* UserData = nullptr);
  PGridNode InsertNode(PGridNode Node, TGTNodeAttachMode Mode, void* UserData = nullptr);
  void DeleteNode(PGridNode Node, bool ReIndex = true);
  void DeleteChildren(PGridNode Node, bool ResetHasChildren = false);
  void DeleteNodes(const TNodeArray& Nodes);
  virtual void DeleteSelectedNodes();
  virtual void Clear();
  void* GetNodeData(PGridNode Node);
  template <typename T>
  T* GetNodeData(PGridNode Node) {
    return static_cast<T*>(GetNodeData(Node));
  }
  // Writes a pointer into the first 8 bytes of the data area; refused (false) when the
  // data area is smaller than a pointer.
  bool SetNodeData(PGridNode Node, void* UserData);
  // The shared forms: the data area gets the object's address as above, and the node
  // holds one reference on the object until it is freed (vsReleaseCallOnUserDataRequired).
  // A read-only tree adds no node and takes no reference.
  PGridNode AddChild(PGridNode Parent, std::shared_ptr<void> UserData);
  bool SetNodeData(PGridNode Node, std::shared_ptr<void> UserData);
  bool IsEmpty() const { return FRoot->ChildCount == 0; }
  std::uint32_t GetNodeLevel(PGridNode Node) const;
  bool HasAsParent(PGridNode Node, PGridNode PotentialParent) const;

  int NodeDataSize() const { return FNodeDataSize; }
  void SetNodeDataSize(int Value);
  std::uint32_t RootNodeCount() const;
  void SetRootNodeCount(std::uint32_t Value);
  std::uint32_t DefaultNodeHeight() const { return FDefaultNodeHeight; }
  void SetDefaultNodeHeight(std::uint32_t Value);
  std::uint32_t ChildCount(PGridNode Node);
  virtual void SetChildCount(PGridNode Node, std::uint32_t NewChildCount);
  // Appends Count zero-filled children below Node in one step: counts and heights are
  // updated once, nothing is sorted, measured or announced. For an owner that makes a
  // node's children itself when the node is first asked for them (OnInitChildren, with
  // ChildCount set to the new count); returns the first new child.
  PGridNode AppendChildren(PGridNode Node, std::uint32_t Count);
  bool ChildrenInitialized(PGridNode Node) const;
  PGridNode NodeParent(PGridNode Node) const;
  void SetNodeParent(PGridNode Node, PGridNode Value);
  PGridNode RootNode() const { return FRoot; }
  std::uint32_t VisibleCount() const { return FVisibleCount; }
  std::uint32_t UpdateCount() const { return FUpdateCount; }
  // Nodes in the tree (root excluded); initialises the whole tree first.
  std::uint32_t TotalCount();
  // Reserves a per-node internal area of Size bytes; only while the tree has no nodes.
  // The result is the offset InternalData takes.
  std::uint32_t ReserveInternalData(std::uint32_t Size);
  // A node's internal area at the offset ReserveInternalData gave (after its data area).
  std::byte* InternalData(PGridNode Node, std::uint32_t Offset) const {
    return reinterpret_cast<std::byte*>(Node) + Offset + (FNodeDataSize > 0 ? FNodeDataSize : 0);
  }
  // The header's main column changed: an edit ends, accessibility clients are told.
  virtual void MainColumnChanged();
  // The tree that owns a node: climbs to the root.
  static TBaseGridTree* TreeOfNode(PGridNode Node);

  // ---- Initialisation, relocation, order --------------------------------------------
  virtual void InitNode(PGridNode Node);
  virtual void InitChildren(PGridNode Node);
  virtual void ReinitNode(PGridNode Node, bool Recursive);
  virtual void ReinitChildren(PGridNode Node, bool Recursive);
  virtual void ResetNode(PGridNode Node);
  void ValidateNode(PGridNode Node, bool Recursive);
  void ValidateChildren(PGridNode Node, bool Recursive);
  void InitRecursive(PGridNode Node, std::uint32_t Levels = 0xFFFFFFFF, bool pVisibleOnly = true);
  void MoveTo(PGridNode Source, PGridNode Target, TGTNodeAttachMode Mode, bool ChildrenOnly);
  std::uint32_t AbsoluteIndex(PGridNode Node);
  int CompareNodeOrder(PGridNode Node1, PGridNode Node2, bool ConsiderChildrenAbove) const;

  // ---- Iteration ---------------------------------------------------------------------
  PGridNode GetFirst(bool ConsiderChildrenAbove = false);
  PGridNode GetFirstNoInit(bool ConsiderChildrenAbove = false) const;
  PGridNode GetNext(PGridNode Node, bool ConsiderChildrenAbove = false);
  PGridNode GetNextNoInit(PGridNode Node, bool ConsiderChildrenAbove = false) const;
  PGridNode GetPrevious(PGridNode Node, bool ConsiderChildrenAbove = false);
  PGridNode GetPreviousNoInit(PGridNode Node, bool ConsiderChildrenAbove = false) const;
  PGridNode GetLast(PGridNode Node = nullptr, bool ConsiderChildrenAbove = false);
  PGridNode GetLastNoInit(PGridNode Node = nullptr, bool ConsiderChildrenAbove = false) const;
  PGridNode GetFirstChild(PGridNode Node);
  PGridNode GetLastChild(PGridNode Node);
  PGridNode GetFirstChildNoInit(PGridNode Node) const;
  PGridNode GetLastChildNoInit(PGridNode Node) const;
  PGridNode GetNextSibling(PGridNode Node);
  PGridNode GetPreviousSibling(PGridNode Node);
  PGridNode GetNextSiblingNoInit(PGridNode Node) const { return Node ? Node->NextSibling : nullptr; }
  PGridNode GetPreviousSiblingNoInit(PGridNode Node) const { return Node ? Node->PrevSibling : nullptr; }
  PGridNode GetFirstInitialized(bool ConsiderChildrenAbove = false) const;
  PGridNode GetNextInitialized(PGridNode Node, bool ConsiderChildrenAbove = false) const;
  PGridNode GetPreviousInitialized(PGridNode Node, bool ConsiderChildrenAbove = false) const;
  PGridNode GetLastInitialized(PGridNode Node = nullptr, bool ConsiderChildrenAbove = false) const;
  PGridNode GetFirstSelected(bool ConsiderChildrenAbove = false);
  PGridNode GetNextSelected(PGridNode Node, bool ConsiderChildrenAbove = false);
  PGridNode GetPreviousSelected(PGridNode Node, bool ConsiderChildrenAbove = false);
  PGridNode GetFirstCutCopy(bool ConsiderChildrenAbove = false);
  PGridNode GetNextCutCopy(PGridNode Node, bool ConsiderChildrenAbove = false);
  PGridNode GetPreviousCutCopy(PGridNode Node, bool ConsiderChildrenAbove = false);
  PGridNode GetFirstLeaf();
  PGridNode GetNextLeaf(PGridNode Node);
  PGridNode GetPreviousLeaf(PGridNode Node);
  PGridNode GetFirstLevel(std::uint32_t NodeLevel);
  PGridNode GetNextLevel(PGridNode Node, std::uint32_t NodeLevel);
  PGridNode GetPreviousLevel(PGridNode Node, std::uint32_t NodeLevel);
  PGridNode GetFirstVisible(PGridNode Node = nullptr, bool ConsiderChildrenAbove = true,
                            bool IncludeFiltered = false);
  PGridNode GetFirstVisibleNoInit(PGridNode Node = nullptr, bool ConsiderChildrenAbove = true,
                                  bool IncludeFiltered = false) const;
  PGridNode GetNextVisible(PGridNode Node, bool ConsiderChildrenAbove = true);
  PGridNode GetNextVisibleNoInit(PGridNode Node, bool ConsiderChildrenAbove = true) const;
  PGridNode GetPreviousVisible(PGridNode Node, bool ConsiderChildrenAbove = true);
  PGridNode GetPreviousVisibleNoInit(PGridNode Node, bool ConsiderChildrenAbove = true) const;
  PGridNode GetLastVisible(PGridNode Node = nullptr, bool ConsiderChildrenAbove = true,
                           bool IncludeFiltered = false);
  PGridNode GetLastVisibleNoInit(PGridNode Node = nullptr, bool ConsiderChildrenAbove = true,
                                 bool IncludeFiltered = false) const;
  PGridNode GetFirstVisibleChild(PGridNode Node, bool IncludeFiltered = false);
  PGridNode GetFirstVisibleChildNoInit(PGridNode Node, bool IncludeFiltered = false) const;
  PGridNode GetLastVisibleChild(PGridNode Node, bool IncludeFiltered = false);
  PGridNode GetLastVisibleChildNoInit(PGridNode Node, bool IncludeFiltered = false) const;
  PGridNode GetNextVisibleSibling(PGridNode Node, bool IncludeFiltered = false);
  PGridNode GetPreviousVisibleSibling(PGridNode Node, bool IncludeFiltered = false);
  PGridNode GetNextVisibleSiblingNoInit(PGridNode Node, bool IncludeFiltered = false) const;
  PGridNode GetPreviousVisibleSiblingNoInit(PGridNode Node, bool IncludeFiltered = false) const;
  PGridNode GetVisibleParent(PGridNode Node, bool IncludeFiltered = false) const;
  PGridNode IterateSubtree(PGridNode Node, const TGTGetNodeProc& Callback, void* Data,
                           TGridNodeStates Filter = 0, bool DoInit = false, bool ChildNodesOnly = false);

  // Range-for over one iteration order: for (PGridNode n : tree.Nodes()) ...
  enum TGZGridNodeEnumerationMode : std::uint8_t {
    vneAll, vneChild, vneCutCopy, vneInitialized, vneLeaf, vneLevel, vneNoInit, vneSelected,
    vneVisible, vneVisibleChild, vneVisibleNoInitChild, vneVisibleNoInit, vneChecked,
  };
  struct TGTGridNodeEnumeration;
  struct TGTGridNodeEnumerator {
    const TGTGridNodeEnumeration* FEnumeration;
    PGridNode FNode = nullptr;
    bool FCanMoveNext = true;
    bool MoveNext();
    PGridNode Current() const { return FNode; }
    // range-for adaptor
    PGridNode operator*() const { return FNode; }
    TGTGridNodeEnumerator& operator++() { MoveNext(); return *this; }
    bool operator!=(std::nullptr_t) const { return FNode != nullptr; }
  };
  struct TGTGridNodeEnumeration {
    TGZGridNodeEnumerationMode FMode;
    TBaseGridTree* FTree;
    bool FConsiderChildrenAbove = false;
    PGridNode FNode = nullptr;
    std::uint32_t FNodeLevel = 0;
    bool FIncludeFiltered = false;
    TCheckState FCheckState = csCheckedNormal;
    TGTGridNodeEnumerator GetEnumerator() const { return {this}; }
    TGTGridNodeEnumerator begin() const { TGTGridNodeEnumerator e{this}; e.MoveNext(); return e; }
    std::nullptr_t end() const { return nullptr; }
  };
  TGTGridNodeEnumeration Nodes(bool ConsiderChildrenAbove = false);
  TGTGridNodeEnumeration ChildNodes(PGridNode Node);
  TGTGridNodeEnumeration CutCopyNodes(bool ConsiderChildrenAbove = false);
  TGTGridNodeEnumeration InitializedNodes(bool ConsiderChildrenAbove = false);
  TGTGridNodeEnumeration LeafNodes();
  TGTGridNodeEnumeration LevelNodes(std::uint32_t NodeLevel);
  TGTGridNodeEnumeration NoInitNodes(bool ConsiderChildrenAbove = false);
  TGTGridNodeEnumeration SelectedNodes(bool ConsiderChildrenAbove = false);
  TGTGridNodeEnumeration VisibleNodes(PGridNode Node = nullptr, bool ConsiderChildrenAbove = true,
                                      bool IncludeFiltered = false);
  TGTGridNodeEnumeration VisibleChildNodes(PGridNode Node, bool IncludeFiltered = false);
  TGTGridNodeEnumeration VisibleChildNoInitNodes(PGridNode Node, bool IncludeFiltered = false);
  TGTGridNodeEnumeration VisibleNoInitNodes(PGridNode Node = nullptr, bool ConsiderChildrenAbove = true,
                                            bool IncludeFiltered = false);

  // ---- Node states and visibility ---------------------------------------------------
  bool Expanded(PGridNode Node) const { return Node && Node->Has(vsExpanded); }
  void SetExpanded(PGridNode Node, bool Value);
  bool IsVisible(PGridNode Node);
  void SetVisible(PGridNode Node, bool Value);
  bool IsFiltered(PGridNode Node) const { return Node && Node->Has(vsFiltered); }
  void SetFiltered(PGridNode Node, bool Value);
  bool IsDisabled(PGridNode Node) const { return Node && Node->Has(vsDisabled); }
  void SetDisabled(PGridNode Node, bool Value);
  bool HasChildren(PGridNode Node) const { return (Node ? Node : FRoot)->Has(vsHasChildren); }
  void SetHasChildren(PGridNode Node, bool Value);
  bool MultiLine(PGridNode Node) const { return Node && Node != FRoot && Node->Has(vsMultiline); }
  void SetMultiline(PGridNode Node, bool Value);
  std::uint32_t NodeHeight(PGridNode Node);
  void SetNodeHeight(PGridNode Node, std::uint32_t Value);
  std::uint8_t VerticalAlignment(PGridNode Node) const { return Node ? Node->Align : 0; }
  void SetVerticalAlignment(PGridNode Node, std::uint8_t Value);
  bool VisiblePath(PGridNode Node) const;
  void SetVisiblePath(PGridNode Node, bool Value);
  bool FullyVisible(PGridNode Node) const;
  void SetFullyVisible(PGridNode Node, bool Value);
  bool IsEffectivelyFiltered(PGridNode Node) const;
  bool IsEffectivelyVisible(PGridNode Node) const;
  virtual void FullExpand(PGridNode Node = nullptr);
  virtual void FullCollapse(PGridNode Node = nullptr);
  // Asks OnMeasureItem for the node's height once; a null Canvas measures on the tree's
  // own canvas (UseCanvas).
  virtual void MeasureItemHeight(QPainter* Canvas, PGridNode Node);
  // Expands a collapsed node or collapses an expanded one, asking OnExpanding or
  // OnCollapsing first and keeping heights and the visible count.
  virtual void ToggleNode(PGridNode Node);
  void CancelOperation();
  bool OperationCanceled() const { return FOperationCount > 0 && FOperationCanceled; }

  // ---- Selection and focus (Selection.cpp, SelectionBatch.cpp, Focus.cpp, RubberBand.cpp)
  bool Selected(PGridNode Node) const { return Node && Node->Has(vsSelected); }
  void SetSelected(PGridNode Node, bool Value);
  std::uint32_t SelectedCount() const { return FSelectionCount; }
  // The selected nodes ascending by address: the first SelectedCount entries.
  std::span<const PGridNode> SelectionArray() const { return {FSelection.data(), FSelectionCount}; }
  bool SelectionLocked() const { return FSelectionLocked; }
  void SetSelectionLocked(bool Value) { FSelectionLocked = Value; }
  void ClearSelection() { ClearSelection(true); }
  virtual void ClearSelection(bool FireChange);
  virtual void AddToSelection(PGridNode Node, bool NotifySynced);
  // Adds the list (reordered in place); returns whether anything was added.
  virtual bool AddToSelection(TNodeArray& NewItems, int NewLength, bool ForceInsert = false);
  virtual void RemoveFromSelection(PGridNode Node);
  virtual void SelectNodes(PGridNode StartNode, PGridNode EndNode, bool AddOnly);
  virtual void ToggleSelection(PGridNode StartNode, PGridNode EndNode);
  virtual void UnselectNodes(PGridNode StartNode, PGridNode EndNode);
  void SelectAll(bool VisibleOnly);
  void InvertSelection(bool VisibleOnly);
  // The selection in tree order; with Resolve the descendants of selected nodes are left out.
  TNodeArray GetSortedSelection(bool Resolve) const;
  PGridNode FocusedNode() const { return FFocusedNode; }
  void SetFocusedNode(PGridNode Node);
  TColumnIndex FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TColumnIndex Value);
  virtual void SetFocusedNodeAndColumn(PGridNode Node, TColumnIndex Column);
  PGridNode RangeAnchor() const { return FRangeAnchor; }
  PGridNode NextNodeToSelect() const { return FNextNodeToSelect; }
  // Removes every odd (marked) entry of the first Count in place, keeping the order of
  // the rest; returns how many were kept.
  static int PackArray(TNodeArray& Array, int Count);
  PGridNode HotNode() const { return FCurrentHotNode; }
  // Only stores the node: no event, nothing repainted.
  void SetHotNode(PGridNode Node) { FCurrentHotNode = Node; }
  PGridNode DropTargetNode() const { return FDropTargetNode; }
  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }

  // ---- Options ------------------------------------------------------------------------
  TCustomGridTreeOptions& TreeOptionsBase() { return *FOptions; }
  const TCustomGridTreeOptions& TreeOptionsBase() const { return *FOptions; }
  // Whether the tree has its window (Qt: the native widget was created, e.g. by show()
  // or winId()); most option reactions and delayed notifications need one.
  bool HandleAllocated() const;

  // ---- Change notification and update batching -------------------------------------
  virtual void BeginUpdate();
  virtual void EndUpdate();
  void BeginSynch();
  void EndSynch();
  bool IsUpdating() const { return FUpdateCount > 0; }
  virtual void Change(PGridNode Node);
  virtual void StructureChanged(PGridNode Node, TChangeReason Reason);
  TGridTreeStates TreeStates() const { return FStates; }
  std::uint32_t ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(std::uint32_t Value) { FChangeDelay = Value; }

  // ---- Sorting -----------------------------------------------------------------------
  virtual void Sort(PGridNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit = true);
  virtual void SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit = true);
  // With toAutoSort: sorts Node's children by the header's sort column and direction.
  void AutoSortChildren(PGridNode Node);
  // The header's sort column and direction (set them there): what automatic sorting
  // sorts by.
  TColumnIndex SortColumn() const;
  TSortDirection SortDirection() const;

  // ---- General properties used by the model ----------------------------------------
  std::uint32_t BottomSpace() const { return FBottomSpace; }
  void SetBottomSpace(std::uint32_t Value);
  int TextMargin() const { return FTextMargin; }
  void SetTextMargin(int Value) { FTextMargin = Value; }
  // The vertical scroll range: root TotalHeight + BottomSpace - root NodeHeight.
  std::uint32_t RangeY() const { return FRangeY; }

  // ---- Invariants ----------------------------------------------------------------------
  // Checks sibling links, Index, ChildCount, parent chains, TotalCount, TotalHeight,
  // VisibleCount, the has-children rule and the selection count; returns the first
  // fault found, empty when the structure is sound. O(nodes), no recursion.
  std::string CheckInvariants() const;

  // ---- Events --------------------------------------------------------------------------
  TGTFreeNodeEvent OnFreeNode;
  TGTGetNodeDataSizeEvent OnGetNodeDataSize;
  TGTInitNodeEvent OnInitNode;
  TGTInitChildrenEvent OnInitChildren;
  TGTChangeEvent OnResetNode;
  TGTNodeMovingEvent OnNodeMoving;
  TGTNodeMovedEvent OnNodeMoved;
  TGTNodeCopyingEvent OnNodeCopying;
  TGTNodeCopiedEvent OnNodeCopied;
  TGTChangeEvent OnChange;
  TGTStructureChangeEvent OnStructureChange;
  TGTStateChangeEvent OnStateChange;
  TGTUpdatingEvent OnUpdating;
  TGTOperationEvent OnStartOperation;
  TGTOperationEvent OnEndOperation;
  TGTCompareEvent OnCompareNodes;
  TGTGetSortKeyEvent OnGetSortKey;
  TGTMeasureItemEvent OnMeasureItem;
  TGTChangingEvent OnExpanding;
  TGTChangeEvent OnExpanded;
  TGTChangingEvent OnCollapsing;
  TGTChangeEvent OnCollapsed;
  TGTFocusChangingEvent OnFocusChanging;
  TGTFocusChangeEvent OnFocusChanged;
  TGTAddToSelectionEvent OnAddToSelection;
  TGTRemoveFromSelectionEvent OnRemoveFromSelection;
  TGTHotNodeChangeEvent OnHotChange;
  TGTPopupEvent OnGetPopupMenu;
  TGTIncrementalSearchEvent OnIncrementalSearch;
  TGTDragAllowedEvent OnDragAllowed;
  TGTScrollEvent OnScroll;
  TGTNodeClickEvent OnNodeClick;
  TGTNodeClickEvent OnNodeDblClick;
  TGTColumnClickEvent OnColumnClick;
  TGTColumnClickEvent OnColumnDblClick;
  TGTCanSplitterResizeNodeEvent OnCanSplitterResizeNode;
  TGTNodeHeightTrackingEvent OnNodeHeightTracking;
  TGTNodeHeightDblClickResizeEvent OnNodeHeightDblClickResize;
  TGTGetCursorEvent OnGetCursor;
  TGTKeyActionEvent OnKeyAction;
  TGTDragOverEvent OnDragOver;
  TGTGetHintKindEvent OnGetHintKind;
  TGTGetHintSizeEvent OnGetHintSize;
  TGTDrawHintEvent OnDrawHint;
  TGTHintMode HintMode = hmDefault;
  // The hint decision for a pointer position (client coordinates): 0 shows, 1 does not.
  int HandleHintShow(QPoint CursorPos, TGTHintRequest& Request);
  // Shows what HandleHintShow decided: the tree's hint window, the toolkit's tooltip for
  // the default mode, or nothing; returns whether a hint is up.
  bool ShowHintAt(QPoint CursorPos);
  const QRect& LastHintRect() const { return FLastHintRect; }
  TGTDragDropEvent OnDragDrop;
  TGTHeaderMouseEvent OnHeaderMouseDown;
  TGTHeaderMouseEvent OnHeaderMouseUp;
  TGTHeaderMouseMoveEvent OnHeaderMouseMove;
  TGTHeaderClickEvent OnHeaderClick;
  TGTHeaderClickEvent OnHeaderDblClick;
  TGTHeaderDraggingEvent OnHeaderDragging;
  TGTHeaderDraggedEvent OnHeaderDragged;
  TGTHeaderDraggedOutEvent OnHeaderDraggedOut;
  TGTGetHeaderCursorEvent OnGetHeaderCursor;
  TGTBeforeColumnWidthTrackingEvent OnBeforeColumnWidthTracking;
  TGTColumnWidthTrackingEvent OnColumnWidthTracking;
  TGTHeaderNotifyEvent OnAfterColumnWidthTracking;
  TGTBeforeHeaderHeightTrackingEvent OnBeforeHeaderHeightTracking;
  TGTHeaderHeightTrackingEvent OnHeaderHeightTracking;
  std::function<void(TGTHeader* Sender)> OnAfterHeaderHeightTracking;
  TGTColumnWidthDblClickResizeEvent OnColumnWidthDblClickResize;
  TGTHeaderHeightTrackingEvent OnHeaderHeightDblClickResize;
  TGTCanSplitterResizeColumnEvent OnCanSplitterResizeColumn;
  TGTCanSplitterResizeHeaderEvent OnCanSplitterResizeHeader;
  TGTGetHelpContextEvent OnGetHelpContext;
  // The pointer came onto the control or left it (the rows, the header and the bars).
  TGTMouseWheelEvent OnMouseWheel;
  TGTNotifyEvent OnMouseEnter;
  TGTNotifyEvent OnMouseLeave;
  // Tab and Shift+Tab stay in the tree instead of moving to the next control.
  bool WantTabs = false;
  // The pointer over a hot node shows this cursor (toHotTrack).
  QCursor HotCursor;
  // A context menu without a handler: shown for every right click when set. The menu is
  // the owner's; one that goes is forgotten.
  QPointer<QMenu> PopupMenu;

  // ---- Dispatchers (one per event; a derived tree may answer without the event) ------
  virtual void DoFreeNode(PGridNode Node);
  virtual void DoInitNode(PGridNode ParentNode, PGridNode Node, TGridNodeInitStates& InitStates);
  virtual bool DoInitChildren(PGridNode Node, std::uint32_t& ChildCount);
  virtual void DoResetNode(PGridNode Node);
  virtual bool DoNodeMoving(PGridNode Node, PGridNode Target);
  virtual void DoNodeMoved(PGridNode Node);
  virtual bool DoNodeCopying(PGridNode Node, PGridNode Target);
  virtual void DoNodeCopied(PGridNode Node);
  virtual void DoChange(PGridNode Node);
  virtual void DoStructureChange(PGridNode Node, TChangeReason Reason);
  virtual void DoStateChange(TGridTreeStates Enter, TGridTreeStates Leave = 0);
  virtual void DoUpdating(TGTUpdateState State);
  virtual void DoStartOperation(TGTOperationKind Kind);
  virtual void DoEndOperation(TGTOperationKind Kind);
  virtual int DoCompareNodes(PGridNode Node1, PGridNode Node2, TColumnIndex Column);
  // False when the node has no key for the column (no OnGetSortKey, or it said so).
  virtual bool DoGetSortKey(PGridNode Node, TColumnIndex Column, std::uint64_t& Key);
  virtual void DoMeasureItem(QPainter* Canvas, PGridNode Node, int& NodeHeight);
  virtual bool DoExpanding(PGridNode Node);
  virtual void DoExpanded(PGridNode Node);
  virtual bool DoCollapsing(PGridNode Node);
  virtual void DoCollapsed(PGridNode Node);
  virtual bool DoFocusChanging(PGridNode OldNode, PGridNode NewNode, TColumnIndex OldColumn,
                               TColumnIndex NewColumn);
  virtual void DoFocusChanged(PGridNode Node, TColumnIndex Column);
  virtual void DoRemoveFromSelection(PGridNode Node);
  virtual void DoHotChange(PGridNode OldNode, PGridNode NewNode);
  virtual QMenu* DoGetPopupMenu(PGridNode Node, TColumnIndex Column, const QPoint& Position);
  virtual int DoIncrementalSearch(PGridNode Node, const QString& Text);
  virtual bool DoDragAllowed(PGridNode Node, TColumnIndex Column);
  virtual void NotifyScroll(int DeltaX, int DeltaY);
  // Runs Use on Canvas, or, for a null Canvas, on the tree's own canvas: a measuring
  // canvas in the tree's font, its state restored afterwards.
  void UseCanvas(QPainter* Canvas, const std::function<void(QPainter&)>& Use);
  virtual int DoGetNodeWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas);
  virtual int DoGetNodeExtraWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas);
  virtual QPoint DoGetCellContentMargin(PGridNode Node, TColumnIndex Column, TGTCellContentMarginType Type,
                                        QPainter* Canvas);
  virtual void DoPaintNode(TGTPaintInfo& PaintInfo);
  // Mouse input and hot tracking.
  virtual void DoNodeClick(const THitInfo& HitInfo);
  virtual void DoNodeDblClick(const THitInfo& HitInfo);
  virtual void DoColumnClick(TColumnIndex Column, Qt::KeyboardModifiers Shift);
  virtual void DoColumnDblClick(TColumnIndex Column, Qt::KeyboardModifiers Shift);
  virtual void DoCanSplitterResizeNode(QPoint P, PGridNode Node, TColumnIndex Column, bool& Allowed);
  // Whether the node's height may follow the pointer (true unless the owner refuses).
  virtual bool DoNodeHeightTracking(PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift,
                                    QPoint& TrackPoint, QPoint P);
  // Whether a double click on a row splitter resets the node's height (true unless refused).
  virtual bool DoNodeHeightDblClickResize(PGridNode Node, TColumnIndex Column, Qt::KeyboardModifiers Shift, QPoint P);
  virtual void DoGetCursor(QCursor& Cursor);
  // Whether the owner took the wheel notch.
  virtual bool DoMouseWheel(Qt::KeyboardModifiers Shift, int WheelDelta, QPoint MousePos);
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  // The drag manager of the owner's own, or null (the tree then makes its own).
  virtual std::shared_ptr<TGTDragManager> DoCreateDragManager();
  // The header's mouse, click, drag and cursor notices; Sender of their events is the header.
  virtual void DoHeaderMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoHeaderMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoHeaderMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void DoHeaderClick(const TGTHeaderHitInfo& HitInfo);
  virtual void DoHeaderDblClick(const TGTHeaderHitInfo& HitInfo);
  // Whether the column may be dragged (true unless the owner refuses).
  virtual bool DoHeaderDragging(TColumnIndex Column);
  virtual void DoHeaderDragged(TColumnIndex Column, TColumnPosition OldPosition);
  virtual void DoHeaderDraggedOut(TColumnIndex Column, QPoint DropPosition);
  virtual void DoGetHeaderCursor(QCursor& Cursor);

  // ---- The painted control: appearance ---------------------------------------------
  // (TreeView.cpp) Defaults are set by the constructor; setters repaint as needed.
  TGTHeader& Header() const { return *FHeader; }
  TGTColors& Colors() const { return *FColors; }
  TScrollBarOptions& ScrollBarOptions() const { return *FScrollBarOptions; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  std::uint32_t AnimationDuration() const { return FAnimationDuration; }
  void SetAnimationDuration(std::uint32_t Value);
  const QImage& Background() const { return FBackground; }
  void SetBackground(const QImage& Value);
  int BackgroundOffsetX() const { return FBackgroundOffsetX; }
  int BackgroundOffsetY() const { return FBackgroundOffsetY; }
  void SetBackgroundOffsetX(int Value);
  void SetBackgroundOffsetY(int Value);
  bool BackGroundImageTransparent() const { return FBackgroundImageTransparent; }
  void SetBackGroundImageTransparent(bool Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Inside the border: the bevels (a kind, an inner and an outer cut, each BevelWidth wide
  // on the edges BevelEdges names), then BorderWidth pixels in Colors.BorderColor, then
  // the scroll bars and the rows (TreeBorder.cpp).
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TGTButtonFillMode ButtonFillMode() const { return FButtonFillMode; }
  void SetButtonFillMode(TGTButtonFillMode Value);
  TGTButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TGTButtonStyle Value);
  // The tree's background colour (clWindow unless set).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The colour of the nodes' text (clWindowText unless set); the expand buttons' bars
  // are drawn in it too.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);
  TGTDrawSelectionMode DrawSelectionMode() const { return FDrawSelectionMode; }
  void SetDrawSelectionMode(TGTDrawSelectionMode Value) { FDrawSelectionMode = Value; }
  const QString& EmptyListMessage() const { return FEmptyListMessage; }
  void SetEmptyListMessage(const QString& Value);
  const toolkit::TCustomImageList* Images() const { return FImages.List(); }
  void SetImages(const toolkit::TCustomImageList* Value);
  const toolkit::TCustomImageList* StateImages() const { return FStateImages.List(); }
  void SetStateImages(const toolkit::TCustomImageList* Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TGTLineMode LineMode() const { return FLineMode; }
  void SetLineMode(TGTLineMode Value);
  TGTLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TGTLineStyle Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int ImagesMargin() const { return FImagesMargin; }
  TGTNodeAlignment NodeAlignment() const { return FNodeAlignment; }
  void SetNodeAlignment(TGTNodeAlignment Value);
  int SelectionBlendFactor() const { return FSelectionBlendFactor; }
  void SetSelectionBlendFactor(int Value) { FSelectionBlendFactor = Value; }
  int SelectionCurveRadius() const { return FSelectionCurveRadius; }
  void SetSelectionCurveRadius(int Value);
  void SetTextMarginAndRepaint(int Value);
  // The tree double-buffers itself: always true, writing changes nothing.
  bool DoubleBuffered() const { return true; }
  void SetDoubleBuffered(bool) {}
  std::uint32_t AutoExpandDelay = 1000;
  std::uint32_t AutoScrollDelay = 1000;
  std::uint32_t AutoScrollInterval = 1;
  std::uint32_t EditDelay = 1000;
  std::uint32_t IncrementalSearchTimeout = 1000;
  int DragWidth = 200;
  int DragHeight = 350;
  Qt::DropActions DragOperations = Qt::CopyAction | Qt::MoveAction;
  TDragMode DragMode = dmManual;
  // A wheel step of this many lines scrolls a page per notch.
  static constexpr int WheelPageScroll = -1;
  TGTNodeAttachMode DefaultPasteMode = amAddChildLast;
  // The drop mode of the last drag over the tree (set by the drop-target code).
  TDropMode LastDropMode() const { return FLastDropMode; }
  void SetLastDropMode(TDropMode Value) { FLastDropMode = Value; }

  // Copies the appearance, the owned option objects and the root count of another
  // tree (no nodes or data); raises EGridTreeError for a read-only tree.
  void Assign(const TBaseGridTree& Source);
  // Grows DefaultNodeHeight to the font's "Tg" height + 2 (never shrinks it).
  virtual void AdjustHeightToFont(bool IsDpiChange);
  // Scales the sizes by M/D with toAutoChangeScale (a resolution change).
  void ScaleTree(int M, int D);
  // MulDiv(N, the control's logical DPI, 96); Qt 6 scales for us, so this is N.
  int ScaledPixels(int N) const;
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool IsLoading() const { return FLoading; }
  // Marks the tree as being set up from stored settings; EndLoading runs the loaded step.
  void BeginLoading() { FLoading = true; }
  void EndLoading();
  bool IsEditing() const { return (FStates & tsEditing) != 0; }
  // Focusable only while enabled and shown on a window that is shown.
  bool CanFocus() const;
  TAlignment ControlsAlignment() const { return FAlignment; }
  bool ToolkitStyleEnabled() const { return FToolkitStyleEnabled; }
  // A control style of the tree's own, other than the application's look, with the
  // colours it gives what the tree paints; while one is set the style is active.
  void SetControlStyle(std::optional<TGTControlStyle> Style);
  const std::optional<TGTControlStyle>& ControlStyle() const { return FControlStyle; }
  virtual void UpdateStyleState();
  bool IsMouseSelecting() const { return (FStates & (tsDrawSelPending | tsDrawSelecting)) != 0; }
  // An animation is moving the pixels of Widget on screen (the widget then paints
  // nothing of its own).
  bool MovingPixels(const QWidget* Widget) const;
  // Slides the header and the rows right of Edge (client x) by Change pixels in 32 steps
  // on screen, as a column's width change; setting the width is the caller's.
  void AnimateColumnEdge(int Edge, int Change);
  bool Dragging() const { return (FStates & (tsOLEDragPending | tsOLEDragging)) != 0; }
  int ClientWidth() const;
  int ClientHeight() const;

  // ---- Hit testing and node geometry (HitTesting.cpp) ------------------------------
  QRect GetDisplayRect(PGridNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped = false,
                       bool ApplyCellContentMargin = false);
  void GetOffsets(PGridNode Node, TGTOffsets& Offsets, TGTElement StopAtElement, TColumnIndex Column = NoColumn);
  int GetOffset(TGTElement Element, PGridNode Node);
  PGridNode GetNodeAt(int X, int Y, bool Relative, int& NodeTop);
  PGridNode GetNodeAt(int X, int Y);
  PGridNode GetNodeAt(QPoint P) { return GetNodeAt(P.x(), P.y()); }
  virtual void GetHitTestInfoAt(int X, int Y, bool Relative, THitInfo& HitInfo);
  THitPositions RightToLeftZones(PGridNode Node, TColumnIndex Column, bool MainColumn, int X, int Width,
                                 TAlignment Alignment, THitPositions Row);
  QRect GetTreeRect() const;
  virtual int GetMaxColumnWidth(TColumnIndex Column, bool UseSmartColumnWidth = false);
  // Repaints every row (the viewport). Every caller uses this one: update() on the tree
  // itself repaints what lies outside the viewport only, and the rows stay stale.
  virtual void InvalidateTree();
  virtual QRect InvalidateNode(PGridNode Node);
  virtual void InvalidateToBottom(PGridNode Node);
  void InvalidateChildren(PGridNode Node, bool Recursive);
  void InvalidateColumn(TColumnIndex Column);
  void RepaintNode(PGridNode Node);
  virtual void GetTextInfo(PGridNode Node, TColumnIndex Column, QFont& AFont, QRect& R, QString& Text);
  PGridNode TopNode();
  void SetTopNode(PGridNode Node);
  PGridNode BottomNode();
  void SetBottomNode(PGridNode Node);
  // The absolute top of a node's row (0 = top of the first row), summing heights.
  std::int64_t AbsoluteTop(PGridNode Node);
  QSize GetNodeImageSize(PGridNode Node, TGTImageKind Kind = ikNormal, TColumnIndex Column = 0,
                         bool IncludePadding = true);
  virtual bool HasNodeImage(PGridNode Node, TGTImageKind Kind, TColumnIndex Column);
  virtual bool IsCellEmpty(PGridNode Node, TColumnIndex Column);
  // The width of the visible columns after Column whose cells of Node are empty: what a
  // text in Column may run into with toAutoSpanColumns.
  int EmptyCellsWidthAfter(PGridNode Node, TColumnIndex Column);
  // An empty cell outside the main column that the text on its left spans over
  // (toAutoSpanColumns): the keyboard's column moves pass it.
  bool IsSpannedCell(PGridNode Node, TColumnIndex Column);

  // ---- Scrolling and ranges (Scrolling.cpp) -----------------------------------------
  void SetOffsetX(int Value);
  void SetOffsetY(int Value);
  void SetOffsetXY(QPoint Value);
  int EffectiveOffsetX() const { return FEffectiveOffsetX; }
  std::uint32_t RangeX() const { return FRangeX; }
  const QRect& HeaderRect() const { return FHeaderRect; }
  virtual bool ApplyOffsets(QPoint Value, TOffsetUpdateOptions Options = AllOffsetUpdateOptions,
                            const QRect* ClipRect = nullptr);
  // Moves the controls on the rows (an in-place editor) where the rows are not scrolled
  // but painted afresh.
  void MoveViewportChildren(int DX, int DY);
  virtual void UpdateScrollBars(bool DoRepaint);
  void UpdateHorizontalScrollBar(bool DoRepaint);
  void UpdateVerticalScrollBar(bool DoRepaint);
  virtual void UpdateHorizontalRange();
  virtual void UpdateVerticalRange();
  void UpdateRanges();
  bool ScrollIntoView(PGridNode Node, bool Center, bool Horizontally = false);
  bool ScrollIntoView(TColumnIndex Column, bool Center, PGridNode Node = nullptr);
  // Brings the node's name into view sideways (see Scrolling.cpp); whether it scrolled.
  bool ScrollNameIntoView(PGridNode Node);
  // Follows the bars' thumbs (tsThumbTracking); set up once by the constructor.
  void TrackScrollBarThumbs();
  int ComputeRightToLeftOffset(bool ExcludeScrollBar);
  virtual void ComputeHeaderRect();

  // ---- Painting (TreePainting.cpp, CellPainting.cpp, TreeLines.cpp) -----------------
  // Paints the part Window of the tree image (x in the scrolled image, y absolute from
  // the first row's top) with Window's top-left at Target of `canvas`.
  virtual void PaintTree(QPainter& TargetCanvas, const QRect& Window, QPoint Target,
                         TGTInternalPaintOptions PaintOptions);
  void BuildButtonsAndLineBrush(bool NeedButtons, bool NeedLines);
  virtual int BuildLineImage(PGridNode Node, std::vector<TGTLineType>& LineImage);
  // The six button images (plus, hot plus, selected-hot plus, minus, hot minus,
  // selected-hot minus) and the line pattern.
  const QImage& ButtonImage(bool Expanded, bool Hot = false, bool SelectedHot = false) const;
  const toolkit::TPatternRows& LinePattern() const { return FLinePattern; }

  // ---- Private line-painting queries -----------------------------------------------
  bool AnyVisibleSiblingAfter(PGridNode Node) const;
  bool AnyVisibleSiblingBefore(PGridNode Node) const;
  bool IsFirstShownChild(PGridNode Node) const;
  bool IsLastShownChild(PGridNode Node) const;

  // ---- Events of the painted control -------------------------------------------------
  TGTPaintEvent OnBeforePaint;
  TGTPaintEvent OnAfterPaint;
  TGTBeforeItemPaintEvent OnBeforeItemPaint;
  TGTAfterItemPaintEvent OnAfterItemPaint;
  TGTBeforeItemEraseEvent OnBeforeItemErase;
  TGTAfterItemEraseEvent OnAfterItemErase;
  TGTBeforeCellPaintEvent OnBeforeCellPaint;
  TGTAfterCellPaintEvent OnAfterCellPaint;
  TGTBackgroundPaintEvent OnPaintBackground;
  TGTGetImageEvent OnGetImageIndex;
  TGTGetImageExEvent OnGetImageIndexEx;
  TGTGetImageTextEvent OnGetImageText;
  TGTGetCellIsEmptyEvent OnGetCellIsEmpty;
  TGTBeforeDrawLineImageEvent OnBeforeDrawTreeLine;
  TGTGetLineStyleEvent OnGetLineStyle;
  TGTScrollBarShowEvent OnShowScrollBar;
  TGTHeaderNotifyEvent OnColumnResize;
  TColumnChangeEvent OnColumnVisibilityChanged;
  TGTHeaderPaintEvent OnHeaderDraw;
  TGTHeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
  TGTAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
  TGTBeforeAutoFitColumnsEvent OnBeforeAutoFitColumns;
  TGTAfterAutoFitColumnsEvent OnAfterAutoFitColumns;
  TGTBeforeAutoFitColumnEvent OnBeforeAutoFitColumn;
  TGTAfterAutoFitColumnEvent OnAfterAutoFitColumn;
  TGTBeforeGetMaxColumnWidthEvent OnBeforeGetMaxColumnWidth;
  TGTAfterGetMaxColumnWidthEvent OnAfterGetMaxColumnWidth;
  const TGTPrepareButtonImagesEvent& OnPrepareButtonBitmaps() const { return FOnPrepareButtonImages; }
  void SetOnPrepareButtonBitmaps(TGTPrepareButtonImagesEvent Value);

  // ---- Dispatchers of the painted control --------------------------------------------
  virtual void DoBeforePaint(QPainter& Canvas);
  virtual void DoAfterPaint(QPainter& Canvas);
  virtual bool DoBeforeItemPaint(QPainter& Canvas, PGridNode Node, const QRect& ItemRect);
  virtual void DoAfterItemPaint(QPainter& Canvas, PGridNode Node, const QRect& ItemRect);
  virtual void DoBeforeItemErase(QPainter& Canvas, PGridNode Node, const QRect& ItemRect, TColor& Color,
                                 TItemEraseAction& EraseAction);
  virtual void DoAfterItemErase(QPainter& Canvas, PGridNode Node, const QRect& ItemRect);
  virtual void DoBeforeCellPaint(QPainter& Canvas, PGridNode Node, TColumnIndex Column,
                                 TGTCellPaintMode CellPaintMode, const QRect& CellRect, QRect& ContentRect);
  virtual void DoAfterCellPaint(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QRect& CellRect);
  virtual bool DoPaintBackground(QPainter& Canvas, const QRect& R);
  virtual const toolkit::TCustomImageList* DoGetImageIndex(PGridNode Node, TGTImageKind Kind, TColumnIndex Column,
                                                     bool& Ghosted, int& Index);
  // The text that stands for a node's image (empty unless the owner gives one).
  virtual void DoGetImageText(PGridNode Node, TGTImageKind Kind, TColumnIndex Column, QString& ImageText);
  virtual void DoBeforeDrawLineImage(PGridNode Node, int Level, int& PosX);
  virtual void DoGetLineStyle(toolkit::TPatternRows& Bits);
  virtual void SetScrollBarVisible(int Bar, bool Show);
  virtual void DoColumnResize(TColumnIndex Column);
  virtual void DoColumnVisibilityChanged(TColumnIndex Column, bool Visible);
  virtual void DoHeaderDraw(QPainter& Canvas, TGridTreeColumn& Column, const QRect& R, bool Hover, bool Pressed,
                            TGTDropMarkMode DropMark);
  virtual void DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements);
  virtual void DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements);

 protected:
  // Seams for the view pieces (scroll bars, painting, the position-cache worker);
  // the model calls them at the documented points and they do only what the model
  // needs until those pieces exist.
  virtual void StopCacheValidation(bool Wait);
  virtual void MarkCacheStale();
  virtual void RequestCacheValidation();
  // Cancels an active or pending in-place edit (InPlaceEditing.cpp).
  virtual void CancelEditing();
  // Before Node's children (and with WithNode Node itself) go: an edit of one of them
  // ends without its text, and an editor that will not stop is let go.
  void EndEditOfGoingRows(PGridNode Node, bool WithNode);
  virtual void EnsureNodeSelected();

  // Selection store internals.
  virtual bool CalculateSelectionRect(int X, int Y);
  virtual void ClearTempCache();
  virtual void DoFocusNode(PGridNode Node, bool Ask);
  virtual void EnsureNodeFocused();
  // Bisection over FSelection[LowBound..HighBound]; Index is the position found or the
  // insertion position.
  virtual bool FindNodeInSelection(PGridNode P, int& Index, int LowBound, int HighBound) const;
  virtual void InternalCacheNode(PGridNode Node);
  virtual void InternalClearSelection();
  virtual void InternalRemoveFromSelection(PGridNode Node);
  virtual void UpdateNextNodeToSelect(PGridNode Node);
  virtual void ResetRangeAnchor();
  bool InternalAddToSelection(PGridNode Node, bool ForceInsert);
  bool InternalAddToSelection(TNodeArray& NewItems, int NewLength, bool ForceInsert);
  void PackSelection();
  void HandleClickSelection(PGridNode LastFocused, PGridNode NewNode, Qt::KeyboardModifiers Shift,
                            bool DragPending);
  void StartDrawSelection(int X, int Y, Qt::KeyboardModifiers Shift);
  bool HandleDrawSelection(int X, int Y);
  // Selects or unselects the nodes whose label the band left or entered between OldRect
  // and NewRect; true when any changed. The main column's reading direction decides
  // which side a label's text starts on.
  bool CollectSelectedNodes(bool LeftToRight, int MainColumn, int NodeLeft, int NodeRight, TAlignment Alignment,
                            const QRect& OldRect, const QRect& NewRect);
  bool IsCheckboxSyncedWithSelection(PGridNode Node) const;

  // Mouse input (MouseInput.cpp, MouseButtons.cpp, AutoScroll.cpp, WheelPanning.cpp).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A context menu was asked for at GlobalPosition, after a right click or from the
  // keyboard: the pending click actions end, and unless a menu is up already the tree's
  // own PopupMenu shows (a keyboard request first asks for the focused node's menu).
  void AnswerContextMenuRequest(QPoint GlobalPosition, bool FromKeyboard);
  // The pointer entering or leaving the whole control (rows, header and bars).
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The button handlers take the client point P of the button message beside its hit
  // test, whose HitPoint is in tree-image coordinates (the scroll offsets added): what
  // wants a window point (a band, a drag, a menu, a repeated hit test) takes P.
  virtual void HandleMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Keys, QPoint P, THitInfo& HitInfo);
  virtual void HandleMouseUp(Qt::KeyboardModifiers Keys, const THitInfo& HitInfo);
  virtual void HandleMouseDblClick(Qt::KeyboardModifiers Keys, QPoint P, const THitInfo& HitInfo);
  virtual void HandleMouseMove(Qt::KeyboardModifiers Keys, int X, int Y);
  virtual void HandleHotTrack(int X, int Y);
  void HandleMouseLeave();
  // One tick of the drop target's auto-expand timer.
  virtual void ExpandDropTarget();
  virtual void DoPopupMenu(PGridNode Node, TColumnIndex Column, QPoint Position);
  virtual bool HasPopupMenu(PGridNode Node, TColumnIndex Column, QPoint Position);
  // Hands the menu to the toolkit; replaceable so no menu opens modally in a test.
  virtual void ShowPopupMenu(QMenu* Menu, QPoint GlobalPosition);
  virtual void DoBeginDrag(QPoint Start);
  bool CanSplitterResizeNode(QPoint P, PGridNode Node, TColumnIndex Column);
  virtual bool CanAutoScroll() const;
  virtual TScrollDirections DetermineScrollDirections(int X, int Y);
  virtual void DoAutoScroll(int X, int Y);
  virtual void DoTimerScroll();
  virtual void StartWheelPanning(QPoint Position);
  virtual void StopWheelPanning();
  virtual void AdjustPanningCursor(int X, int Y);
  // The system's wheel step in lines; WheelPageScroll scrolls a page per notch.
  virtual int WheelScrollLines() const;
  void UpdateCursor(QPoint P);
  void HandleSelectionClick(Qt::KeyboardModifiers ShiftState, bool AltPressed, QPoint P, THitInfo& HitInfo,
                            TColumnIndex NewColumn, bool ColumnChange, bool NodeChange);
  // Keyboard input (KeyboardInput.cpp, KeyNavigation.cpp, KeyCommands.cpp).
  struct TNavigationStep {
    int Key;
    Qt::KeyboardModifiers Shift;
    bool Extend;
    bool RangeToggle;
    PGridNode LastFocused;
  };
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool Next) override;
  virtual bool DoKeyAction(int& Key, Qt::KeyboardModifiers& Shift);
  void HandleNavigationKey(int Key, Qt::KeyboardModifiers Shift);
  // Returns false when the key is dropped (an edit could not be ended).
  bool MoveFocusForKey(TNavigationStep& Step);
  void MoveFocusByPage(bool Up, Qt::KeyboardModifiers Shift);
  void MoveFocusToEnd(bool Start, Qt::KeyboardModifiers Shift);
  void MoveFocusSideways(TNavigationStep& Step, bool Left, int Dir);
  void MoveFocusToNeighbourCell(bool Forward);
  void HandleCommandKey(int Key, Qt::KeyboardModifiers Shift, const QString& Text);
  void ShowContextMenuForFocus();
  void AskForHelp();
  // Opens the application help for the context (what the program installed).
  virtual void ShowHelp(int HelpContext);
  // The incremental search takes the typed text here (IncrementalSearch.cpp).
  virtual void HandleIncrementalSearchText(const QString& Text);
  // Expanding and collapsing (Toggling.cpp, ToggleAnimation.cpp).
  enum TToggleScrollMode : std::uint8_t { tsmUp, tsmDown, tsmNone };
  struct TToggleAnimationData {
    QRect R1, R2;
    TToggleScrollMode Mode1 = tsmNone;
    TToggleScrollMode Mode2 = tsmNone;
    double ScaleFactor = 0;
    double MissedSteps = 0;
    int Amount1 = 0;
    int Amount2 = 0;
  };
  using TAnimationStepEvent = std::function<bool(int Step, int StepSize, TToggleAnimationData& Data)>;
  // Paces Callback over Duration ms: at most one step per millisecond, pausing (never
  // spinning) between steps.
  virtual void RunAnimation(std::uint32_t Steps, std::uint32_t Duration, const TAnimationStepEvent& Callback,
                            TToggleAnimationData& Data);
  bool ToggleAnimationStep(int Step, int StepSize, TToggleAnimationData& Data);
  void MoveAnimationArea(const QRect& Area, TToggleScrollMode Mode, int N, bool FirstStep);
  // The strip a toggle's first step uncovers, erased in the background colour, column by
  // column in each column's own colour.
  void EraseAnimationStrip(QRect Strip);
  void AnimateToggle(TToggleAnimationData& Data);
  // Animations that move the pixels on screen (PixelAnimation.cpp). While one runs, the
  // parts a step uncovers keep what the screen showed there and only the queued fills
  // are painted; every step reaches the screen before the next begins.
  class TMovingPixels {
   public:
    // Paints the areas (and whatever else waits to be painted) before they move.
    TMovingPixels(TBaseGridTree& Tree, std::vector<std::pair<QWidget*, QRegion>> Areas);
    // The areas moved are repainted afterwards: the pixels a step kept are not the final ones.
    ~TMovingPixels();
    TMovingPixels(const TMovingPixels&) = delete;
    TMovingPixels& operator=(const TMovingPixels&) = delete;
    // Whether this animation, or one it runs inside, moves Widget's pixels.
    bool Moves(const QWidget* Widget) const;

   private:
    TBaseGridTree& FTree;
    std::vector<std::pair<QWidget*, QRegion>> FAreas;
    const TMovingPixels* FOuter;
  };
  struct TPixelFill {
    QRect Rect;
    QColor Color;
  };
  // The wait between two steps of such an animation; a test replaces it to look at each
  // frame the screen shows.
  virtual void PauseAnimation(std::chrono::steady_clock::time_point Until);
  // Moves Area of Widget by (DX, DY), paints what is queued and shows the result now.
  void MovePixelsNow(QWidget& Widget, int DX, int DY, const QRect& Area);
  void QueuePixelFill(const QRect& Rect, const QColor& Color);
  // Paints the queued fills (the viewport's paint event while pixels move).
  void PaintPixelFills(QPainter& Canvas);
  const TMovingPixels* FMovingPixels = nullptr;  // the animation under way
  std::vector<TPixelFill> FPixelFills;
  // ToggleNode's steps (Toggling.cpp): collapse or expand the node as its events allow,
  // then bring ranges, scroll position and painting up to date.
  struct TToggleOutcome;
  TToggleOutcome CollapseForToggle(PGridNode Node, bool Animate, int ClientH);
  TToggleOutcome ExpandForToggle(PGridNode Node, bool Animate, int ClientH);
  void EndToggling(PGridNode Node, bool WasToggling);
  void UpdateAfterToggle(PGridNode Node, TToggleOutcome& Outcome);
  bool ScrollAfterToggle(PGridNode Node, const TToggleOutcome& Outcome);
  void PrepareCollapseAnimation(TToggleAnimationData& Data, const QRect& R, int H, int T, int D, bool& Full);
  void PrepareExpandAnimation(TToggleAnimationData& Data, const QRect& R, int H, int D, bool A, bool B, bool C,
                              bool Fits);
  // The drop target (TreeDropTarget.cpp); the drag manager calls it.
  virtual std::uint32_t ChooseDropEffect(TBaseGridTree* Source, TShiftState Shift, QPoint Pt,
                                         std::uint32_t AllowedEffects);
  virtual TDropMode ChooseDropMode(QPoint P, THitInfo& HitInfo, const QRect& NodeRect);
  virtual bool DoDragOver(QObject* Source, TShiftState Shift, TDragState State, QPoint Pt, TDropMode Mode,
                          std::uint32_t& Effect);
  virtual void DoDragDrop(QObject* Source, const std::shared_ptr<dragdrop::IDataObject>& DataObject,
                          const TFormatArray& Formats, TShiftState Shift, QPoint Pt, std::uint32_t& Effect,
                          TDropMode Mode);
  // KeyState: the keys and buttons the platform reports with the drag.
  bool OleDragEnter(TShiftState KeyState, QPoint Pt, std::uint32_t& Effect);
  bool OleDragOver(QObject* Source, TShiftState KeyState, TDragState State, QPoint Pt, std::uint32_t& Effect);
  void OleDragLeave();
  bool OleDrop(const std::shared_ptr<dragdrop::IDataObject>& DataObject, TShiftState KeyState, QPoint Pt,
               std::uint32_t& Effect);
  // A drag over the tree: the reported keys and buttons, with every button pressed on
  // the tree that is still down.
  TShiftState DragShiftState(TShiftState KeyState) const;
  // A drop: the reported keys and exactly one button, the one pressed on the tree (right
  // before middle), else the left.
  TShiftState DropShiftState(TShiftState KeyState) const;
  // Hands the drop to OnDragDrop with the formats the data offers; false when the data
  // lists none or the owner's handler raised (the application is handed that).
  bool DeliverDrop(const std::shared_ptr<dragdrop::IDataObject>& DataObject, TShiftState Shift, QPoint Pt,
                   std::uint32_t& Effect);
  // The drag is over the tree no longer: its drop target is repainted and forgotten.
  void ForgetDrag();
  TBaseGridTree* FDragSource = nullptr;
  std::shared_ptr<dragdrop::IDataObject> FDragDataObject;
 public:
  virtual QString DoGetNodeHint(PGridNode Node, TColumnIndex Column, TGTTooltipLineBreakStyle& LineBreakStyle);
  virtual QString DoGetNodeTooltip(PGridNode Node, TColumnIndex Column, TGTTooltipLineBreakStyle& LineBreakStyle);
  virtual void DoGetHintSize(PGridNode Node, TColumnIndex Column, QRect& R);
  TGTHintKind DoGetHintKind(PGridNode Node, TColumnIndex Column);
  // Paints an owner-drawn hint through OnDrawHint.
  void DoDrawHint(QPainter& HintCanvas, PGridNode Node, const QRect& R, TColumnIndex Column);
  // What the header menu does with a column's item (OnHeaderAddPopupItem may change it).
  void DoHeaderAddPopupItem(TColumnIndex Column, TAddPopupItemType& Cmd);
  virtual TGTHintKind DefaultHintKind() const { return vhkText; }
 protected:
  bool HeaderHint(QPoint P, TGTHintRequest& Request);
  bool NodeHint(QPoint P, const THitInfo& HitInfo, TGTHintRequest& Request);
  TGTHintData FHintData;
  QRect FLastHintRect;
 public:
  // Window-level reactions (WindowMessages.cpp).
  enum TTreeItemRelation : std::uint8_t {
    tvgnRoot, tvgnNext, tvgnPrevious, tvgnParent, tvgnChild, tvgnFirstVisible, tvgnNextVisible,
    tvgnPreviousVisible, tvgnDropHilite, tvgnCaret, tvgnLastVisible,
  };
  // Ends every pending mouse mode (the toolkit took the mouse away).
  void CancelMode();
  PGridNode GetNextItem(TTreeItemRelation Relation, PGridNode Node);
  // The node's display rectangle when it has vsVisible.
  bool GetItemRect(PGridNode Node, bool TextOnly, QRect& Rect);
  // The tree of this process the data object came from, or nil. Only a reference that
  // names a live tree of this process is believed.
  static TBaseGridTree* TreeOfDataObject(dragdrop::IDataObject* DataObject);
 protected:
  // The position cache (PositionCache.cpp): one entry per PositionCacheStep visible
  // nodes, rebuilt by the shared worker thread for trees with more visible nodes.
 public:
  struct TCacheEntry {
    PGridNode Node = nullptr;
    std::uint32_t AbsoluteTop = 0;
  };
  using TCache = std::vector<TCacheEntry>;
  static constexpr std::uint32_t PositionCacheStep = 2000;
  std::uint32_t GetCacheEntryCount() const;
  const TCache& PositionCache() const { return FPositionCache; }
  // Builds a cache for VisibleCount visible nodes without changing the tree; stops (false)
  // when Stop becomes true. Runs on the worker thread while the UI thread leaves the tree
  // alone; what it raises is raised again on the UI thread.
  virtual bool BuildPositionCache(TCache& Cache, std::uint32_t VisibleCount, const std::atomic<bool>& Stop) const;
  PGridNode FindCacheEntryForPosition(std::uint32_t Position, std::uint32_t& Top) const;
  PGridNode FindCacheEntryForNode(PGridNode Node, std::uint32_t& Top) const;
  PGridNode WalkRowsTo(PGridNode Node, std::int64_t Y, std::int64_t& Top) const;
  PGridNode SkipRowsTo(PGridNode Node, std::int64_t Y, std::int64_t& Top) const;
  // Applies a worker's result on the UI thread (ignored when the tree changed meanwhile).
  void ApplyCacheValidation(TCache Cache, bool Complete, std::uint64_t Generation);
 protected:
  TCache FPositionCache;
  std::uint64_t FCacheGeneration = 0;
  std::atomic<bool> FStopValidationFlag{false};
  bool IsPanning() const { return (FStates & (tsWheelPanning | tsWheelScrolling)) != 0; }
  int GetNodeLevelForSelectConstraint(PGridNode Node) const;
  void RepairFocusedColumn();
  void UncheckSynced(PGridNode Node);
  void SyncCheckState(PGridNode Node, TCheckState State);
  // Horizontal scrolling by the scroll bar's position (Scrolling.cpp).
  bool ScrollSpanIntoView(int Left, int Right);
  void SetEffectiveOffsetX(int Value);

  // Options object hooks, called by the option setters.
  friend class TCustomGridTreeOptions;
  void PaintOptionsChanged(TGTPaintOptions ToBeSet, TGTPaintOptions ToBeCleared, bool HadHandle);
  void MiscOptionsChanged(TGTMiscOptions ToBeSet, TGTMiscOptions ToBeCleared);
  void SelectionOptionsChanged(TGTSelectionOptions ToBeSet, TGTSelectionOptions ToBeCleared);

  void timerEvent(QTimerEvent* event) override;
  void StartTimer(int Id, int Milliseconds);
  void StopTimer(int Id);

  void StartOperation(TGTOperationKind Kind);
  void EndOperation(TGTOperationKind Kind);
  void SetRedrawSuspended(bool Suspend);
  void AdviseChangeEvent(bool StructureChange, PGridNode Node, TChangeReason Reason);

  bool Has(TGTPaintOptions o) const { return (FOptions->PaintOptions() & o) != 0; }
  bool HasAuto(TGTAutoOptions o) const { return (FOptions->AutoOptions() & o) != 0; }
  bool HasMisc(TGTMiscOptions o) const { return (FOptions->MiscOptions() & o) != 0; }
  bool HasSel(TGTSelectionOptions o) const { return (FOptions->SelectionOptions() & o) != 0; }
  // A tree being destroyed clears itself even when it is read-only.
  bool ReadOnly() const { return HasMisc(toReadOnly) && !FDestroying; }
  bool ChildrenAboveOn(bool ConsiderChildrenAbove) const {
    return ConsiderChildrenAbove && Has(toChildrenAbove);
  }

  // Node bookkeeping.
  PGridNode MakeNewNode();
  void ResolveNodeDataSize();
  void ChangeTotalCount(PGridNode Node, std::int64_t Value, bool Relative);
  // Within BeginUpdate/EndUpdate a node added below Parent counts at Parent at once and
  // reaches Parent's ancestors when the counts are settled: a load into a deep chain
  // would otherwise climb the whole chain for every node. Every reader of the counts
  // settles them first; EndUpdate settles them at the latest.
  void AddToTotalCount(PGridNode Parent, std::uint32_t Count);
  void SettlePendingCounts() const;
  void ChangeTotalHeight(PGridNode Node, std::int64_t Value, bool Relative);
  void LinkNode(PGridNode Node, PGridNode Destination, TGTNodeAttachMode Mode);
  void UnlinkNode(PGridNode Node, bool KeepFocus, bool ReIndex, bool ParentClearing);
  std::uint32_t CountVisibleDescendants(PGridNode Node) const;
  void UpdateAllChildrenHidden(PGridNode Node);
  void UpdateAllChildrenHiddenEverywhere();
  void InternalDeleteNode(PGridNode Node, bool ReIndex);
  void FreeSubtreeBelow(PGridNode Node);
  void FreeNodeBlock(PGridNode Node);
  // InitNode's steps after the owner's event: what the initial states ask for.
  void ApplyInitialStates(PGridNode Node, TGridNodeInitStates InitStates, bool AlreadyFiltered);
  void InitIfNeeded(PGridNode Node) {
    if (Node && Node != FRoot && !Node->Has(vsInitialized)) InitNode(Node);
  }
  void InitChildrenIfNeeded(PGridNode Node) {
    if (Node->Has(vsHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  }
  // The one place a node that goes is let go of: every field of the tree and of its
  // helpers that may hold it forgets it.
  void ForgetNode(PGridNode Node);
  void KeepUserData(PGridNode Node, std::shared_ptr<void> UserData);
  // The end of loading turns a root count set meanwhile into nodes, also on a read-only
  // tree.
  void MakePendingRootNodes();
  void RemoveFromSelection(PGridNode Node, bool Notify);
  std::uint32_t OwnRowHeight(PGridNode Node) const {
    return IsEffectivelyFiltered(Node) ? 0 : Node->NodeHeight;
  }
  // The first step of a walk over nodes with a state: after Node, or from the beginning
  // (the end) for nil and the root.
  PGridNode NextNoInitFrom(PGridNode Node, bool ConsiderChildrenAbove) const;
  PGridNode PreviousNoInitFrom(PGridNode Node, bool ConsiderChildrenAbove) const;
  // Pre-order successor inside the subtree of Top (nullptr past its end), links only.
  static PGridNode NextInSubtree(PGridNode Node, PGridNode Top, bool Descend = true);
  static PGridNode NodeAfterSubtree(PGridNode Node);
  // Returns whether some child has vsHasChildren.
  bool SortChildren(PGridNode Node, TColumnIndex Column, TSortDirection Direction);
  // Sorts the children gathered in nodes (in list order), by their keys or through the
  // comparisons.
  bool SortChildrenInArray(PGridNode Node, TColumnIndex Column, TSortDirection Direction,
                           std::vector<PGridNode>& nodes);
  bool SortChildrenLinked(PGridNode Node, TColumnIndex Column, TSortDirection Direction);
  // Orders nodes by their keys, equal keys through before (the comparisons); false
  // (nodes untouched) when some node has none.
  bool SortNodesByKey(std::vector<PGridNode>& nodes, TColumnIndex Column, TSortDirection Direction,
                      const std::function<bool(PGridNode, PGridNode)>& before);
  // Links Node's children in the order of nodes (and may keep nodes as the walk's
  // prefetch hint); returns whether some child has vsHasChildren.
  bool RelinkSorted(PGridNode Node, std::vector<PGridNode>& nodes);
  // Display-order walks shared by the visible functions with and without initialising.
  // The visible row after (Forward) or before Node as the rows are shown.
  PGridNode VisibleStepImpl(PGridNode Node, bool Forward, bool ConsiderChildrenAbove, bool DoInit);
  PGridNode FirstVisibleImpl(PGridNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered, bool DoInit);
  PGridNode LastVisibleImpl(PGridNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered, bool DoInit);
  PGridNode FirstVisibleChildOf(PGridNode Node, bool DoInit);
  PGridNode LastVisibleChildOf(PGridNode Node, bool DoInit);
  PGridNode SiblingVisible(PGridNode Node, bool Forward, bool DoInit);
  void InitMaybe(PGridNode Node, bool DoInit) {
    if (DoInit) InitIfNeeded(Node);
  }
  void InitChildrenMaybe(PGridNode Node, bool DoInit) {
    if (DoInit) InitChildrenIfNeeded(Node);
  }
  void DebugVerify();

  // ---- The painted control: Qt events and painting steps ---------------------------
  friend class TGTHeader;
  friend class TGridTreeColumns;
  friend class TGridTreeColumn;
  friend class THeaderWidget;
  friend class THeaderFiller;
  friend class TScrollBarOptions;
  friend class TGTColors;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  // The window-creation steps (styles, buttons, drop target, ranges), run once the
  // widget is first shown and again when a setting needs them.
  virtual void CreateWnd();
  void ApplyWindowStyle();
  // The border's frame (TreeBorder.cpp): the window's own border, then the bevels and
  // BorderWidth, each edge as wide as what it holds (a frame style of the tree's own
  // while it holds more than the window's border).
  void ApplyBorderFrame();
  void UseOwnFrameStyle(bool Use);
  int BevelExtent(TBevelEdges Edge) const;
  bool event(QEvent* event) override;
  // The window's own border: minus its width and height on each side.
  QSize GetBorderDimensions() const;
  // Paints the bevels and the BorderWidth ring inside the window's border.
  virtual void PaintBorder(QPainter& Canvas);
  void PlaceHeader();
  void CreateViewObjects();
  void DestroyViewObjects();
  void Paint(QPainter& Canvas, const QRect& UpdateRect);
  struct TPaintPass;
  int PaintRow(TPaintPass& Pass, PGridNode Node, const QRect& TargetRect, int RowTop);
  void PaintEmptyArea(QPainter& Canvas, const QRect& Window, QPoint Target, QRect TargetRect,
                      TColumnIndex FirstColumn, TGTInternalPaintOptions PaintOptions, bool UseBackground);
  void PaintRowCells(TGTPaintInfo& PaintInfo, const QRect& Window, int IndentSize,
                     const std::vector<TGTLineType>& LineImage, TColumnIndex& FirstColumn);
  void PaintOneCell(TGTPaintInfo& PaintInfo, const QRect& Window, int IndentSize,
                    const std::vector<TGTLineType>& LineImage, bool IsMainColumn, int ButtonY, bool EditedHere);
  void EraseNodeBackground(TGTPaintInfo& PaintInfo, bool UseBackground, bool Floating, QRect R);
  virtual void PaintCellBackground(TGTPaintInfo& PaintInfo, int WindowOrgX, int MaxWidth);
  virtual void DrawRubberBand(QPainter& Canvas, int WindowOrgX, const QRect& SelectionRect, const QRect& TargetRect);
  virtual void PaintDropMark(QPainter& Canvas, PGridNode Node, const QRect& R);
  void PaintStaticBackground(QPainter& Canvas, QPoint Offset, const QRect& R, TColor Color);
  void PaintTiledBackground(QPainter& Canvas, QPoint Offset, const QRect& R, TColor Color);
  QImage RenderBackgroundPicture(int Width, int Height, TColor Color) const;
  void PaintEmptyListMessage(QPainter& Canvas);
  virtual void DrawTreeLines(TGTPaintInfo& PaintInfo, int IndentSize, const std::vector<TGTLineType>& LineImage);
  void PaintLineImage(TGTPaintInfo& PaintInfo, int X, int Y, int H, int VAlign, TGTLineType Style, bool Reverse);
  virtual void DrawDottedHorzLine(TGTPaintInfo& PaintInfo, int Left, int Right, int Top);
  virtual void DrawDottedVertLine(TGTPaintInfo& PaintInfo, int Top, int Bottom, int Left, bool UseSelectedBkColor);
  virtual void DrawExpandButton(QPainter& Canvas, PGridNode Node, TColumnIndex Column, const QRect& CellRect,
                                int ButtonX, int ButtonY, TBiDiMode BidiMode);
  virtual void DrawNodeImage(TGTPaintInfo& PaintInfo, TGTImageSlotIndex Slot, bool DoOverlay);
  virtual void DrawCheckImage(QPainter& Canvas, const TGTImageSlot& ImageSlot, bool Selected);
  void FetchImageIndex(TGTPaintInfo& PaintInfo, TGTImageKind Kind, TGTImageSlotIndex Slot);
  int ComputeVerticalAlignment(TGTPaintInfo& PaintInfo);
  virtual void AdjustCellRect(TGTPaintInfo& PaintInfo, TColumnIndex& NextColumn);
  QColor ToColor(TColor Value) const;
  // Where the hover over an expand button lives (hot tracking sets it).
  bool FHotNodeButtonHit = false;
  TColumnIndex FCurrentHotColumn = NoColumn;
  QRect FNewSelRect;
  QRect FUpdateRect;
  TColumnIndex FEditColumn = NoColumn;
  bool FSyncingBars = false;
  // The colour dotted lines are drawn in (tree lines or grid lines) and a few cached
  // pattern brushes for the line and gap colours in use.
  const QBrush& LineBrush(const QColor& line, const QColor& gap);
  QColor FCurrentLineColor;
  struct TLineBrush {
    QColor line;
    QColor gap;
    QBrush brush;
  };
  std::vector<TLineBrush> FLineBrushes;
  bool FVerticalBarShown = false;
  bool FHorizontalBarShown = false;
  virtual int GetVisibleRowsRightEdge();
  void ResetRootNode();

  // Fields.
  std::unique_ptr<std::byte[]> FRootBlock;
  PGridNode FRoot = nullptr;
  detail::NodePool FPool;
  int FNodeDataSize = -1;
  std::uint32_t FTotalInternalDataSize = 0;
  std::uint32_t FDefaultNodeHeight = 18;
  std::uint32_t FVisibleCount = 0;
  std::uint32_t FUpdateCount = 0;
  std::uint32_t FSynchUpdateCount = 0;
  TGridTreeStates FStates = 0;
  std::unique_ptr<TCustomGridTreeOptions> FOptions;
  bool FDestroying = false;
  // The tree's own canvas outside painting, for measuring (UseCanvas).
  struct TMeasureCanvas;
  std::unique_ptr<TMeasureCanvas> FMeasureCanvas;
  // The references the nodes hold on their shared data, one per node at most.
  std::unordered_map<PGridNode, std::shared_ptr<void>> FUserDataReferences;
  // A root count set while loading, made into nodes when loading ends.
  std::uint32_t FPendingRootCount = 0;

  PGridNode FFocusedNode = nullptr;
  PGridNode FLastChangedNode = nullptr;
  PGridNode FCurrentHotNode = nullptr;
  PGridNode FDropTargetNode = nullptr;
  PGridNode FLastStructureChangeNode = nullptr;
  PGridNode FNextNodeToSelect = nullptr;
  PGridNode FRangeAnchor = nullptr;
  PGridNode FLastSelected = nullptr;
  PGridNode FLastToolkitDragTarget = nullptr;
  PGridNode FLastSearchNode = nullptr;
  TChangeReason FLastStructureChangeReason = crIgnore;
  std::uint32_t FSelectionCount = 0;
  TNodeArray FSelection;
  TNodeArray FTempNodeCache;
  std::uint32_t FTempNodeCount = 0;
  bool FSelectionLocked = false;
  QRect FLastSelRect;
  Qt::KeyboardModifiers FDrawSelShiftState;
  THitInfo FLastHitInfo;
  QPoint FLastClickPos;
  QPoint FHeightTrackPoint;
  PGridNode FHeightTrackNode = nullptr;
  TColumnIndex FHeightTrackColumn = NoColumn;
  TScrollDirections FScrollDirections = 0;
  std::int64_t FDragScrollStart = 0;
  int FDragThreshold = 0;
  QPointer<QWidget> FPanningWindow;
  // The panning cursor shown (a TPanningPicture), when one is.
  std::uint8_t FPanningCursorPicture = 0;
  bool FPanningCursorSet = false;
  bool FDropTargetActive = false;
  int FLastSelectionLevel = -1;
  TColumnIndex FFocusedColumn = NoColumn;

  std::uint32_t FChangeDelay = 0;
  std::uint32_t FOperationCount = 0;
  bool FOperationCanceled = false;
  bool FSortedChildrenHaveChildren = true;
  // Nodes whose count changes have not reached their ancestors yet, each with its count
  // when it was marked (the difference is what the ancestors lack), in marking order.
  mutable std::vector<std::pair<PGridNode, std::uint32_t>> FPendingCounts;
  // The order of the longest sibling list sorted as an array. Following the links
  // alone, a walk waits for every node in turn; GetNext fetches the nodes a few steps
  // ahead from here instead. Only a hint: a stale entry costs a useless fetch, never a
  // wrong result, so structural changes need not maintain it.
  struct SortedOrderHint {
    PGridNode parent = nullptr;
    std::vector<PGridNode> nodes;
  } FSortedOrderHint;
  void PrefetchAfter(PGridNode Node) const;
  std::uint32_t FBottomSpace = 0;
  std::uint32_t FRangeY = 0;
  int FTextMargin = 4;
  int FOffsetX = 0;
  int FOffsetY = 0;
  int FEffectiveOffsetX = 0;

  std::array<QBasicTimer, 9> FTimers;  // index = timer id 1..8

  // Fields of the painted control.
  std::unique_ptr<TScrollBarOptions> FScrollBarOptions;
  std::array<QImage, 6> FButtonImages;  // plus, hot plus, selected-hot plus, minus, hot minus, selected-hot minus
  std::unique_ptr<TGTHeader> FHeader;
  std::unique_ptr<TGTColors> FColors;
  THeaderWidget* FHeaderWidget = nullptr;  // owned by the widget tree
  THeaderFiller* FHeaderFiller = nullptr;  // owned by the scroll-bar container
  // The owner's lists: a change repaints, a list that goes is forgotten.
  void ImageListsChanged();
  TImageListLink FImages{[this] { ImageListsChanged(); }, [this] { ImageListsChanged(); }};
  TImageListLink FStateImages{[this] { ImageListsChanged(); }, [this] { ImageListsChanged(); }};
  QImage FBackground;
  toolkit::TPatternRows FLinePattern{};
  TGTPrepareButtonImagesEvent FOnPrepareButtonImages;
  TAlignment FAlignment = taLeftJustify;
  std::uint32_t FAnimationDuration = 200;
  int FBackgroundOffsetX = 0;
  int FBackgroundOffsetY = 0;
  bool FBackgroundImageTransparent = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TBorderStyle FBorderStyle = bsSingle;
  TBevelEdges FBevelEdges = AllBevelEdges;
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  std::unique_ptr<detail::TBorderFrameStyle> FBorderFrameStyle;
  bool FSwappingFrameStyle = false;  // the style change the tree made itself
  TGTButtonFillMode FButtonFillMode = fmTreeColor;
  TGTButtonStyle FButtonStyle = bsRectangle;
  TColor FColor = toolkit::clWindow;
  TColor FFontColor = toolkit::clWindowText;
  TGTDrawSelectionMode FDrawSelectionMode = smDottedRectangle;
  QString FEmptyListMessage;
  int FIndent = 18;
  TGTLineMode FLineMode = lmNormal;
  TGTLineStyle FLineStyle = lsDotted;
  int FMargin = 4;
  int FImagesMargin = 2;
  TGTNodeAlignment FNodeAlignment = naProportional;
  int FSelectionBlendFactor = 128;
  int FSelectionCurveRadius = 0;
  TDropMode FLastDropMode = dmNowhere;
  std::uint32_t FRangeX = 0;
  QRect FHeaderRect;
  bool FLoading = false;
  bool FWindowCreated = false;
  bool FToolkitStyleEnabled = false;
  std::optional<TGTControlStyle> FControlStyle;

  // ==== Tree streaming (streaming/TreeStream.cpp, streaming/TreeStreamReader.cpp) =======
  // Saves and loads the node structure in the chunked tree stream; copies and moves
  // nodes between trees through it. Stream bytes may come from other processes.
 public:
  using TGTSaveNodeEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, QIODevice& Stream)>;
  using TGTSaveTreeEvent = std::function<void(TBaseGridTree* Sender, QIODevice& Stream)>;
  TGTSaveNodeEvent OnSaveNode;
  TGTSaveNodeEvent OnLoadNode;
  TGTSaveTreeEvent OnSaveTree;
  TGTSaveTreeEvent OnLoadTree;

  virtual void SaveToStream(QIODevice& Stream, PGridNode Node = nullptr);
  // Replaces the file (or makes it) with the whole tree's stream, as every whole-file
  // write of the program does: a failed write leaves the old file as it was.
  void SaveToFile(const QString& FileName);
  // Replaces the tree's content. A stream that is cut or corrupt raises before the tree
  // changes (only an OnLoadNode handler that raises stops a load half-way).
  virtual void LoadFromStream(QIODevice& Stream);
  // Loads the stream a regular file holds. The file is read whole, in one go through the
  // descriptor opened, before the tree changes, which is all Linux offers of keeping
  // others from writing it meanwhile (it has no share modes): a writer that replaces the
  // file leaves the opened one whole, and what is loaded is one read of it. A missing,
  // unreadable or cut file, or one that is no regular file, raises and leaves the tree
  // as it was.
  void LoadFromFile(const QString& FileName);
  // Adds the stream's nodes below TargetNode; a cut or corrupt stream adds nothing.
  void AddFromStream(QIODevice& Stream, PGridNode TargetNode);
  PGridNode CopyTo(PGridNode Source, PGridNode Target, TGTNodeAttachMode Mode, bool ChildrenOnly);
  PGridNode CopyTo(PGridNode Source, TBaseGridTree* Tree, TGTNodeAttachMode Mode, bool ChildrenOnly);
  void MoveTo(PGridNode Source, TBaseGridTree* Tree, TGTNodeAttachMode Mode, bool ChildrenOnly);
  // Passes over one node chunk; any other chunk kind is a corrupt stream.
  virtual void SkipNodeChunk(QIODevice& Stream);
  // The bytes of one node chunk (the node and, when initialised, its subtree).
  virtual QByteArray SaveNodeChunk(PGridNode Node);

  virtual void DoSaveNode(PGridNode Node, QIODevice& Stream);
  virtual void DoLoadNode(PGridNode Node, QIODevice& Stream);
  virtual void DoSaveTree(QIODevice& Stream);
  virtual void DoLoadTree(QIODevice& Stream);

 protected:
  // Chunks other than the base chunk inside a node chunk; the tree itself reads user
  // chunks and skips the rest. The stream stands at the chunk's body.
  virtual void LoadChunk(QIODevice& Stream, int Version, PGridNode Node, int ChunkKind, qint64 ChunkLength);
  // Chunks a node writes after its base chunk (the user chunk here).
  virtual void SaveNodeExtraChunks(QByteArray& Out, PGridNode Node);
  // Reads one node chunk into Node, already linked into this tree, and brings counts,
  // heights, visibility and selection up to date, also when the stream is corrupt.
  void AddNodeFromStream(QIODevice& Stream, int Version, PGridNode Node);
  // Reads one node chunk into Node; with no Node, only checks the chunk's structure.
  void LoadNodeChunk(QIODevice& Stream, int Version, PGridNode Node, std::vector<PGridNode>& Selected);
  // Raises as reading Count node chunks (UnlimitedNodes: to the end) would, also when
  // the stream ends before them, without touching the tree; the stream is left where
  // it was.
  void CheckStreamNodes(QIODevice& Stream, int Version, std::uint64_t Count);
  void SettleLoadedSubtree(PGridNode Node);
  // Reads up to Count node chunks, linking each new node at Target by Mode; Accept
  // decides whether a read node stays (it deletes it otherwise). The run keeps the
  // stream's order at every attach mode.
  void ReadStreamNodes(QIODevice& Stream, int Version, PGridNode Target, TGTNodeAttachMode Mode,
                       std::uint64_t Count, const std::function<bool(PGridNode)>& Accept);
  PGridNode AppendLoadedChild(PGridNode Parent);
  void MoveToOtherTree(PGridNode Source, PGridNode Target, TGTNodeAttachMode Mode, bool ChildrenOnly);

  // ==== Check boxes and radio buttons (CheckBoxes.cpp) ===================================
 public:
  using TGTCheckChangingEvent =
      std::function<void(TBaseGridTree* Sender, PGridNode Node, TCheckState& NewState, bool& Allowed)>;
  TGTChangeEvent OnBeforeGetCheckState;
  TGTCheckChangingEvent OnChecking;
  TGTChangeEvent OnChecked;

  TCheckState GetCheckState(PGridNode Node);
  // The change protocol: asks OnChecking, applies with tristate propagation, fires OnChecked.
  void SetCheckState(PGridNode Node, TCheckState Value);
  TCheckType GetCheckType(PGridNode Node) const { return Node ? Node->CheckType : ctNone; }
  void SetCheckType(PGridNode Node, TCheckType Value);
  virtual TCheckState DetermineNextCheckState(TCheckType CheckType, TCheckState CheckState) const;
  void SetCheckStateForAll(TCheckState CheckState, bool SelectedOnly, bool ExcludeDisabled = true);
  void ClearChecked();
  std::uint32_t CheckedCount();
  PGridNode GetFirstChecked(TCheckState State = csCheckedNormal, bool ConsiderChildrenAbove = false);
  PGridNode GetNextChecked(PGridNode Node, TCheckState State, bool ConsiderChildrenAbove = false);
  PGridNode GetNextChecked(PGridNode Node, bool ConsiderChildrenAbove = false) {
    return GetNextChecked(Node, csCheckedNormal, ConsiderChildrenAbove);
  }
  PGridNode GetPreviousChecked(PGridNode Node, TCheckState State = csCheckedNormal, bool ConsiderChildrenAbove = false);
  TGTGridNodeEnumeration CheckedNodes(TCheckState State = csCheckedNormal, bool ConsiderChildrenAbove = false);
  // The index into CheckImages() of a node, or of a type, state
  // and look when Node is nil; -1 for ctNone.
  virtual int GetCheckImageIndex(PGridNode Node, TCheckType CheckType = ctNone,
                                 TCheckState CheckState = csUncheckedNormal,
                                 bool Enabled = true);

 protected:
  virtual void DoBeforeGetCheckState(PGridNode Node);
  virtual bool DoChecking(PGridNode Node, TCheckState& NewState);
  virtual void DoChecked(PGridNode Node);
  virtual void PerformCheckChange(PGridNode Node, TCheckState NewState);
  bool ApplyCheckState(PGridNode Node, TCheckState Value);
  virtual bool UpdateParentCheckState(PGridNode Node, TCheckState NewState);
  // The check-box step of initialising a node: a tristate child follows its parent.
  void InitCheckState(PGridNode Node);

 public:
  enum TCheckImageKind : std::uint8_t { ckCustom, ckSystemDefault };
  TCheckImageKind CheckImageKind() const { return FCheckImageKind; }
  // Values above ckSystemDefault count as ckSystemDefault.
  void SetCheckImageKind(int Value);
  // The images check boxes are drawn from: the owner's list (ckCustom) or the tree's own
  // 25 style-drawn images (0 blank; radio 1-4, 5-8; check box 9-12, 13-16, mixed 17-20;
  // push button 21-24; each group normal, hot, pressed, disabled). Nil until the window
  // exists.
  const toolkit::TCustomImageList* CheckImages() const;
  const toolkit::TCustomImageList* CustomCheckImages() const { return FCustomCheckImages.List(); }
  void SetCustomCheckImages(const toolkit::TCustomImageList* List);
  void BuildSystemCheckImages();
  // One push-button check image of the tree's own list (Look 0 normal .. 3 disabled).
  QImage PushButtonImage(int Size, int Look) const;
  // The width a node's check image takes in front of its images (0 without one).
  int CheckImageWidth(PGridNode Node) const;

 protected:
  std::unique_ptr<toolkit::TCustomImageList> FOwnCheckImages;
  // A custom list that goes leaves the tree its own images.
  TImageListLink FCustomCheckImages{[this] { ImageListsChanged(); },
                                    [this] { SetCheckImageKind(ckSystemDefault); }};
  TCheckImageKind FCheckImageKind = ckSystemDefault;

  // ==== Incremental search (IncrementalSearch.cpp) =======================================
 public:
  enum TGTIncrementalSearch : std::uint8_t { isAll, isNone, isInitializedOnly, isVisibleOnly };
  enum TGTSearchDirection : std::uint8_t { sdForward, sdBackward };
  enum TGTSearchStart : std::uint8_t { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
  TGTIncrementalSearch IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(TGTIncrementalSearch Value);
  TGTSearchDirection IncrementalSearchDirection = sdForward;
  TGTSearchStart IncrementalSearchStart = ssFocusedNode;
  const QString& SearchBuffer() const { return FSearchBuffer; }
  // One typed character (0 only re-arms the timeout, 8 is Backspace).
  virtual void HandleIncrementalSearch(char16_t CharCode);
  // Ends the search: the buffer empties and the last match is forgotten.
  void EndIncrementalSearch();
  // Forgets the typed letters and the last match; the callers stop the timeout and
  // leave the search state with their own.
  void ForgetIncrementalSearch();
  // The no-match signal; the system beep unless replaced.
  std::function<void()> OnSearchBeep;

 protected:
  TGTIncrementalSearch FIncrementalSearch = isNone;
  QString FSearchBuffer;
  std::uint32_t FCheckPropagationCount = 0;

  // ==== Input routing: check clicks, edit and drag entry points, hints, drops =============
  // (CheckClicks.cpp, EditDragEntryPoints.cpp, HintWindow.cpp, DragManager.cpp, ProcessDrop.cpp)
 public:
  // Whether Column of Node may be edited in place. The in-place editor overrides these;
  // the defaults follow the options and edit nothing.
  virtual bool CanEdit(PGridNode Node, TColumnIndex Column);
  // The delayed edit start (the edit timer, F2).
  virtual void DoEdit();
  // Starts the drag of the selection from P (client); the drag source overrides it.
  virtual void RunOleDrag(QPoint P);
  // Inserts the tree nodes a data object carries ("Grid Tree Data") at Target; an owner
  // calls it from OnDragDrop, pasting calls ProcessOLEData.
  bool ProcessDrop(dragdrop::IDataObject* DataObject, PGridNode TargetNode, std::uint32_t& Effect,
                   TGTNodeAttachMode Mode);
  bool ProcessOLEData(TBaseGridTree* Source, dragdrop::IDataObject* DataObject, PGridNode TargetNode,
                      TGTNodeAttachMode Mode, bool Optimized);
  // The drop target the toolkit's drag events reach the tree through (created on first use).
  TGTDragManager& DragManager();
  // May supply a drag manager of the owner's own when the tree first needs one.
  std::function<void(TBaseGridTree* Sender, std::shared_ptr<TGTDragManager>& DragManager)> OnCreateDragManager;
  TGTHeaderAddPopupItemEvent OnHeaderAddPopupItem;
  // No hint at all while false.
  bool ShowHint = true;
  // Makes the hint window (the class the tree shows hints with).
  virtual QWidget* CreateHintWindow();
  QWidget* HintWindow() const { return FHintWindow; }
  // Builds what depends on the window's look again (buttons, check images, the style
  // state, themes) and repaints: after a theme or control-style change.
  void RecreateWindow();
  // The tree-view style item query: the mask names what is filled in.
  struct TTreeItem {
    std::uint32_t mask = 0;
    std::int32_t cChildren = 0;
    std::int32_t iImage = -1;
    std::int32_t iSelectedImage = -1;
    std::uint32_t state = 0;
    std::uint32_t stateMask = 0;
    std::span<char16_t> pszText;  // cchTextMax is its size
  };
  static constexpr std::uint32_t TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
                                 TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
  static constexpr std::uint32_t TVIS_FOCUSED = 0x1, TVIS_SELECTED = 0x2, TVIS_CUT = 0x4, TVIS_DROPHILITED = 0x8,
                                 TVIS_EXPANDED = 0x20;
  bool GetItem(PGridNode Node, TTreeItem& Item);
  // A left click on a header column's check box: its next state, without check events.
  void ToggleColumnCheckState(TGridTreeColumn& Column);
  // The automatic column menu of the header (hoAutoColumnPopupMenu), shown at P (client);
  // the one shown before goes on the next right click in the header.
  QMenu* ShowAutoColumnMenu(QPoint P);
  void DiscardAutoColumnMenu();
  // OnHeaderClick, once Menu (the menu the click opened, or nullptr) has closed.
  void DoHeaderClickOnceClosed(QMenu* Menu, const TGTHeaderHitInfo& HitInfo);
  // Shows a menu of the header at P (client); a column menu is prepared for this tree.
  void ShowHeaderMenu(QMenu* Menu, QPoint P);
  QWidget* AutoColumnMenu() const { return FAutoColumnMenu; }

 protected:
  // The header sees row-area mouse events first: presses on the fixed area's edge start
  // column tracking from the rows and double clicks there fit the column, and while it
  // tracks it takes moves and releases.
  bool RouteRowMouseToHeader(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  QPointer<QWidget> FAutoColumnMenu;
  // Registers the viewport with the drag manager (or takes it off).
  void RegisterDropTarget(bool Register);
  friend class TGTDragManager;
  friend class TGridTreeHintWindow;
  // The nodes a move inside the process relocates: the dragged selection while this
  // tree drags, else its cut or copied nodes. The drag source and clipboard pieces may
  // keep their own lists.
  virtual TNodeArray NodesOfTransfer();
  // The next check state of Node goes to it, or to every selected node when
  // AllSelected; only after OnChecking allowed it for Node.
  void ApplyCheckInput(PGridNode Node, bool AllSelected);
  void UpdateHintWindow(const TGTHintRequest& Request);
  void HideHintWindow();
  // The application's hint goes, the tree's own hint window or the toolkit's tooltip,
  // and tsHint with it (the rows moved or changed under it, a button went down or up).
  void CancelHint();
  // The hint of a row that goes is taken down and forgotten.
  void ForgetHint();
  // Tooltips follow the pointer without a pause; a hint that is up goes when the pointer
  // leaves the rectangle it belongs to.
  void UpdateHintForMove(QPoint P);
  // A theme change re-creates the window after a short delay, a style change at once.
  void StyleOrThemeChanged(bool Theme);
  QPointer<QWidget> FHintWindow;
  std::shared_ptr<TGTDragManager> FDragManager;  // shared: complete only where it is made
  std::unique_ptr<QObject> FDropControl;  // goes before the manager it is registered with
  // The toolkit's own drag over the tree (ToolkitDrop.cpp): a drag of a control of this
  // process that carries no data, taken before the drag manager sees it and run through
  // the same drag-over decisions; its drop reaches OnDragDrop without a data object.
  friend class TToolkitDropFilter;
  // The viewport takes Qt's drags whatever toAcceptOLEDrop says, the toolkit's own first.
  void TakeQtDrags();
  bool HandleToolkitDrag(QEvent& Event);
  // The step of one drag event; a handler's exception passes on.
  void TakeToolkitDrag(QEvent& Event);
  // One enter, move or leave: OleDragOver with copy or move allowed; returns the effect.
  std::uint32_t ToolkitDragOver(TDragState State, QPoint Pt, Qt::KeyboardModifiers Keys);
  void ToolkitDrop(QDropEvent& Drop);
  // The drag is over the tree no longer (a leave, a drop, a handler that raised): the
  // state goes, and the drop target is repainted and forgotten.
  void EndToolkitDrag() noexcept;
  struct TToolkitDragOver {
    bool Active = false;
    QPointer<QObject> Source;  // what the handlers get as the drag's source
    std::uint32_t Effect = 0;  // the effect the last drag message left
  } FToolkitDragOver;
  std::unique_ptr<QObject> FToolkitDropFilter;
  // The drag object the owner gave for this tree's own toolkit drag (OnStartDrag).
  QPointer<QObject> FUserDragObject;

  // ==== Clipboard, drag source and data object (TreeClipboard.cpp, DragSource.cpp,
  // ==== TreeDataRendering.cpp, TreeDataObject.cpp; inserting dropped nodes: ProcessDrop.cpp) ===
 public:
  // The formats the tree offers to the clipboard and to drags (sorted, each name once).
  TClipboardFormats& ClipboardFormats() { return *FClipboardFormats; }
  bool IsDestroying() const { return FDestroying; }
  void SetClipboardFormats(const QStringList& Value);
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual bool PasteFromClipboard();
  void CancelCutOrCopy();
  void FinishCutOrCopy();
  // Renders every format now, so that the clipboard keeps the data when the tree goes.
  void FlushClipboard();
  TNodeArray GetSortedCutCopySet(bool Resolve) const;
  std::uint32_t CutCopyCount() const;
  enum TGTEditAction : std::uint8_t { eaSelectAll, eaCopy, eaCut, eaPaste, eaDelete };
  // The standard edit actions; returns whether the action was handled.
  virtual bool ExecuteAction(TGTEditAction Action);

  using TGTGetUserClipboardFormatsEvent = std::function<void(TBaseGridTree* Sender, TFormatEtcArray& Formats)>;
  using TGTRenderOLEDataEvent = std::function<void(TBaseGridTree* Sender, const dragdrop::TFormatEtc& FormatEtcIn,
                                                   dragdrop::TStgMedium& Medium, bool ForClipboard,
                                                   dragdrop::HRESULT& Result)>;
  using TGTCreateDataObjectEvent =
      std::function<void(TBaseGridTree* Sender, std::shared_ptr<dragdrop::IDataObject>& DataObject)>;
  TGTGetUserClipboardFormatsEvent OnGetUserClipboardFormats;
  TGTRenderOLEDataEvent OnRenderOLEData;
  TGTCreateDataObjectEvent OnCreateDataObject;
  std::function<void(TBaseGridTree* Sender, QObject*& DragObject)> OnStartDrag;
  std::function<void(TBaseGridTree* Sender, QObject* Target, QPoint P)> OnEndDrag;

  virtual void CollectClipboardFormats(TFormatEtcArray& Formats);
  virtual dragdrop::HRESULT RenderDataFormat(const dragdrop::TFormatEtc& FormatEtcIn, dragdrop::TStgMedium& Medium,
                                             bool ForClipboard);
  // The data object of a drag of this tree (the stored one, the owner's, or a new one).
  std::shared_ptr<dragdrop::IDataObject> GetDragDataObject();
  // Starts a drag: at once, or once the pointer has moved Threshold pixels (-1: the
  // toolkit's distance).
  void BeginDrag(bool Immediate, int Threshold = -1);
  void FinishDrag();
  const TNodeArray& DragSelection() const { return FDragSelection; }
  std::uint32_t LastDragEffect() const { return FLastDragEffect; }
  enum TGTDragType : std::uint8_t { dtOLE, dtToolkit };
  TGTDragType DragType = dtOLE;
  // The drag image of node drags (DragImage.cpp) and how it is made.
  enum TGTDragImageKind : std::uint8_t { diComplete, diMainColumnOnly, diNoImage };
  TGTDragImageKind DragImageKind = diComplete;
  TGTDragImage& DragImage() const { return *FDragImage; }
  void PrepareDragImage(QPoint HotSpot, const std::shared_ptr<dragdrop::IDataObject>& DataObject);
  virtual bool CanShowDragImage() const { return DragImageKind != diNoImage; }
  virtual void RepaintBehindDragImage(TBaseGridTree* DragImageTree, QRect R, bool PaintNCArea, bool RedrawNow);

 protected:
  virtual void MarkSelectionForCutCopy();
  // Clearing the tree: a pending cut or copy ends and the clipboard lets go of our data.
  void ReleaseClipboardCutCopy();
  // Puts a new data object of this tree on the clipboard; false when refused.
  bool SetClipboardDataObject();
  virtual void DoGetUserClipboardFormats(TFormatEtcArray& Formats);
  virtual dragdrop::HRESULT DoRenderOLEData(const dragdrop::TFormatEtc& FormatEtcIn, dragdrop::TStgMedium& Medium,
                                            bool ForClipboard);
  virtual std::shared_ptr<dragdrop::IDataObject> DoCreateDataObject();
  // The platform's drag loop; replaceable so a test never enters a modal loop. Returns
  // the effect the drag ended with.
  virtual std::uint32_t StartOleDragLoop(std::uint32_t AllowedEffects,
                                         const std::shared_ptr<dragdrop::IDataObject>& DataObject);
  // The plain drag (DragType dtToolkit): the start notice (OnStartDrag), the drag itself,
  // and its end (OnEndDrag with the widget it ended on, or nil when it was cancelled or
  // never left the threshold; then FinishDrag).
  void StartToolkitDrag();
  void RunToolkitDrag();
  void EndToolkitDrag(QObject* Target);
  // Runs Qt's drag loop (replaceable so a test never enters it); returns the widget the
  // drag was dropped on, or nil.
  virtual QObject* ExecToolkitDrag(QDrag& Drag);
  // The clipboard format list and the drag image, made by the constructor.
  void CreateTransferObjects();
  std::unique_ptr<TClipboardFormats> FClipboardFormats;
  std::unique_ptr<TGTDragImage> FDragImage;
  // The drag's nodes in tree order, and the same as a set: a node that goes during the
  // drag leaves it (ForgetDraggedNode).
  TNodeArray FDragSelection;
  std::unordered_set<PGridNode> FDraggedNodes;
  void TakeDragSelection();
  void ForgetDragSelection();
  void ForgetDraggedNode(PGridNode Node);
  std::uint32_t FLastDragEffect = 0;

  // ==== In-place editing (InPlaceEditing.cpp) ==================================================
 public:
  using TGTEditingEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column,
                                             bool& Allowed)>;
  using TGTCreateEditorEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column,
                                                  std::shared_ptr<IGTEditLink>& EditLink)>;
  using TGTEditedEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column)>;
  using TGTEditCancelEvent = std::function<void(TBaseGridTree* Sender, TColumnIndex Column)>;
  TGTEditingEvent OnEditing;
  TGTCreateEditorEvent OnCreateEditor;
  TGTEditedEvent OnEdited;
  TGTEditCancelEvent OnEditCancelled;
  bool EditNode(PGridNode Node, TColumnIndex Column);
  bool EndEditNode();
  bool CancelEditNode();
  TColumnIndex EditColumn() const { return FEditColumn; }
  const std::shared_ptr<IGTEditLink>& EditLink() const { return FEditLink; }
  virtual void UpdateEditorBounds();
  // Takes the focus when the tree is shown and can take it.
  void TryFocusTree();
  virtual bool DoEndEdit();
  virtual bool DoCancelEdit();

 protected:
  virtual std::shared_ptr<IGTEditLink> DoCreateEditor(PGridNode Node, TColumnIndex Column);
  virtual bool DoCanEdit(PGridNode Node, TColumnIndex Column);
  std::shared_ptr<IGTEditLink> FEditLink;

  // ==== Accessibility (Accessibility.cpp) ==========================================
 public:
  // The objects for the whole tree and for its current item: owned by Qt's
  // accessibility cache once handed out, null until a provider made them.
  QAccessibleInterface* Accessible() const { return FAccessible; }
  QAccessibleInterface* AccessibleItem() const { return FAccessibleItem; }
  QString AccessibleName;
  // What Qt's accessibility asks the tree for (the factory hook calls it): acquires
  // both objects first; null without a provider.
  QAccessibleInterface* GetAccessibleObject();
  // The name a row is read out by: none here; a tree that holds text gives its own.
  virtual QString AccessibleNodeText(PGridNode Node);

 protected:
  // The platform's notice for the client object, sent only while an item object exists.
  // A state change goes through NotifyStateChange, which names the states that changed:
  // a screen reader's bridge reads them from the event.
  void NotifyAccessibility(QAccessible::Event Event);
  void NotifyStateChange(QAccessible::State Changed);
  void ReleaseAccessibleObjects();
  QAccessibleInterface* FAccessible = nullptr;
  QAccessibleInterface* FAccessibleItem = nullptr;
  QAccessible::Id FAccessibleItemId = 0;

  // ==== Printing (extras/Printing.cpp, in veltrum_treegrid_extras) =======================
 public:
  // Prints the whole tree image (and the header) over as many pages as it needs; a
  // QPrinter and a QPdfWriter both serve. Nothing happens without a device. Defined in
  // the extras library, which a caller of Print links.
  void Print(QPagedPaintDevice* Printer, bool PrintHeader);
};

// The root block: the root record followed by the tree it belongs to, so TreeOfNode
// finds the tree from any node.
struct TRootBlock {
  TGridNode Node;
  TBaseGridTree* Tree;
};

}  // namespace veltrum::grid
