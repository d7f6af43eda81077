// TGTHeader: the band of column captions above the rows. Owns the column collection
// and decides the header's height, font, options, the sort column and direction, the
// main column (the one with tree lines and buttons), the auto-size column and the
// fixed-area limits; fits and spreads column widths and streams itself.
//
// On screen the header lives in the tree's top viewport margin, so client
// coordinates of header points are negative (-Height .. 0).
#pragma once

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "treegrid/DragImage.h"
#include "treegrid/GridColumns.h"
#include "treegrid/ImageListLink.h"

#include <QFont>
#include <QIODevice>

#include <cstdint>
#include <functional>
#include <memory>


namespace veltrum::toolkit {
class TCustomImageList;
}

namespace veltrum::grid {

using TGTHeaderOptions = std::uint32_t;
inline constexpr TGTHeaderOptions hoAutoResize = 1u << 0;
inline constexpr TGTHeaderOptions hoColumnResize = 1u << 1;
inline constexpr TGTHeaderOptions hoDblClickResize = 1u << 2;
inline constexpr TGTHeaderOptions hoDrag = 1u << 3;
inline constexpr TGTHeaderOptions hoHotTrack = 1u << 4;
inline constexpr TGTHeaderOptions hoOwnerDraw = 1u << 5;
inline constexpr TGTHeaderOptions hoRestrictDrag = 1u << 6;
inline constexpr TGTHeaderOptions hoShowHint = 1u << 7;
inline constexpr TGTHeaderOptions hoShowImages = 1u << 8;
inline constexpr TGTHeaderOptions hoShowSortGlyphs = 1u << 9;
inline constexpr TGTHeaderOptions hoVisible = 1u << 10;
inline constexpr TGTHeaderOptions hoAutoSpring = 1u << 11;
inline constexpr TGTHeaderOptions hoFullRepaintOnResize = 1u << 12;
inline constexpr TGTHeaderOptions hoDisableAnimatedResize = 1u << 13;
inline constexpr TGTHeaderOptions hoHeightResize = 1u << 14;
inline constexpr TGTHeaderOptions hoHeightDblClickResize = 1u << 15;
inline constexpr TGTHeaderOptions hoHeaderClickAutoSort = 1u << 16;
inline constexpr TGTHeaderOptions hoAutoColumnPopupMenu = 1u << 17;
inline constexpr TGTHeaderOptions hoAutoResizeInclCaption = 1u << 18;
inline constexpr TGTHeaderOptions DefaultHeaderOptions = hoColumnResize | hoDrag | hoShowSortGlyphs;

using THeaderStates = std::uint16_t;
inline constexpr THeaderStates hsAutoSizing = 1u << 0;
inline constexpr THeaderStates hsDragging = 1u << 1;
inline constexpr THeaderStates hsDragPending = 1u << 2;
inline constexpr THeaderStates hsLoading = 1u << 3;
inline constexpr THeaderStates hsColumnWidthTracking = 1u << 4;
inline constexpr THeaderStates hsColumnWidthTrackPending = 1u << 5;
inline constexpr THeaderStates hsHeightTracking = 1u << 6;
inline constexpr THeaderStates hsHeightTrackPending = 1u << 7;
inline constexpr THeaderStates hsResizing = 1u << 8;
inline constexpr THeaderStates hsScaling = 1u << 9;
inline constexpr THeaderStates hsNeedScaling = 1u << 10;

enum TGTHeaderStyle : std::uint8_t { hsThickButtons, hsFlatButtons, hsPlates };

class TGTFixedAreaConstraints {
 public:
  explicit TGTFixedAreaConstraints(TGTHeader* header) : FHeader(header) {}
  void Assign(const TGTFixedAreaConstraints& source);
  // Percentages 0..100; 0 means no limit.
  std::uint8_t MaxHeightPercent() const { return FMaxHeightPercent; }
  std::uint8_t MaxWidthPercent() const { return FMaxWidthPercent; }
  std::uint8_t MinHeightPercent() const { return FMinHeightPercent; }
  std::uint8_t MinWidthPercent() const { return FMinWidthPercent; }
  void SetMaxHeightPercent(std::uint8_t value);
  void SetMaxWidthPercent(std::uint8_t value);
  void SetMinHeightPercent(std::uint8_t value);
  void SetMinWidthPercent(std::uint8_t value);
  std::function<void()> OnChange;

