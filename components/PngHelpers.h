// PNG picture helpers: fading a picture towards transparency, greying it, drawing it with
// those effects, and turning bitmaps, bitmap-and-mask pairs, icons and image-list entries
// into pictures with full alpha. A picture is a QImage; its "PNG colour type" is read
// from the image format (grey 0, RGB 2, palette 3, RGB with alpha 6).
#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <optional>

#include "platform/toolkit/Color.h"
#include "platform/toolkit/CustomImageList.h"

class QPainter;

namespace veltrum::components {

using toolkit::TColor;

enum TPngOption : std::uint8_t { pngBlendOnDisabled = 1, pngGrayscaleOnDisabled = 2 };
using TPngOptions = std::uint8_t;

int PngColorType(const QImage& picture);

// Opaque pixels of a picture with alpha end at round(alpha / 256 * (amount + 1)); grey
// and palette pictures get the amount itself.
void ApplyPngBlend(QImage& picture, int amount);
// Every colour moves towards its grey value Y = (77 R + 150 G + 29 B) >> 8.
void ApplyPngGreyscale(QImage& picture, int amount);
// Draws a copy faded (127) and then greyed (255) as the options say; the picture passed
// in is left as it is.
void DrawPngImage(const QImage& picture, QPainter& painter, const QRect& rect, TPngOptions options);

// A bitmap, with its transparent colour when it has one, or an icon at a size.
QImage GraphicToPng(const QImage& bitmap, std::optional<TColor> transparentColor = {});
QImage GraphicToPng(const QIcon& icon, QSize size);
// Alpha from the red byte of the mask (255 minus it when inverse).
QImage ColorAndMaskToPng(const QImage& color, const QImage& mask, bool inverse = false);
// Alpha 0 where the pixel equals the mask colour, 255 elsewhere.
QImage MaskColorToPng(const QImage& bitmap, TColor maskColor);
// The item's picture of a PNG list; for any other list the image with alpha 0 where it
// is fully transparent and 255 elsewhere. A null image for an index outside the list.
QImage PngFromImageList(const toolkit::TCustomImageList& list, int index);

}  // namespace veltrum::components
