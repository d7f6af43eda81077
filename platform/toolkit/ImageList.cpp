#include "platform/toolkit/ImageList.h"

#include "platform/toolkit/Canvas.h"

namespace veltrum::toolkit {

int TImageList::Add(const QImage& image) {
  QImage scaled = image.size() == QSize(FWidth, FHeight)
                      ? image
                      : image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  FImages.push_back(scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  Changed();
  return Count() - 1;
}

int TImageList::AddMasked(const QImage& image, TColor key) {
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = ToQColor(key).rgb() & 0xFFFFFF;
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == keyRgb) line[x] = 0;
  }
  return Add(keyed);
}

void TImageList::Draw(QPainter& canvas, int x, int y, int index, bool enabled, bool blend50) const {
  if (index < 0 || index >= Count()) return;
  const QImage& image = FImages[static_cast<std::size_t>(index)];
  if (!enabled) {
    canvas.drawImage(x, y, GreyedImage(image));
    return;
  }
  if (!blend50 || BlendColor == clNone) {
    canvas.drawImage(x, y, image);
    return;
  }
  // Half of each opaque pixel towards the blend colour, the rest of the cell untouched.
  QImage blended = image;
  QColor tint = ToQColor(BlendColor == clDefault ? clHighlight : BlendColor);
  tint.setAlpha(128);
  QPainter tinter(&blended);
  tinter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  tinter.fillRect(blended.rect(), tint);
  tinter.end();
  canvas.drawImage(x, y, blended);
}

}  // namespace veltrum::toolkit
