// The canvas glue the widget code paints with: a QPainter plus the few drawing calls
// the widgets share that QPainter spells differently or not at all (filling with a
// TColor resolved against the widget's palette, one-pixel pattern brushes, text
// extents, a greyscale copy of an image and the system beep).
#pragma once

#include "platform/toolkit/Color.h"

#include <QBrush>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrum::toolkit {

// The 8x8 monochrome pattern of a line brush: one row per entry, bit 7 of the low byte the leftmost
// pixel. A 0 bit paints in the foreground (line) colour, a 1 bit in the background
// (gap) colour.
using TPatternRows = std::array<std::uint16_t, 8>;

// An opaque 8x8 pattern brush; its pixels are painted in `line` and `gap`.
QBrush PatternBrush(const TPatternRows& rows, const QColor& line, const QColor& gap);

// Fills `rect` with `color`; an empty rectangle paints nothing.
inline void FillRect(QPainter& canvas, const QRect& rect, const QColor& color) {
  if (rect.isEmpty()) return;
  canvas.fillRect(rect, color);
}

// The advance width of `text` in `metrics`.
inline int TextWidth(const QFontMetrics& metrics, const QString& text) {
  return metrics.horizontalAdvance(text);
}

// A rectangle given by its edges (exclusive right and bottom), the way the layout code
// reasons about neighbouring cells that share an edge; Qt's own QRect(QPoint, QPoint)
// takes inclusive corners.
constexpr QRect EdgeRect(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

// A greyscale copy of `image` keeping its alpha (the saturated look of a disabled
// image-list image).
QImage GreyedImage(const QImage& image);

// The system's short warning sound.
void Beep();

}  // namespace veltrum::toolkit
