// Types of the painted control: alignment and reading order, line and button looks,
// element offsets inside a cell, hit-test results, paint options, image slots and the
// record the paint loop hands to every cell.
#pragma once

#include "treegrid/GridNode.h"
#include "treegrid/GridTypes.h"

#include <QPoint>
#include <QRect>
#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>

class QPainter;

namespace veltrum::toolkit {
class TCustomImageList;
}

namespace veltrum::grid {

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TBiDiMode : std::uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// Left and right trade places for right-to-left reading; centred stays.
constexpr TAlignment MirroredAlignment(TAlignment a) {
  return a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
}
// The Qt flag that places a text as the alignment says.
constexpr Qt::AlignmentFlag HorizontalAlignment(TAlignment a) {
  return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
// The bevels inside a control's border: each a cut, drawn in a kind, on some edges.
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };
using TBevelEdges = std::uint8_t;
inline constexpr TBevelEdges beLeft = 1u << 0;
inline constexpr TBevelEdges beTop = 1u << 1;
inline constexpr TBevelEdges beRight = 1u << 2;
inline constexpr TBevelEdges beBottom = 1u << 3;
inline constexpr TBevelEdges AllBevelEdges = beLeft | beTop | beRight | beBottom;

enum TGTLineStyle : std::uint8_t { lsCustomStyle, lsDotted, lsSolid };
enum TGTLineMode : std::uint8_t { lmNormal, lmBands };
enum TGTButtonStyle : std::uint8_t { bsRectangle, bsTriangle };
enum TGTButtonFillMode : std::uint8_t { fmTreeColor, fmWindowColor, fmShaded, fmTransparent };
enum TGTNodeAlignment : std::uint8_t { naFromBottom, naFromTop, naProportional };
enum TGTDrawSelectionMode : std::uint8_t { smDottedRectangle, smBlendedRectangle };
enum TGTLineType : std::uint8_t {
  ltNone, ltBottomRight, ltTopDown, ltTopDownRight, ltRight, ltTopRight, ltLeft, ltLeftBottom,
};
enum TDropMode : std::uint8_t { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TItemEraseAction : std::uint8_t { eaColor, eaDefault, eaNone };
enum TGTCellPaintMode : std::uint8_t { cpmPaint, cpmGetContentMargin };
enum TGTImageKind : std::uint8_t { ikNormal, ikSelected, ikState, ikOverlay };
enum TGTImageSlotIndex : std::uint8_t { slNormal, slState, slCheck, slOverlay };
enum TSmartAutoFitType : std::uint8_t { smaAllColumns, smaNoColumn, smaUseColumnOption };

// Horizontal places inside a cell, left to right.
enum TGTElement : std::uint8_t {
  ofsMargin, ofsToggleButton, ofsCheckBox, ofsStateImage, ofsImage, ofsLabel, ofsText, ofsRightOfText,
  ofsEndOfClientArea,
};
using TGTOffsets = std::array<int, 9>;

// Where a point lies relative to a row (bit = ordinal).
using THitPositions = std::uint32_t;
inline constexpr THitPositions hiAbove = 1u << 0;
inline constexpr THitPositions hiBelow = 1u << 1;
inline constexpr THitPositions hiNowhere = 1u << 2;
inline constexpr THitPositions hiOnItem = 1u << 3;
inline constexpr THitPositions hiOnItemButton = 1u << 4;
inline constexpr THitPositions hiOnItemButtonExact = 1u << 5;
inline constexpr THitPositions hiOnItemCheckbox = 1u << 6;
inline constexpr THitPositions hiOnItemIndent = 1u << 7;
inline constexpr THitPositions hiOnItemLabel = 1u << 8;
inline constexpr THitPositions hiOnItemLeft = 1u << 9;
inline constexpr THitPositions hiOnItemRight = 1u << 10;
inline constexpr THitPositions hiOnNormalIcon = 1u << 11;
inline constexpr THitPositions hiOnStateIcon = 1u << 12;
inline constexpr THitPositions hiToLeft = 1u << 13;
inline constexpr THitPositions hiToRight = 1u << 14;
inline constexpr THitPositions hiUpperSplitter = 1u << 15;
inline constexpr THitPositions hiLowerSplitter = 1u << 16;

// Whether a button-down on a node starts a drag by itself.
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };

// Where auto-scroll moves the view (bit per direction).
using TScrollDirections = std::uint8_t;
inline constexpr TScrollDirections sdLeft = 1u << 0;
inline constexpr TScrollDirections sdUp = 1u << 1;
inline constexpr TScrollDirections sdRight = 1u << 2;
inline constexpr TScrollDirections sdDown = 1u << 3;

struct THitInfo {
  PGridNode HitNode = nullptr;
  THitPositions HitPositions = 0;
  TColumnIndex HitColumn = NoColumn;
  QPoint HitPoint;
};

// Options of one PaintTree call (bit = ordinal).
using TGTInternalPaintOptions = std::uint16_t;
inline constexpr TGTInternalPaintOptions poBackground = 1u << 0;
inline constexpr TGTInternalPaintOptions poColumnColor = 1u << 1;
inline constexpr TGTInternalPaintOptions poDrawFocusRect = 1u << 2;
inline constexpr TGTInternalPaintOptions poDrawSelection = 1u << 3;
inline constexpr TGTInternalPaintOptions poDrawDropMark = 1u << 4;
inline constexpr TGTInternalPaintOptions poGridLines = 1u << 5;
inline constexpr TGTInternalPaintOptions poMainOnly = 1u << 6;
inline constexpr TGTInternalPaintOptions poSelectedOnly = 1u << 7;
inline constexpr TGTInternalPaintOptions poUnbuffered = 1u << 8;
inline constexpr TGTInternalPaintOptions DefaultPaintTreeOptions =
    poBackground | poColumnColor | poDrawFocusRect | poDrawSelection | poDrawDropMark | poGridLines;

// What an offset change does besides storing (bit = ordinal).
using TOffsetUpdateOptions = std::uint8_t;
inline constexpr TOffsetUpdateOptions ouRepaintHeader = 1u << 0;
inline constexpr TOffsetUpdateOptions ouRepaintScrollBars = 1u << 1;
inline constexpr TOffsetUpdateOptions ouScrollClientArea = 1u << 2;
inline constexpr TOffsetUpdateOptions ouUpdateScrollBars = 1u << 3;
inline constexpr TOffsetUpdateOptions AllOffsetUpdateOptions =
    ouRepaintHeader | ouRepaintScrollBars | ouScrollClientArea | ouUpdateScrollBars;

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

struct TGTImageSlot {
  int ImageIndex = -1;
  int Left = 0;
  int Top = 0;
  bool Ghosted = false;
  const toolkit::TCustomImageList* ImageList = nullptr;
};

// The record the paint loop fills per node and per cell and hands to OnDrawNode.
// CellRect and ContentRect are in row coordinates: top 0, bottom the node height.
struct TGTPaintInfo {
  QPainter* Canvas = nullptr;
  TGTInternalPaintOptions PaintOptions = 0;
  PGridNode Node = nullptr;
  TColumnIndex Column = NoColumn;
  std::uint32_t Position = 0;
  QRect CellRect;
  QRect ContentRect;
  int NodeWidth = 0;
  TAlignment Alignment = taLeftJustify;
  TAlignment CaptionAlignment = taLeftJustify;
  TBiDiMode BidiMode = bdLeftToRight;
  QPoint BrushOrigin;
  std::array<TGTImageSlot, 4> ImageInfo{};
  TGTOffsets Offsets{};
  int VAlign = 0;
  // The row's clip in row coordinates (the painted window's part of the row).
  QRect RowClip;

  // ContentRect and the image places from CellRect and Offsets.
  void PlaceContentAndImages();
};

// Edges of a rectangle with right and bottom exclusive, so that neighbouring cells
// share an edge value: QRect's right() and bottom() are inclusive, so code that
// reasons in edges uses these.
inline int RightEdge(const QRect& r) { return r.x() + r.width(); }
inline int BottomEdge(const QRect& r) { return r.y() + r.height(); }
inline QRect RectFromEdges(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace veltrum::grid
