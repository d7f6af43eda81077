// Wheel panning: a middle click on a tree larger than its window shows a small marker
// at the click and scrolls the view towards the pointer until the next click, key,
// wheel or focus loss.
#include "treegrid/BaseGridTree.h"
#include "treegrid/detail/PanningPictures.h"

#include <QBitmap>
#include <QPainter>

namespace veltrum::grid {

namespace {

class TPanningWindow : public QWidget {
 public:
  TPanningWindow(QWidget* owner, const QImage& image)
      : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), image_(image) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(image.size());
    setMask(QBitmap::fromImage(image.createMaskFromColor(PanningKeyColor, Qt::MaskOutColor)));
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
  const TPanningPicture picture = horizontal && vertical ? TPanningPicture::MoveAll
                                 : horizontal              ? TPanningPicture::MoveEastWest
                                                           : TPanningPicture::MoveNorthSouth;
  auto* window = new TPanningWindow(this, PanningMarkerImage(picture));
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

namespace {

// Where the view moves: the pointer's offset from the click (Moved: beyond 7 pixels
// either way) and the directions the view can scroll in.
TPanningPicture PanningDirection(int DX, int DY, bool Moved, bool Horizontal, bool Vertical) {
  using enum TPanningPicture;
  if (!Moved) return !Horizontal ? MoveNorthSouth : Vertical ? MoveAll : MoveEastWest;
  if (Horizontal && Vertical) {
    if (DX < -8) return DY < -8 ? MoveNorthWest : DY < 9 ? MoveWest : MoveSouthWest;
    if (DX < 9) return DY < 0 ? MoveNorth : MoveSouth;
    return DY < -8 ? MoveNorthEast : DY < 9 ? MoveEast : MoveSouthEast;
  }
  if (Horizontal) return DX < 0 ? MoveWest : MoveEast;
  return DY < 0 ? MoveNorth : MoveSouth;
}

}  // namespace

void TBaseGridTree::AdjustPanningCursor(int X, int Y) {
  const int dx = X - FLastClickPos.x();
  const int dy = Y - FLastClickPos.y();
  const TPanningPicture picture =
      PanningDirection(dx, dy, std::abs(dx) > 7 || std::abs(dy) > 7, ClientWidth() < static_cast<int>(FRangeX),
                       ClientHeight() < static_cast<int>(FRangeY));
  if (FPanningCursorSet && FPanningCursorPicture == static_cast<std::uint8_t>(picture)) return;
  FPanningCursorPicture = static_cast<std::uint8_t>(picture);
  FPanningCursorSet = true;
  viewport()->setCursor(PanningCursor(picture));
}

}  // namespace veltrum::grid
