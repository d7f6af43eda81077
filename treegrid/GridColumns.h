// The columns of the tree-grid: TGridTreeColumn (caption, width and its limits,
// display position, alignment, colour, options) and TGridTreeColumns, the collection
// the header owns, which maps display positions to column indexes and keeps every
// column's left edge. Everything that lays cells out horizontally asks this file.
//
// Indexes are TColumnIndex (-1 no column, -2 invalid); positions are unsigned.
#pragma once

#include "platform/toolkit/Color.h"
#include "treegrid/ViewEvents.h"
#include "treegrid/GridTreeOptions.h"
#include "treegrid/ViewTypes.h"

#include <QIODevice>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace veltrum::grid {

class TBaseGridTree;
class TGTHeader;
class TGridTreeColumns;
using toolkit::TColor;

using TGTColumnOptions = std::uint32_t;
inline constexpr TGTColumnOptions coAllowClick = 1u << 0;
inline constexpr TGTColumnOptions coDraggable = 1u << 1;
inline constexpr TGTColumnOptions coEnabled = 1u << 2;
inline constexpr TGTColumnOptions coParentBidiMode = 1u << 3;
inline constexpr TGTColumnOptions coParentColor = 1u << 4;
inline constexpr TGTColumnOptions coResizable = 1u << 5;
inline constexpr TGTColumnOptions coShowDropMark = 1u << 6;
inline constexpr TGTColumnOptions coVisible = 1u << 7;
inline constexpr TGTColumnOptions coAutoSpring = 1u << 8;
inline constexpr TGTColumnOptions coFixed = 1u << 9;
inline constexpr TGTColumnOptions coSmartResize = 1u << 10;
inline constexpr TGTColumnOptions coAllowFocus = 1u << 11;
inline constexpr TGTColumnOptions coDisableAnimatedResize = 1u << 12;
inline constexpr TGTColumnOptions coWrapCaption = 1u << 13;
inline constexpr TGTColumnOptions coUseCaptionAlignment = 1u << 14;
inline constexpr TGTColumnOptions coEditable = 1u << 15;
inline constexpr TGTColumnOptions coStyleColor = 1u << 16;
inline constexpr TGTColumnOptions DefaultColumnOptions = coAllowClick | coDraggable | coEnabled |
    coParentBidiMode | coParentColor | coResizable | coShowDropMark | coVisible | coAllowFocus | coEditable |
    coStyleColor;

enum TGridTreeColumnStyle : std::uint8_t { vsText, vsOwnerDraw };
enum TGTHeaderColumnLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TGridTreeColumn {
 public:
  explicit TGridTreeColumn(TGridTreeColumns* collection);
  ~TGridTreeColumn();
  TGridTreeColumn(const TGridTreeColumn&) = delete;
  TGridTreeColumn& operator=(const TGridTreeColumn&) = delete;

