// Wheel panning: a middle click on a tree larger than its window shows a small marker
// at the click and scrolls the view towards the pointer until the next click, key,
// wheel or focus loss.
#include "treegrid/BaseGridTree.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace veltrum::grid {

namespace {

constexpr QRgb KeyColor = 0xFFFF00FF;  // magenta marks the transparent pixels

// The marker: a disc with arrows in the directions the view can move.
QImage PanningImage(bool Horizontal, bool Vertical) {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(KeyColor);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRect(4, 4, 23, 23));
  painter.setBrush(Qt::black);
  auto arrow = [&painter](QPoint tip, QPoint left, QPoint right) {
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(left);
    path.lineTo(right);
    path.closeSubpath();
    painter.drawPath(path);
  };
  if (Vertical) {
    arrow({16, 7}, {12, 12}, {20, 12});
    arrow({16, 25}, {12, 20}, {20, 20});
  }
  if (Horizontal) {
    arrow({7, 16}, {12, 12}, {12, 20});
    arrow({25, 16}, {20, 12}, {20, 20});
  }
  painter.drawEllipse(QRect(14, 14, 4, 4));
  return image;
}

class TPanningWindow : public QWidget {
 public:
  TPanningWindow(QWidget* owner, const QImage& image)
      : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), image_(image) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(image.size());
    setMask(QBitmap::fromImage(image.createMaskFromColor(KeyColor, Qt::MaskOutColor)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

}  // namespace

void TBaseGridTree::StartWheelPanning(QPoint Position) {
  StopTimer(ScrollTimer);
  DoStateChange(tsWheelPanning | tsWheelScrolling);
  const bool horizontal = ClientWidth() < static_cast<int>(FRangeX);
  const bool vertical = ClientHeight() < static_cast<int>(FRangeY);
  auto* window = new TPanningWindow(this, PanningImage(horizontal, vertical || !horizontal));
  window->move(viewport()->mapToGlobal(Position) - QPoint(16, 16));
  window->show();
  FPanningWindow = window;
  if (CanFocus()) setFocus(Qt::OtherFocusReason);
  viewport()->grabMouse();
  StartTimer(ScrollTimer, 20);
}

void TBaseGridTree::StopWheelPanning() {
  if (!IsPanning()) return;
  StopTimer(ScrollTimer);
  viewport()->releaseMouse();
  DoStateChange(0, tsWheelPanning | tsWheelScrolling);
  if (FPanningWindow) FPanningWindow->close();
  FPanningWindow = nullptr;
  FPanningCursorSet = false;
  viewport()->setCursor(cursor());
}

void TBaseGridTree::AdjustPanningCursor(int X, int Y) {
  const bool horizontal = ClientWidth() < static_cast<int>(FRangeX);
  const bool vertical = ClientHeight() < static_cast<int>(FRangeY);
  const int dx = X - FLastClickPos.x();
  const int dy = Y - FLastClickPos.y();
  const bool moved = std::abs(dx) > 7 || std::abs(dy) > 7;
  Qt::CursorShape shape;
  if (!moved) {
    shape = !horizontal ? Qt::SizeVerCursor : vertical ? Qt::SizeAllCursor : Qt::SizeHorCursor;
  } else if (horizontal && vertical) {
    if (dx < -8)
      shape = dy < -8 ? Qt::SizeFDiagCursor : dy < 9 ? Qt::SizeHorCursor : Qt::SizeBDiagCursor;
    else if (dx < 9)
      shape = Qt::SizeVerCursor;
    else
      shape = dy < -8 ? Qt::SizeBDiagCursor : dy < 9 ? Qt::SizeHorCursor : Qt::SizeFDiagCursor;
  } else {
    shape = horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
  }
  if (!FPanningCursorSet || FPanningCursor.shape() != shape) {
    FPanningCursor = QCursor(shape);
    FPanningCursorSet = true;
    viewport()->setCursor(FPanningCursor);
  }
}

}  // namespace veltrum::grid
