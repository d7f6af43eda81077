// The option sets of a tree (paint, animation, automatic behaviour, selection,
// miscellaneous) with their defaults, and the reactions of the tree when a set changes.
#pragma once

#include <cstdint>

namespace veltrum::grid {

class TBaseGridTree;

using TGTPaintOptions = std::uint32_t;
inline constexpr TGTPaintOptions toHideFocusRect = 1u << 0;
inline constexpr TGTPaintOptions toHideSelection = 1u << 1;
inline constexpr TGTPaintOptions toHotTrack = 1u << 2;
inline constexpr TGTPaintOptions toPopupMode = 1u << 3;
inline constexpr TGTPaintOptions toShowBackground = 1u << 4;
inline constexpr TGTPaintOptions toShowButtons = 1u << 5;
inline constexpr TGTPaintOptions toShowDropmark = 1u << 6;
inline constexpr TGTPaintOptions toShowHorzGridLines = 1u << 7;
inline constexpr TGTPaintOptions toShowRoot = 1u << 8;
inline constexpr TGTPaintOptions toShowTreeLines = 1u << 9;
inline constexpr TGTPaintOptions toShowVertGridLines = 1u << 10;
inline constexpr TGTPaintOptions toThemeAware = 1u << 11;
inline constexpr TGTPaintOptions toUseBlendedImages = 1u << 12;
inline constexpr TGTPaintOptions toGhostedIfUnfocused = 1u << 13;
inline constexpr TGTPaintOptions toFullVertGridLines = 1u << 14;
inline constexpr TGTPaintOptions toAlwaysHideSelection = 1u << 15;
inline constexpr TGTPaintOptions toUseBlendedSelection = 1u << 16;
inline constexpr TGTPaintOptions toStaticBackground = 1u << 17;
inline constexpr TGTPaintOptions toChildrenAbove = 1u << 18;
inline constexpr TGTPaintOptions toFixedIndent = 1u << 19;
inline constexpr TGTPaintOptions toUseExplorerTheme = 1u << 20;
inline constexpr TGTPaintOptions toHideTreeLinesIfThemed = 1u << 21;
inline constexpr TGTPaintOptions toShowFilteredNodes = 1u << 22;
inline constexpr TGTPaintOptions DefaultPaintOptions =
    toShowButtons | toShowDropmark | toShowRoot | toShowTreeLines | toThemeAware | toUseBlendedImages;
static_assert(DefaultPaintOptions == 7008);

using TGTAnimationOptions = std::uint8_t;
inline constexpr TGTAnimationOptions toAnimatedToggle = 1u << 0;
inline constexpr TGTAnimationOptions toAdvancedAnimatedToggle = 1u << 1;
inline constexpr TGTAnimationOptions DefaultAnimationOptions = 0;

using TGTAutoOptions = std::uint16_t;
inline constexpr TGTAutoOptions toAutoDropExpand = 1u << 0;
inline constexpr TGTAutoOptions toAutoExpand = 1u << 1;
inline constexpr TGTAutoOptions toAutoScroll = 1u << 2;
inline constexpr TGTAutoOptions toAutoScrollOnExpand = 1u << 3;
inline constexpr TGTAutoOptions toAutoSort = 1u << 4;
inline constexpr TGTAutoOptions toAutoSpanColumns = 1u << 5;
inline constexpr TGTAutoOptions toAutoTristateTracking = 1u << 6;
inline constexpr TGTAutoOptions toAutoHideButtons = 1u << 7;
inline constexpr TGTAutoOptions toAutoDeleteMovedNodes = 1u << 8;
inline constexpr TGTAutoOptions toDisableAutoscrollOnFocus = 1u << 9;
inline constexpr TGTAutoOptions toAutoChangeScale = 1u << 10;
inline constexpr TGTAutoOptions toAutoFreeOnCollapse = 1u << 11;
inline constexpr TGTAutoOptions toDisableAutoscrollOnEdit = 1u << 12;
inline constexpr TGTAutoOptions toAutoBidiColumnOrdering = 1u << 13;
inline constexpr TGTAutoOptions DefaultAutoOptions = toAutoDropExpand | toAutoScrollOnExpand | toAutoSort |
                                                     toAutoTristateTracking | toAutoDeleteMovedNodes |
                                                     toAutoChangeScale;
static_assert(DefaultAutoOptions == 1369);

using TGTSelectionOptions = std::uint16_t;
inline constexpr TGTSelectionOptions toDisableDrawSelection = 1u << 0;
inline constexpr TGTSelectionOptions toExtendedFocus = 1u << 1;
inline constexpr TGTSelectionOptions toFullRowSelect = 1u << 2;
inline constexpr TGTSelectionOptions toLevelSelectConstraint = 1u << 3;
inline constexpr TGTSelectionOptions toMiddleClickSelect = 1u << 4;
inline constexpr TGTSelectionOptions toMultiSelect = 1u << 5;
inline constexpr TGTSelectionOptions toRightClickSelect = 1u << 6;
inline constexpr TGTSelectionOptions toSiblingSelectConstraint = 1u << 7;
inline constexpr TGTSelectionOptions toCenterScrollIntoView = 1u << 8;
inline constexpr TGTSelectionOptions toSimpleDrawSelection = 1u << 9;
inline constexpr TGTSelectionOptions toAlwaysSelectNode = 1u << 10;
inline constexpr TGTSelectionOptions toRestoreSelection = 1u << 11;
inline constexpr TGTSelectionOptions toSyncCheckboxesWithSelection = 1u << 12;
inline constexpr TGTSelectionOptions DefaultSelectionOptions = 0;

using TGTMiscOptions = std::uint32_t;
inline constexpr TGTMiscOptions toAcceptOLEDrop = 1u << 0;
inline constexpr TGTMiscOptions toCheckSupport = 1u << 1;
inline constexpr TGTMiscOptions toEditable = 1u << 2;
inline constexpr TGTMiscOptions toFullRepaintOnResize = 1u << 3;
inline constexpr TGTMiscOptions toGridExtensions = 1u << 4;
inline constexpr TGTMiscOptions toInitOnSave = 1u << 5;
inline constexpr TGTMiscOptions toReportMode = 1u << 6;
inline constexpr TGTMiscOptions toToggleOnDblClick = 1u << 7;
inline constexpr TGTMiscOptions toWheelPanning = 1u << 8;
inline constexpr TGTMiscOptions toReadOnly = 1u << 9;
inline constexpr TGTMiscOptions toVariableNodeHeight = 1u << 10;
inline constexpr TGTMiscOptions toFullRowDrag = 1u << 11;
inline constexpr TGTMiscOptions toNodeHeightResize = 1u << 12;
inline constexpr TGTMiscOptions toNodeHeightDblClickResize = 1u << 13;
inline constexpr TGTMiscOptions toEditOnClick = 1u << 14;
inline constexpr TGTMiscOptions toEditOnDblClick = 1u << 15;
inline constexpr TGTMiscOptions toReverseFullExpandHotKey = 1u << 16;
inline constexpr TGTMiscOptions DefaultMiscOptions = toAcceptOLEDrop | toFullRepaintOnResize | toInitOnSave |
                                                     toToggleOnDblClick | toWheelPanning | toEditOnClick;
static_assert(DefaultMiscOptions == 16809);

enum TGTExportMode : std::uint8_t { emAll, emChecked, emUnchecked, emVisibleDueToExpansion, emSelected };
enum TGTEditOptions : std::uint8_t { toDefaultEdit, toVerticalEdit, toHorizontalEdit };

class TCustomGridTreeOptions {
 public:
  explicit TCustomGridTreeOptions(TBaseGridTree* owner);
  virtual ~TCustomGridTreeOptions() = default;
  TCustomGridTreeOptions(const TCustomGridTreeOptions&) = delete;
  TCustomGridTreeOptions& operator=(const TCustomGridTreeOptions&) = delete;

