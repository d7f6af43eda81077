// Free drawing routines of the tree-grid: pixel blending on 32-bit images, shortening
// and wrapping text to a width, the drag-image move rectangles, rectangle helpers and
// two system queries. Nothing here keeps state.
//
// Text routines take a width measurer so tests can use a fixed-pitch fake; the
// QFontMetrics overloads are what painting uses.
#pragma once

#include "platform/toolkit/Color.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <functional>

namespace veltrum::toolkit {
class TCustomImageList;
}

namespace veltrum::grid {

using TTextMeasurer = std::function<int(const QString&)>;

enum TRectBlendMode : std::uint8_t { rbConstantAlpha, rbPerPixelAlpha, rbMasterAlpha, rbConstantAlphaAndColor };

// Blends the pixels of `source` inside R into `destination` at `target`, per byte
// (blue, green, red, alpha) with integer arithmetic. Both images must be 32 bits per
// pixel; the rectangle is clamped to both, so no pixel outside either image is read
// or written. `source` may be null for rbConstantAlphaAndColor, whose Bias is a
// colour (0x00BBGGRR).
void BlendRect(const QImage* source, QImage& destination, QRect R, QPoint target, TRectBlendMode mode,
               int constantAlpha, int bias);

// S, or its longest prefix that fits Width with "..." after it, or empty.
QString EllipsizeText(const TTextMeasurer& measure, const QString& S, int Width, int EllipsisWidth = 0);
QString EllipsizeText(const QFontMetrics& metrics, const QString& S, int Width, int EllipsisWidth = 0);

// S broken into lines of at most MaxWidth joined by line feeds; RTL fills lines from
// the text's end.
QString WrapText(const TTextMeasurer& measure, const QString& S, int MaxWidth, bool RTL);
QString WrapText(const QFontMetrics& metrics, const QString& S, const QRect& Bounds, bool RTL);

// The extent of `S` drawn with Qt text flags `flags`, starting at Bounds' top-left.
QRect MeasureTextBounds(const QFontMetrics& metrics, const QString& S, const QRect& Bounds, int flags);

// Clips the canvas to ClipRect (logical coordinates), intersected with the region
// when one is given.
void ClipCanvasTo(QPainter& canvas, const QRect& ClipRect, const QRegion* VisibleRegion = nullptr);

// R with left <= right and top <= bottom, coordinates taken as edges.
QRect OrderedRect(int left, int top, int right, int bottom);

// The system focus rectangle: a one-pixel frame just inside R whose every other pixel
// is inverted, so it shows on any background and under any widget style (styles such
// as Fusion draw their focus frame only after keyboard navigation).
void DrawFocusRect(QPainter& canvas, const QRect& R);

// The colour an image list takes: clNone -> 0xFFFFFFFF, clDefault -> 0xFF000000, else RGB.
std::uint32_t ColorToListColor(toolkit::TColor Color);

// Draws image `index` of the list through the list's own drawing (its disabled look
// when not enabled); with blend50 the image's pixels are mixed half-way towards
// blendColor.
void DrawListImage(const toolkit::TCustomImageList& list, int index, QPainter& canvas, int x, int y, bool enabled,
                   bool blend50 = false, const QColor& blendColor = QColor());

// The rectangles a drag image of W x H needs when it moves by (DX, DY): ClipRect and
// ScrollRect as edges (x1, y1, x2, y2), the sample and draw rectangles as
// (x, y, width, height). Entries a case does not name keep their values.
struct TDragRectangles {
  QRect ClipRect, ScrollRect, SampleRect1, SampleRect2, DrawRect1, DrawRect2;
};
void ComputeDragRectangles(int W, int H, int DX, int DY, TDragRectangles& R);

// Copies `image` scaled to DestRect (the printer path).
void StretchDrawBitmapForPrinter(QPainter& canvas, const QRect& DestRect, const QImage& image);

// No high-contrast mode exists on this desktop; the pointer is always drawn.
constexpr bool IsHighContrastOn() { return false; }
constexpr bool IsCursorShowing() { return true; }

}  // namespace veltrum::grid
