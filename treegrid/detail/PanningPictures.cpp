#include "treegrid/detail/PanningPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace veltrum::grid {

namespace {

constexpr int PictureSize = 32;

// The directions of each picture's arrows, in degrees counter-clockwise from east, one
// row per picture in the order of TPanningPicture.
struct TArrows {
  std::array<int, 4> Degrees;
  std::size_t Count;
};
constexpr std::array<TArrows, 11> PictureArrows{{
    {{0, 90, 180, 270}, 4},  // all
    {{0, 180}, 2},           // east and west
    {{90, 270}, 2},          // north and south
    {{90}, 1},               // north
    {{270}, 1},              // south
    {{0}, 1},                // east
    {{180}, 1},              // west
    {{45}, 1},               // north-east
    {{135}, 1},              // north-west
    {{315}, 1},              // south-east
    {{225}, 1},              // south-west
}};
static_assert(static_cast<std::size_t>(TPanningPicture::MoveSouthWest) + 1 == PictureArrows.size());

// An arrow from near the middle outwards: its tip 9 pixels out, its base 4 out and 8 wide.
void DrawArrow(QPainter& Painter, int Degrees) {
  const double radians = Degrees * std::numbers::pi / 180.0;
  const QPointF along(std::cos(radians), -std::sin(radians));  // screen y grows downwards
  const QPointF across(-along.y(), along.x());
  const QPointF middle(PictureSize / 2.0, PictureSize / 2.0);
  QPainterPath arrow;
  arrow.moveTo(middle + 9.5 * along);
  arrow.lineTo(middle + 4.5 * along + 4.0 * across);
  arrow.lineTo(middle + 4.5 * along - 4.0 * across);
  arrow.closeSubpath();
  Painter.drawPath(arrow);
}

void DrawPicture(QImage& Image, TPanningPicture Picture) {
  QPainter painter(&Image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRect(4, 4, 23, 23));
  painter.setBrush(Qt::black);
  const TArrows& arrows = PictureArrows[static_cast<std::size_t>(Picture)];
  for (std::size_t i = 0; i < arrows.Count; ++i) DrawArrow(painter, arrows.Degrees[i]);
  painter.drawEllipse(QRect(14, 14, 4, 4));
}

}  // namespace

QImage PanningMarkerImage(TPanningPicture Picture) {
  QImage image(PictureSize, PictureSize, QImage::Format_RGB32);
  image.fill(PanningKeyColor);
  DrawPicture(image, Picture);
  return image;
}

QCursor PanningCursor(TPanningPicture Picture) {
  QImage image(PictureSize, PictureSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  DrawPicture(image, Picture);
  return QCursor(QPixmap::fromImage(image), PictureSize / 2, PictureSize / 2);
}

}  // namespace veltrum::grid