  void Assign(const TGridTreeColumn& source);
  bool Equals(const TGridTreeColumn& other) const;
  TColumnIndex Index() const;
  QString DisplayName() const;
  TGridTreeColumns* Owner() const { return FOwner; }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  TAlignment CaptionAlignment() const;
  void SetCaptionAlignment(TAlignment value);
  bool CheckBox() const { return FCheckBox; }
  void SetCheckBox(bool value);
  TCheckType CheckType() const { return FCheckType; }
  void SetCheckType(TCheckType value);
  TCheckState CheckState() const { return FCheckState; }
  void SetCheckState(TCheckState value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TSortDirection DefaultSortDirection() const { return FDefaultSortDirection; }
  void SetDefaultSortDirection(TSortDirection value) { FDefaultSortDirection = value; }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& value) { FHint = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TGTHeaderColumnLayout Layout() const { return FLayout; }
  void SetLayout(TGTHeaderColumnLayout value);
  int Margin() const { return FMargin; }
  void SetMargin(int value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  TGTColumnOptions Options() const { return FOptions; }
  void SetOptions(TGTColumnOptions value);
  bool Has(TGTColumnOptions o) const { return (FOptions & o) != 0; }
  TColumnPosition Position() const { return FPosition; }
  void SetPosition(TColumnPosition value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);
  TGridTreeColumnStyle Style() const { return FStyle; }
  void SetStyle(TGridTreeColumnStyle value);
  std::int64_t Tag() const { return FTag; }
  void SetTag(std::int64_t value) { FTag = value; }
  const QString& Text() const { return FText; }
  void SetText(const QString& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int EditNextColumn() const { return FEditNextColumn; }
  void SetEditNextColumn(int value) { FEditNextColumn = value; }
  TGTEditOptions EditOptions() const { return FEditOptions; }
  void SetEditOptions(TGTEditOptions value) { FEditOptions = value; }

  const QString& CaptionText() const { return FCaptionText; }
  // Marks a column that took a remainder pixel in the last width distribution.
  bool BonusPixel() const { return FBonusPixel; }
  // The scrolled left edge: unscrolled for a visible fixed column.
  int Left() const;
  // The header rectangle of the column, unscrolled.
  QRect GetRect() const;
  void GetUnscrolledBounds(int& Left, int& Right) const { Left = FLeft; Right = FLeft + FWidth; }
  int CaptionWidth() const;
  // Places the header glyph, the sort glyph and the caption inside PaintRectangle.
  void ArrangeCaptionElements(THeaderPaintInfo& PaintInfo, int DrawFormat) const;
  TColor GetEffectiveColor() const;
  // The column shows the tree's background: it follows the tree's colour, or the style's
  // while the tree has a control style of its own.
  bool TakesTreeBackground() const;
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  void ParentBiDiModeChanged();
  void ParentColorChanged();
  void RestoreLastWidth();

  void LoadFromStream(QIODevice& stream, int version);
  void SaveToStream(QIODevice& stream) const;

 private:
  friend class TGridTreeColumns;
  friend class TGTHeader;
  void Changed();
  TBaseGridTree* Tree() const;
  TGTHeader* Header() const;
  int LimitWidth(int value) const;

  TGridTreeColumns* FOwner;
  QString FText;
  QString FHint;
  int FWidth = 50;
  TColumnPosition FPosition = 0;
  int FMinWidth = 10;
  int FMaxWidth = 10000;
  TGridTreeColumnStyle FStyle = vsText;
  int FImageIndex = -1;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TGTHeaderColumnLayout FLayout = blGlyphLeft;
  int FMargin = 4;
  int FSpacing = 3;
  TGTColumnOptions FOptions = DefaultColumnOptions;
  TGTEditOptions FEditOptions = toDefaultEdit;
  int FEditNextColumn = -1;
  std::int64_t FTag = 0;
  TAlignment FAlignment = taLeftJustify;
  TAlignment FCaptionAlignment = taLeftJustify;
  int FLastWidth = 50;
  TColor FColor = toolkit::clWindow;
  bool FBonusPixel = false;
  float FSpringRest = 0;
  mutable QString FCaptionText;
  bool FCheckBox = false;
  TCheckType FCheckType = ctCheckBox;
  TCheckState FCheckState = csUncheckedNormal;
  QRect FImageRect;
  bool FHasImage = false;
  TSortDirection FDefaultSortDirection = sdAscending;
  int FLeft = 0;
};

using TColumnsArray = std::vector<TGridTreeColumn*>;

class TGridTreeColumns {
 public:
  explicit TGridTreeColumns(TGTHeader* header);
  ~TGridTreeColumns();
  TGridTreeColumns(const TGridTreeColumns&) = delete;
  TGridTreeColumns& operator=(const TGridTreeColumns&) = delete;

  TGridTreeColumn* Add();
  void Delete(TColumnIndex index);
  void Clear();
  void Assign(const TGridTreeColumns& source);
  bool Equals(const TGridTreeColumns& other) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EGridTreeError for an index outside 0..Count-1.
  TGridTreeColumn& Items(TColumnIndex index) const;
  TGridTreeColumn& operator[](TColumnIndex index) const { return Items(index); }
  TGTHeader* Header() const { return FHeader; }
  TBaseGridTree* Tree() const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int value) { FDefaultWidth = value; }
  TColumnIndex ClickIndex() const { return FClickIndex; }
  TColumnIndex TrackIndex() const { return FTrackIndex; }
  TColumnIndex HoverIndex() const { return FHoverIndex; }
  TColumnIndex DownIndex() const { return FDownIndex; }
  const std::vector<TColumnIndex>& PositionToIndex() const { return FPositionToIndex; }

  TColumnIndex ColumnFromPosition(QPoint P, bool Relative = true) const;
  TColumnIndex ColumnFromPosition(TColumnPosition PositionIndex) const;
  TColumnIndex ColumnAndBoundsAt(QPoint P, int& Left, int& Right, bool Relative = true) const;
  void GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const;
  TColumnIndex GetFirstColumn() const;
  TColumnIndex GetNextColumn(TColumnIndex Column) const;
  TColumnIndex GetPreviousColumn(TColumnIndex Column) const;
  TColumnIndex GetFirstVisibleColumn(bool ConsiderAllowFocus = false) const;
  TColumnIndex GetLastVisibleColumn(bool ConsiderAllowFocus = false) const;
  TColumnIndex GetNextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus = false) const;
  TColumnIndex GetPreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus = false) const;
  TColumnsArray GetVisibleColumns() const;
  int GetVisibleFixedWidth() const;
  int GetScrollWidth() const;
  int TotalWidth() const;
  bool IsValidColumn(TColumnIndex Column) const { return Column >= 0 && Column < Count(); }

