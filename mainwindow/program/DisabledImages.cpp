#include "mainwindow/program/DisabledImages.h"

#include <QPainter>

#include "platform/toolkit/CustomImageList.h"

namespace veltrum::mainwindow {
namespace {

bool DrawDisabledInGrey(const toolkit::TCustomImageList& list, QPainter& painter, int x, int y, int index,
                        bool enabled) {
  if (enabled) return false;  // the list draws enabled images itself
  const QImage image = list.GetImage(index);
  if (image.isNull()) return false;
  painter.drawImage(x, y, GreyImage(image));
  return true;
}

}  // namespace

QImage GreyImage(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int level = (qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3;
      row[x] = qRgba(level, level, level, qAlpha(row[x]));
    }
  }
  return grey;
}

void InstallDisabledImageDrawing() { toolkit::SetImageListDrawHook(&DrawDisabledInGrey); }

}  // namespace veltrum::mainwindow