 private:
  friend class TGTHeader;
  void Changed() { if (OnChange) OnChange(); }
  TGTHeader* FHeader;
  std::uint8_t FMaxHeightPercent = 0;
  std::uint8_t FMaxWidthPercent = 95;
  std::uint8_t FMinHeightPercent = 0;
  std::uint8_t FMinWidthPercent = 0;
};

class TGTHeader {
 public:
  explicit TGTHeader(TBaseGridTree* owner);
  virtual ~TGTHeader();
  TGTHeader(const TGTHeader&) = delete;
  TGTHeader& operator=(const TGTHeader&) = delete;

  void Assign(const TGTHeader& source);
  TBaseGridTree* Treeview() const { return FOwner; }
  TGridTreeColumns& Columns() const { return *FColumns; }
  bool UseColumns() const { return FColumns->Count() > 0; }
  THeaderStates States() const { return FStates; }
  void SetStates(THeaderStates enter, THeaderStates leave = 0) { FStates = (FStates | enter) & ~leave; }

  TColumnIndex AutoSizeIndex() const { return FAutoSizeIndex; }
  void SetAutoSizeIndex(TColumnIndex value);
  TColor Background() const { return FBackgroundColor; }
  void SetBackground(TColor value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int value);
  const QFont& Font() const { return FFont; }
  // The Font property: the header's own font from now on (ParentFont off), its height
  // fitted to it.
  void SetFont(const QFont& value);
  // Only the font the header paints with, for a moment's painting elsewhere (a print):
  // ParentFont and the height stay as they are.
  void SetPaintFont(const QFont& value) { FFont = value; }
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TGTFixedAreaConstraints& FixedAreaConstraints() { return FFixedAreaConstraints; }
  int Height() const { return FHeight; }
  void SetHeight(int value);
  const toolkit::TCustomImageList* Images() const { return FImages.List(); }
  void SetImages(const toolkit::TCustomImageList* value);
  TColumnIndex MainColumn() const { return FColumns->Count() > 0 ? FMainColumn : NoColumn; }
  void SetMainColumn(TColumnIndex value);
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int value);
  TGTHeaderOptions Options() const { return FOptions; }
  void SetOptions(TGTHeaderOptions value);
  bool Has(TGTHeaderOptions o) const { return (FOptions & o) != 0; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* value) { FPopupMenu = value; }
  TColumnIndex SortColumn() const { return FSortColumn; }
  void SetSortColumn(TColumnIndex value);
  TSortDirection SortDirection() const { return FSortDirection; }
  void SetSortDirection(TSortDirection value);
  int SplitterHitTolerance() const { return FSplitterHitTolerance; }
  void SetSplitterHitTolerance(int value) { FSplitterHitTolerance = value; }
  TGTHeaderStyle Style() const { return FStyle; }
  void SetStyle(TGTHeaderStyle value);
  TColumnIndex RestoreSelectionColumnIndex() const;
  void SetRestoreSelectionColumnIndex(TColumnIndex value) { FRestoreSelectionColumnIndex = value; }
  bool doingAutoFitColumns() const { return FDoingAutoFitColumns; }

  bool AllowFocus(TColumnIndex ColumnIndex) const;
  void AutoFitColumns(bool Animated = true, TSmartAutoFitType SmartAutoFitType = smaUseColumnOption,
                      int RangeStartCol = NoColumn, int RangeEndCol = NoColumn);
  bool InHeader(QPoint P) const;
  bool InHeaderSplitterArea(QPoint P) const;
  void Invalidate(const TGridTreeColumn* Column, bool ExpandToBorder = false, bool UpdateNowFlag = false);
  int ResizeColumns(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                    TGTColumnOptions Options = coVisible);
  void RestoreColumns();
  void StyleChanged();
  void LoadFromStream(QIODevice& stream);
  void SaveToStream(QIODevice& stream) const;