  void RecalcPositions(bool Force = false);
  void FitAutoSizeColumn(bool Force);
  void ArrangePositions(bool Reversed);
  void RebuildPositionArray();
  void AnimatedResize(TColumnIndex Column, int NewWidth);

  // Raise EGridTreeError on a short or corrupt stream; the update bracket is closed.
  void LoadFromStream(QIODevice& stream, int version);
  void SaveToStream(QIODevice& stream) const;

  // The header's painting (HeaderPainting.cpp): the part R of the unscrolled header
  // onto `canvas` with R's top-left at Target.
  void PaintHeader(QPainter& canvas, const QRect& R, QPoint Target, int RTLOffset);
  // The whole header band, scrolled by HOffset (minus the effective offset).
  void PaintHeader(QPainter& canvas, const QRect& R, int HOffset);
  // The header's background over `area` (also the corner above the scroll bar).
  void PaintHeaderBackground(THeaderPaintInfo& info, const QRect& area, bool advanced);

  // Set by the header's mouse handling; read by painting.
  TColumnIndex FHoverIndex = NoColumn;
  TColumnIndex FDownIndex = NoColumn;
  TColumnIndex FTrackIndex = NoColumn;
  TColumnIndex FClickIndex = NoColumn;
  TColumnIndex FDragIndex = NoColumn;
  TColumnIndex FDropTarget = NoColumn;
  bool FDropBefore = false;
  bool FCheckBoxHit = false;

 private:
  friend class TGridTreeColumn;
  void Update(TGridTreeColumn* item);
  void ItemRemoved(TGridTreeColumn& item);
  void SyncPositionArrayLength();
  void MovePositionEntry(TGridTreeColumn& column, TColumnPosition P);
  void RemoveFromPositionArray(TColumnIndex index);
  void PaintHeaderCell(THeaderPaintInfo& info, TGridTreeColumn& column, const QRect& cell, bool advanced,
                       bool ownerDraw);
  void PaintCellFrame(QPainter& canvas, const QRect& cell, bool pressed, bool hot, bool showRightBorder,
                      const TGridTreeColumn& column);
  void DrawCaptionText(QPainter& canvas, const QString& caption, const QRect& bounds, bool enabled, bool hot,
                       int drawFormat, bool wrap) const;
  bool TreeLoading() const;

  TGTHeader* FHeader;
  std::vector<std::unique_ptr<TGridTreeColumn>> FItems;
  std::vector<TColumnIndex> FPositionToIndex;
  int FDefaultWidth = 50;
  bool FNeedPositionsFix = false;
  bool FClearing = false;
  int FUpdateCount = 0;
};

}  // namespace veltrum::grid