  TGTPaintOptions PaintOptions() const { return FPaintOptions; }
  TGTAnimationOptions AnimationOptions() const { return FAnimationOptions; }
  TGTAutoOptions AutoOptions() const { return FAutoOptions; }
  TGTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
  TGTMiscOptions MiscOptions() const { return FMiscOptions; }

  void SetPaintOptions(TGTPaintOptions value);
  void SetAnimationOptions(TGTAnimationOptions value);
  void SetAutoOptions(TGTAutoOptions value);
  void SetSelectionOptions(TGTSelectionOptions value);
  void SetMiscOptions(TGTMiscOptions value);

  // Copies the five sets into dest through its setters, so dest's tree reacts as if
  // each set had been assigned; ExportMode and EditOptions stay dest's own.
  virtual void AssignTo(TCustomGridTreeOptions& dest) const;

  TBaseGridTree* Owner() const { return FOwner; }

  TGTExportMode ExportMode = emAll;
  TGTEditOptions EditOptions = toDefaultEdit;

 private:
  friend class TBaseGridTree;  // the exclusive-option rule edits the stored set
  TBaseGridTree* FOwner;
  TGTPaintOptions FPaintOptions = DefaultPaintOptions;
  TGTAnimationOptions FAnimationOptions = DefaultAnimationOptions;
  TGTAutoOptions FAutoOptions = DefaultAutoOptions;
  TGTSelectionOptions FSelectionOptions = DefaultSelectionOptions;
  TGTMiscOptions FMiscOptions = DefaultMiscOptions;
};

// The class the draw tree publishes as TreeOptions; it adds nothing.
class TGridTreeOptions : public TCustomGridTreeOptions {
 public:
  using TCustomGridTreeOptions::TCustomGridTreeOptions;
};

}  // namespace veltrum::grid
