// Draws the program's icons and button glyphs: plain shapes, scaled to any size, so the
// 16-pixel and 256-pixel pictures share one drawing.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Every drawing works on a 16 x 16 canvas; the painter scales it.
void Save(const QString& folder, const QString& name, int size, const Drawing& draw) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, size > 16);
  painter.scale(size / 16.0, size / 16.0);
  draw(painter);
  painter.end();
  image.convertToFormat(QImage::Format_ARGB32).save(folder + '/' + name + ".png");
}

void Folder(QPainter& p, QColor body, QColor tab, bool system) {
  p.setPen(QPen(body.darker(150), 0.5));
  p.setBrush(tab);
  QPainterPath back;
  back.moveTo(1, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(15, 5);
  back.lineTo(15, 13.5);
  back.lineTo(1, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  QLinearGradient front(0, 6, 0, 14);
  front.setColorAt(0, body.lighter(120));
  front.setColorAt(1, body);
  p.setBrush(front);
  p.drawRect(QRectF(1, 6.5, 14, 7));
  if (system) {
    // A small gear marks the system folder.
    p.setBrush(QColor(90, 90, 110));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11.5, 10.5), 2.6, 2.6);
    p.setBrush(body.lighter(130));
    p.drawEllipse(QPointF(11.5, 10.5), 1.1, 1.1);
  }
}

void Drive(QPainter& p) {
  p.setPen(QPen(QColor(70, 70, 80), 0.5));
  QLinearGradient face(0, 5, 0, 12);
  face.setColorAt(0, QColor(225, 228, 235));
  face.setColorAt(1, QColor(160, 165, 175));
  p.setBrush(face);
  p.drawRoundedRect(QRectF(1, 5, 14, 7), 1.2, 1.2);
  p.setBrush(QColor(60, 200, 90));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(12.5, 9.8), 0.8, 0.8);
  p.setPen(QPen(QColor(110, 110, 120), 0.4));
  for (double x = 3; x < 9; x += 1.2) p.drawLine(QPointF(x, 7.5), QPointF(x, 10.5));
}

void Files(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 100), 0.5));
  p.setBrush(QColor(235, 235, 240));
  p.drawRect(QRectF(5, 1.5, 8, 10));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 4.5, 8, 10));
  p.setPen(QPen(QColor(140, 150, 170), 0.5));
  for (double y = 7; y < 13; y += 1.5) p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
}

void PaletteGlyph(QPainter& p) {
  const QColor colours[] = {QColor(230, 60, 50), QColor(250, 180, 40), QColor(70, 170, 80), QColor(50, 110, 220)};
  p.setPen(QPen(QColor(80, 80, 80), 0.4));
  for (int i = 0; i < 4; ++i) {
    p.setBrush(colours[i]);
    p.drawRoundedRect(QRectF(1 + (i % 2) * 7, 1 + (i / 2) * 7, 6, 6), 1, 1);
  }
}

void EyeGlyph(QPainter& p) {
  QPainterPath eye;
  eye.moveTo(1, 8);
  eye.quadTo(8, 1, 15, 8);
  eye.quadTo(8, 15, 1, 8);
  p.setPen(QPen(QColor(60, 60, 70), 0.6));
  p.setBrush(Qt::white);
  p.drawPath(eye);
  QRadialGradient iris(8, 8, 3.2);
  iris.setColorAt(0, QColor(60, 140, 200));
  iris.setColorAt(1, QColor(200, 120, 40));
  p.setBrush(iris);
  p.drawEllipse(QPointF(8, 8), 3.2, 3.2);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(8, 8), 1.2, 1.2);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_component_art <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QColor yellow(242, 196, 84), tab(222, 170, 60), grey(190, 190, 190), greyTab(165, 165, 165);
  Save(folder, "folder", 16, [&](QPainter& p) { Folder(p, yellow, tab, false); });
  Save(folder, "files", 16, Files);
  Save(folder, "drive", 16, Drive);
  Save(folder, "folder-large", 256, [&](QPainter& p) { Folder(p, yellow, tab, false); });
  Save(folder, "folder-system-large", 256, [&](QPainter& p) { Folder(p, yellow, tab, true); });
  Save(folder, "folder-large-disabled", 256, [&](QPainter& p) { Folder(p, grey, greyTab, false); });
  Save(folder, "folder-system-large-disabled", 256, [&](QPainter& p) { Folder(p, grey, greyTab, true); });
  Save(folder, "hard-drive-large", 256, Drive);
  Save(folder, "glyph-default", 48, PaletteGlyph);
  Save(folder, "glyph-color-blind", 48, EyeGlyph);
  return 0;
}
