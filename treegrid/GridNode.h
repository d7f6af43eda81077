// The node record of the tree-grid and its state flags.
//
// A node is one block from the tree's node pool: this record, then the caller's data
// area (NodeDataSize bytes, zero-filled), then the internal areas derived trees reserve.
// No file stores the record, so it uses natural alignment: the fields keep their order
// and the data area starts at offset 72, where the record ends.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>

namespace veltrum::grid {

struct TGridNode;
using PGridNode = TGridNode*;

// The node's state flags; a member's bit number is its ordinal.
using TGridNodeStates = std::uint32_t;
inline constexpr TGridNodeStates vsInitialized = 1u << 0;
inline constexpr TGridNodeStates vsChecking = 1u << 1;
inline constexpr TGridNodeStates vsCutOrCopy = 1u << 2;
inline constexpr TGridNodeStates vsDisabled = 1u << 3;
inline constexpr TGridNodeStates vsDeleting = 1u << 4;
inline constexpr TGridNodeStates vsExpanded = 1u << 5;
inline constexpr TGridNodeStates vsHasChildren = 1u << 6;
inline constexpr TGridNodeStates vsVisible = 1u << 7;
inline constexpr TGridNodeStates vsSelected = 1u << 8;
inline constexpr TGridNodeStates vsOnFreeNodeCallRequired = 1u << 9;
inline constexpr TGridNodeStates vsAllChildrenHidden = 1u << 10;
inline constexpr TGridNodeStates vsReleaseCallOnUserDataRequired = 1u << 11;
inline constexpr TGridNodeStates vsMultiline = 1u << 12;
inline constexpr TGridNodeStates vsHeightMeasured = 1u << 13;
inline constexpr TGridNodeStates vsToggling = 1u << 14;
inline constexpr TGridNodeStates vsFiltered = 1u << 15;
inline constexpr TGridNodeStates vsInitializing = 1u << 16;

// Initial states an OnInitNode handler may ask for.
using TGridNodeInitStates = std::uint8_t;
inline constexpr TGridNodeInitStates ivsDisabled = 1u << 0;
inline constexpr TGridNodeInitStates ivsExpanded = 1u << 1;
inline constexpr TGridNodeInitStates ivsHasChildren = 1u << 2;
inline constexpr TGridNodeInitStates ivsMultiline = 1u << 3;
inline constexpr TGridNodeInitStates ivsSelected = 1u << 4;
inline constexpr TGridNodeInitStates ivsFiltered = 1u << 5;
inline constexpr TGridNodeInitStates ivsReInit = 1u << 6;

enum TCheckState : std::uint8_t {
  csUncheckedNormal,
  csUncheckedPressed,
  csCheckedNormal,
  csCheckedPressed,
  csMixedNormal,
  csMixedPressed,
  csUncheckedDisabled,
  csCheckedDisabled,
  csMixedDisabled,
};

enum TCheckType : std::uint8_t {
  ctNone,
  ctTriStateCheckBox,
  ctCheckBox,
  ctRadioButton,
  ctButton,
};

struct TGridNode {
  std::uint32_t Index;        // position among the siblings, 0 for the first child
  std::uint32_t ChildCount;   // children currently linked below the node
  std::uint16_t NodeHeight;   // height of the node's own row in pixels
  std::atomic<TGridNodeStates> States;  // atomic: the position-cache worker reads them
  std::uint8_t Align;         // tree lines and buttons, 0..100 % of the row height
  TCheckState CheckState;
  TCheckType CheckType;
  std::uint8_t CountPending;  // 1: the ancestors still lack this node's recent count changes
  std::uint32_t TotalCount;   // nodes in the subtree, the node included
  std::uint32_t TotalHeight;  // pixel height of the subtree as displayed
  PGridNode Parent;           // the hidden root for top-level nodes; nullptr for the root
  PGridNode PrevSibling;
  PGridNode NextSibling;
  PGridNode FirstChild;
  PGridNode LastChild;

  bool Has(TGridNodeStates s) const { return (States.load(std::memory_order_relaxed) & s) != 0; }
  // The caller's data area starts right after the record.
  std::byte* Data() { return reinterpret_cast<std::byte*>(this) + sizeof(TGridNode); }
};

// The node record costs 72 bytes with its padding, which is also where the caller's
// data area begins; the size is part of the memory budget per node.
inline constexpr std::size_t NodeRecordSize = 72;
static_assert(sizeof(TGridNode) == NodeRecordSize);
static_assert(alignof(TGridNode) == 8);

enum TGTNodeAttachMode : std::uint8_t {
  amNoWhere,
  amInsertBefore,
  amInsertAfter,
  amAddChildFirst,
  amAddChildLast,
};

}  // namespace veltrum::grid
