#include "components/PngHelpers.h"

#include <QPainter>

#include "components/PngIconList.h"
#include "components/pickers/ColorMath.h"

namespace veltrum::components {

int PngColorType(const QImage& picture) {
  switch (picture.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
      return 0;
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      return picture.hasAlphaChannel() ? 6 : 3;
    default:
      return picture.hasAlphaChannel() ? 6 : 2;
  }
}

void ApplyPngBlend(QImage& picture, int amount) {
  const int type = PngColorType(picture);
  if (type == 0 || type == 3) {
    QImage faded = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < faded.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(faded.scanLine(y));
      for (int x = 0; x < faded.width(); ++x) row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), amount);
    }
    picture = faded;
    return;
  }
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const int alpha = RoundHalfEven(qAlpha(row[x]) / 256.0 * (amount + 1));
      row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
    }
  }
}

namespace {

QRgb GreyedColor(QRgb colour, int amount) {
  const int r = qRed(colour);
  const int g = qGreen(colour);
  const int b = qBlue(colour);
  const int y = (77 * r + 150 * g + 29 * b) >> 8;
  auto towards = [&](int c) { return (y * amount + c * (255 - amount) + 128) >> 8; };
  return qRgba(towards(r), towards(g), towards(b), qAlpha(colour));
}

}  // namespace

void ApplyPngGreyscale(QImage& picture, int amount) {
  const int type = PngColorType(picture);
  if (type == 0) return;
  if (picture.format() == QImage::Format_Indexed8) {
    QList<QRgb> table = picture.colorTable();
    for (QRgb& entry : table) entry = GreyedColor(entry, amount);
    picture.setColorTable(table);
    return;
  }
  picture = picture.convertToFormat(type == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) row[x] = GreyedColor(row[x], amount);
  }
}

void DrawPngImage(const QImage& picture, QPainter& painter, const QRect& rect, TPngOptions options) {
  if (picture.isNull()) return;
  if (options == 0) {
    painter.drawImage(rect, picture);
    return;
  }
  QImage copy = picture;
  if (options & pngBlendOnDisabled) ApplyPngBlend(copy, 127);
  if (options & pngGrayscaleOnDisabled) ApplyPngGreyscale(copy, 255);
  painter.drawImage(rect, copy);
}

QImage GraphicToPng(const QImage& bitmap, std::optional<TColor> transparentColor) {
  if (!transparentColor) return bitmap.convertToFormat(QImage::Format_ARGB32);
  return MaskColorToPng(bitmap, *transparentColor);
}

QImage GraphicToPng(const QIcon& icon, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, image.rect());
  return image;
}

QImage ColorAndMaskToPng(const QImage& color, const QImage& mask, bool inverse) {
  QImage result = color.convertToFormat(QImage::Format_ARGB32);
  const QImage bits = mask.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const bool inside = y < bits.height() && x < bits.width();
      const int red = inside ? qRed(bits.pixel(x, y)) : 255;
      row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), inverse ? 255 - red : red);
    }
  }
  return result;
}

QImage MaskColorToPng(const QImage& bitmap, TColor maskColor) {
  QImage result = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = toolkit::ToQColor(maskColor).rgb() & 0x00FFFFFFu;
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      row[x] = (row[x] & 0x00FFFFFFu) | ((row[x] & 0x00FFFFFFu) == key ? 0u : 0xFF000000u);
  }
  return result;
}

QImage PngFromImageList(const toolkit::TCustomImageList& list, int index) {
  if (const auto* pngList = dynamic_cast<const TPngIconList*>(&list)) {
    const TPngIconItem* item = pngList->PngImages().Items(index);
    return item ? item->PngImage() : QImage();
  }
  QImage image = list.GetImage(index);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = (row[x] & 0x00FFFFFFu) | (qAlpha(row[x]) == 0 ? 0u : 0xFF000000u);
  }
  return image;
}

}  // namespace veltrum::components