  virtual void SetSortColumnAndDirection(TColumnIndex Column, TSortDirection Direction);
  virtual void FitHeightToFont();
  virtual void ScaleHeader(int M, int D);
  virtual bool DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType SmartAutoFitType);
  virtual void DoAfterAutoFitColumn(TColumnIndex Column);
  // The dispatchers of the splitter and menu events (HeaderEvents.cpp): each fires the
  // tree's event with the header as Sender; a derived header may answer without it. The
  // Boolean ones answer Allowed, true without a handler.
  virtual void DoBeforeColumnWidthTracking(TColumnIndex Column, Qt::KeyboardModifiers Shift);
  virtual bool DoColumnWidthTracking(TColumnIndex Column, Qt::KeyboardModifiers Shift, QPoint& TrackPoint, QPoint P);
  virtual void DoAfterColumnWidthTracking(TColumnIndex Column);
  virtual void DoBeforeHeaderHeightTracking(Qt::KeyboardModifiers Shift);
  // The handler may move P.
  virtual bool DoHeaderHeightTracking(QPoint& P, Qt::KeyboardModifiers Shift);
  virtual void DoAfterHeaderHeightTracking();
  virtual bool DoColumnWidthDblClickResize(TColumnIndex Column, QPoint P, Qt::KeyboardModifiers Shift);
  virtual bool DoHeaderHeightDblClickResize(QPoint& P, Qt::KeyboardModifiers Shift);
  virtual void DoCanSplitterResizeHeader(QPoint P, bool& Allowed);
  // The menu of a right click on Column at P: the header's PopupMenu, else the one the
  // tree's OnGetPopupMenu gives for no node and that column.
  virtual QMenu* DoGetHeaderPopupMenu(TColumnIndex Column, QPoint P);

  // Mouse handling (HeaderMouse.cpp, HeaderDrag.cpp). P is in tree client
  // coordinates: the header spans -Height..-1. Each returns whether it consumed the event.
  bool HandleMouseDown(QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  bool HandleMouseUp(QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  bool HandleMouseMove(QPoint P, Qt::KeyboardModifiers Shift);
  bool HandleDblClick(QPoint P, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  // Escape or focus loss: ends a column drag or a tracking.
  bool CancelMouseAction();
  void HoverTimerTick();
  QCursor CursorAt(QPoint P, bool& Handled);
  bool FindSplitterColumn(QPoint P);
  bool ColumnSplitterHit(QPoint P);
  bool CanResizeHeaderHeight(QPoint P);
  bool HoverColumnAt(QPoint P);
  TColumnIndex PressColumnAt(QPoint P);
  bool ProcessHeaderClick(QPoint P, Qt::MouseButton Button, bool Force, bool DblClick);
  // A right click's menu for Column at P: the header's or the owner's, else the
  // automatic column menu; the menu shown, or nullptr.
  QMenu* PopUpHeaderMenu(TColumnIndex Column, QPoint P);
  void BeginColumnDrag(QPoint P, QPoint Start);
  bool DragColumnTo(QPoint P);
  void EndColumnDrag(QPoint P);
  TColumnIndex TrackIndex() const;
  QPoint TrackPoint() const { return FTrackPoint; }
  QWidget* DragImageWindow() const { return FDragImage ? FDragImage->Window() : nullptr; }
  // The picture of a dragged column caption (made on the first column drag).
  TGTDragImage* ColumnDragImage() const { return FDragImage.get(); }

  void ValidateMainColumn();
  void ApplyFixedAreaConstraints();
  void RefreshHeaderArea();
  void DistributeSpringSpace();
  void HeaderFontChanged() { FitHeightToFont(); }
  void ParentFontChanged();
  // Width and bonus-pixel writes of ResizeColumns, without the Width setter's rules.
  static void SetColumnWidthRaw(TGridTreeColumn& column, int width) { column.FWidth = width; }
  static void SetColumnBonusPixel(TGridTreeColumn& column, bool value) { column.FBonusPixel = value; }

 private:
  friend class TGridTreeColumns;
  friend class TGridTreeColumn;
  void ConstraintsChanged();
  bool TreeLoading() const;

  TBaseGridTree* FOwner;
  std::unique_ptr<TGridTreeColumns> FColumns;
  int FHeight = 19;
  QFont FFont;
  TColor FFontColor = toolkit::clWindowText;
  bool FParentFont = true;
  TGTHeaderOptions FOptions = DefaultHeaderOptions;
  TGTHeaderStyle FStyle = hsThickButtons;
  TColor FBackgroundColor = toolkit::clBtnFace;
  TColumnIndex FAutoSizeIndex = 0;
  QPointer<QMenu> FPopupMenu;  // the owner's; forgotten when it goes
  TColumnIndex FMainColumn = NoColumn;
  int FMaxHeight = 10000;
  int FMinHeight = 10;
  int FDefaultHeight = 19;
  TGTFixedAreaConstraints FFixedAreaConstraints{this};
  void ImagesChanged();
  TImageListLink FImages{[this] { ImagesChanged(); }, [this] { ImagesChanged(); }};
  int FSplitterHitTolerance = 8;
  TColumnIndex FSortColumn = NoColumn;
  TSortDirection FSortDirection = sdAscending;
  int FLastWidth = 0;
  TColumnIndex FRestoreSelectionColumnIndex = NoColumn;
  THeaderStates FStates = 0;
  bool FDoingAutoFitColumns = false;
  QPoint FDragStart;
  QPoint FTrackStart;
  QPoint FTrackPoint;
  std::unique_ptr<TGTDragImage> FDragImage;
};

}  // namespace veltrum::grid
