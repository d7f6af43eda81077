// Tree-wide types of the tree-grid: the transient tree states, change reasons, update
// states, operation kinds, sort direction and column index.
#pragma once

#include <cstdint>

namespace veltrum::grid {

// The tree's transient states, 55 members held in 64 bits; changed only through
// TBaseGridTree::DoStateChange.
using TGridTreeStates = std::uint64_t;
inline constexpr TGridTreeStates tsChangePending = 1ull << 0;
inline constexpr TGridTreeStates tsCheckPropagation = 1ull << 1;
inline constexpr TGridTreeStates tsCollapsing = 1ull << 2;
inline constexpr TGridTreeStates tsToggleFocusedSelection = 1ull << 3;
inline constexpr TGridTreeStates tsClearPending = 1ull << 4;
inline constexpr TGridTreeStates tsClearOnNewSelection = 1ull << 5;
inline constexpr TGridTreeStates tsClipboardFlushing = 1ull << 6;
inline constexpr TGridTreeStates tsCopyPending = 1ull << 7;
inline constexpr TGridTreeStates tsCutPending = 1ull << 8;
inline constexpr TGridTreeStates tsDrawSelPending = 1ull << 9;
inline constexpr TGridTreeStates tsDrawSelecting = 1ull << 10;
inline constexpr TGridTreeStates tsEditing = 1ull << 11;
inline constexpr TGridTreeStates tsEditPending = 1ull << 12;
inline constexpr TGridTreeStates tsExpanding = 1ull << 13;
inline constexpr TGridTreeStates tsNodeHeightTracking = 1ull << 14;
inline constexpr TGridTreeStates tsNodeHeightTrackPending = 1ull << 15;
inline constexpr TGridTreeStates tsHint = 1ull << 16;
inline constexpr TGridTreeStates tsInAnimation = 1ull << 17;
inline constexpr TGridTreeStates tsIncrementalSearching = 1ull << 18;
inline constexpr TGridTreeStates tsIncrementalSearchPending = 1ull << 19;
inline constexpr TGridTreeStates tsIterating = 1ull << 20;
inline constexpr TGridTreeStates tsLeftButtonDown = 1ull << 21;
inline constexpr TGridTreeStates tsLeftDblClick = 1ull << 22;
inline constexpr TGridTreeStates tsMiddleButtonDown = 1ull << 23;
inline constexpr TGridTreeStates tsMiddleDblClick = 1ull << 24;
inline constexpr TGridTreeStates tsNeedRootCountUpdate = 1ull << 25;
inline constexpr TGridTreeStates tsOLEDragging = 1ull << 26;
inline constexpr TGridTreeStates tsOLEDragPending = 1ull << 27;
inline constexpr TGridTreeStates tsPainting = 1ull << 28;
inline constexpr TGridTreeStates tsRightButtonDown = 1ull << 29;
inline constexpr TGridTreeStates tsRightDblClick = 1ull << 30;
inline constexpr TGridTreeStates tsPopupMenuShown = 1ull << 31;
inline constexpr TGridTreeStates tsScrolling = 1ull << 32;
inline constexpr TGridTreeStates tsScrollPending = 1ull << 33;
inline constexpr TGridTreeStates tsSizing = 1ull << 34;
inline constexpr TGridTreeStates tsStopValidation = 1ull << 35;
inline constexpr TGridTreeStates tsStructureChangePending = 1ull << 36;
inline constexpr TGridTreeStates tsSynchMode = 1ull << 37;
inline constexpr TGridTreeStates tsThumbTracking = 1ull << 38;
inline constexpr TGridTreeStates tsToggling = 1ull << 39;
inline constexpr TGridTreeStates tsUpdateHiddenChildrenNeeded = 1ull << 40;
inline constexpr TGridTreeStates tsUpdating = 1ull << 41;
inline constexpr TGridTreeStates tsUseCache = 1ull << 42;
inline constexpr TGridTreeStates tsUserDragObject = 1ull << 43;
inline constexpr TGridTreeStates tsUseThemes = 1ull << 44;
inline constexpr TGridTreeStates tsValidating = 1ull << 45;
inline constexpr TGridTreeStates tsPreviouslySelectedLocked = 1ull << 46;
inline constexpr TGridTreeStates tsValidationNeeded = 1ull << 47;
inline constexpr TGridTreeStates tsToolkitDragging = 1ull << 48;
inline constexpr TGridTreeStates tsToolkitDragPending = 1ull << 49;
inline constexpr TGridTreeStates tsToolkitDragFinished = 1ull << 50;
inline constexpr TGridTreeStates tsWheelPanning = 1ull << 51;
inline constexpr TGridTreeStates tsWheelScrolling = 1ull << 52;
inline constexpr TGridTreeStates tsWindowCreating = 1ull << 53;
inline constexpr TGridTreeStates tsUseExplorerTheme = 1ull << 54;

enum TChangeReason : std::uint8_t {
  crIgnore,
  crAccumulated,
  crChildAdded,
  crChildDeleted,
  crNodeAdded,
  crNodeCopied,
  crNodeMoved,
};

enum TGTUpdateState : std::uint8_t { usBegin, usBeginSynch, usSynch, usUpdate, usEnd, usEndSynch };

enum TGTOperationKind : std::uint8_t {
  okAutoFitColumns,
  okGetMaxColumnWidth,
  okSortNode,
  okSortTree,
  okExport,
  okExpand,
};

enum TSortDirection : std::uint8_t { sdAscending, sdDescending };

// -1: no column (a tree without columns); -2: the invalid column.
using TColumnIndex = std::int32_t;
// A column's place in the display order (a column keeps its index when it moves).
using TColumnPosition = std::uint32_t;
inline constexpr TColumnIndex NoColumn = -1;
inline constexpr TColumnIndex InvalidColumn = -2;

enum TGTCellContentMarginType : std::uint8_t { ccmtAllSides, ccmtTopLeftOnly, ccmtBottomRightOnly };

// Numbered tree timers; each id has its own QBasicTimer.
inline constexpr int ExpandTimer = 1;
inline constexpr int EditTimer = 2;
inline constexpr int HeaderTimer = 3;
inline constexpr int ScrollTimer = 4;
inline constexpr int ChangeTimer = 5;
inline constexpr int StructureChangeTimer = 6;
inline constexpr int SearchTimer = 7;
inline constexpr int ThemeChangedTimer = 8;

}  // namespace veltrum::grid
