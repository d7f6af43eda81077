#include "platform/toolkit/Canvas.h"

#include <QApplication>
#include <QBitmap>

namespace veltrum::toolkit {

QBrush PatternBrush(const TPatternRows& rows, const QColor& line, const QColor& gap) {
  QImage pattern(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      pattern.setPixel(x, y, ((rows[y] >> (7 - x)) & 1) ? gap.rgb() : line.rgb());
  return QBrush(pattern);
}

QImage GreyedImage(const QImage& image) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const int grey = qGray(line[x]);
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return result;
}

void Beep() { QApplication::beep(); }

}  // namespace veltrum::toolkit
