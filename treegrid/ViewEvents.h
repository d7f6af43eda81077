// Event types of the painted control (painting, images, lines, scroll bars, columns
// and header) and the record of header painting. One std::function per event; the
// reference parameters are the in-out ones.
#pragma once

#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Color.h"
#include "treegrid/ViewTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QImage;

namespace veltrum::grid {

class TBaseGridTree;
class TGTHeader;
class TGridTreeColumn;
using toolkit::TColor;

enum TGTDropMarkMode : std::uint8_t { dmmNone, dmmLeft, dmmRight };

using THeaderPaintElements = std::uint8_t;
inline constexpr THeaderPaintElements hpeBackground = 1u << 0;
inline constexpr THeaderPaintElements hpeDropMark = 1u << 1;
inline constexpr THeaderPaintElements hpeHeaderGlyph = 1u << 2;
inline constexpr THeaderPaintElements hpeSortGlyph = 1u << 3;
inline constexpr THeaderPaintElements hpeText = 1u << 4;
inline constexpr THeaderPaintElements hpeOverlay = 1u << 5;

// What the header painting knows about one cell; handed to the owner-draw events.
struct THeaderPaintInfo {
  QPainter* TargetCanvas = nullptr;
  TGridTreeColumn* Column = nullptr;
  QRect PaintRectangle;
  QRect TextRectangle;
  bool IsHoverIndex = false;
  bool IsDownIndex = false;
  bool IsEnabled = false;
  bool ShowHeaderGlyph = false;
  bool ShowSortGlyph = false;
  bool ShowRightBorder = false;
  TGTDropMarkMode DropMark = dmmNone;
  QPoint GlyphPos;
  QPoint SortGlyphPos;
  QSize SortGlyphSize;

  void DrawSortArrow(TSortDirection Direction) const;
  // S is the drop-mark size (5 scaled pixels).
  void DrawDropMark(int S) const;
};

using TGTPaintEvent = std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas)>;
using TGTBeforeItemPaintEvent = std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas, PGridNode Node,
                                                   const QRect& ItemRect, bool& CustomDraw)>;
using TGTAfterItemPaintEvent =
    std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas, PGridNode Node, const QRect& ItemRect)>;
using TGTBeforeItemEraseEvent = std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas, PGridNode Node,
                                                   const QRect& ItemRect, TColor& ItemColor,
                                                   TItemEraseAction& EraseAction)>;
using TGTAfterItemEraseEvent = TGTAfterItemPaintEvent;
using TGTBeforeCellPaintEvent =
    std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas, PGridNode Node, TColumnIndex Column,
                       TGTCellPaintMode CellPaintMode, const QRect& CellRect, QRect& ContentRect)>;
using TGTAfterCellPaintEvent = std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas, PGridNode Node,
                                                  TColumnIndex Column, const QRect& CellRect)>;
using TGTBackgroundPaintEvent =
    std::function<void(TBaseGridTree* Sender, QPainter& TargetCanvas, const QRect& R, bool& Handled)>;
using TGTGetImageEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TGTImageKind Kind,
                                            TColumnIndex Column, bool& Ghosted, int& ImageIndex)>;
using TGTGetImageExEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TGTImageKind Kind, TColumnIndex Column,
                       bool& Ghosted, int& ImageIndex, const toolkit::TCustomImageList*& ImageList)>;
using TGTGetImageTextEvent = std::function<void(TBaseGridTree* Sender, PGridNode Node, TGTImageKind Kind,
                                                TColumnIndex Column, QString& ImageText)>;
using TGTGetCellIsEmptyEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, TColumnIndex Column, bool& IsEmpty)>;
using TGTBeforeDrawLineImageEvent =
    std::function<void(TBaseGridTree* Sender, PGridNode Node, int Level, int& PosX)>;
using TGTGetLineStyleEvent = std::function<void(TBaseGridTree* Sender, toolkit::TPatternRows& Bits)>;
using TGTScrollBarShowEvent = std::function<void(TBaseGridTree* Sender, int Bar, bool Show)>;
using TGTPrepareButtonImagesEvent =
    std::function<void(TBaseGridTree* Sender, QImage& PlusBM, QImage& PlusHotBM, QImage& PlusSelectedHotBM,
                       QImage& MinusBM, QImage& MinusHotBM, QImage& MinusSelectedHotBM, QSize& Size)>;
using TGTHeaderNotifyEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column)>;
using TColumnChangeEvent = std::function<void(TBaseGridTree* Sender, TColumnIndex Column, bool Visible)>;

// What the header menu does with a column's item.
enum TAddPopupItemType : std::uint8_t { apNormal, apDisabled, apHidden };
using TGTHeaderAddPopupItemEvent =
    std::function<void(TBaseGridTree* Sender, TColumnIndex Column, TAddPopupItemType& Cmd)>;
using TGTHeaderPaintEvent = std::function<void(TGTHeader* Sender, QPainter& HeaderCanvas, TGridTreeColumn* Column,
                                               const QRect& R, bool Hover, bool Pressed, TGTDropMarkMode DropMark)>;
using TGTHeaderPaintQueryElementsEvent =
    std::function<void(TGTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
using TGTAdvancedHeaderPaintEvent =
    std::function<void(TGTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)>;
using TGTBeforeAutoFitColumnsEvent = std::function<void(TGTHeader* Sender, TSmartAutoFitType& SmartAutoFitType)>;
using TGTBeforeAutoFitColumnEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column,
                                                       TSmartAutoFitType& SmartAutoFitType, bool& Allowed)>;
using TGTAfterAutoFitColumnEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column)>;
using TGTAfterAutoFitColumnsEvent = std::function<void(TGTHeader* Sender)>;
using TGTBeforeGetMaxColumnWidthEvent =
    std::function<void(TGTHeader* Sender, TColumnIndex Column, bool& UseSmartColumnWidth)>;
using TGTAfterGetMaxColumnWidthEvent = std::function<void(TGTHeader* Sender, TColumnIndex Column, int& MaxWidth)>;
using TGTCanSplitterResizeColumnEvent =
    std::function<void(TGTHeader* Sender, QPoint P, TColumnIndex Column, bool& Allowed)>;

}  // namespace veltrum::grid
