// Animations that move pixels already on screen: the toggle's scrolling areas and the
// slide of the columns right of an edge whose column changes its width.
//
// Each step scrolls a widget's backing store (QWidget::scroll) and repaints at once
// (QWidget::repaint, never update()): the loop runs without the event loop, so a step
// that only queued its paint would never reach the screen. While pixels move, the
// viewport and the header paint nothing of their own: what a step uncovers keeps what
// the screen showed there, as moved pixels do, and only the queued fills are drawn.
#include "treegrid/BaseGridTree.h"
#include "treegrid/HeaderWidget.h"

#include <QPainter>

#include <thread>
#include <utility>

namespace veltrum::grid {

namespace {

// 32 steps of 1 ms: the length of a column's slide.
constexpr int ColumnSlideSteps = 32;
constexpr std::chrono::milliseconds ColumnSlidePause{1};

// What a horizontal move of Strip by DX leaves behind inside it.
QRect UncoveredByHorizontalMove(const QRect& Strip, int DX) {
  if (DX > 0) return QRect(Strip.left(), Strip.top(), std::min(DX, Strip.width()), Strip.height());
  const int width = std::min(-DX, Strip.width());
  return QRect(Strip.right() + 1 - width, Strip.top(), width, Strip.height());
}

}  // namespace

TBaseGridTree::TMovingPixels::TMovingPixels(TBaseGridTree& Tree, std::vector<std::pair<QWidget*, QRegion>> Areas)
    : FTree(Tree), FAreas(std::move(Areas)), FOuter(Tree.FMovingPixels) {
  for (const auto& [widget, region] : FAreas) widget->repaint(region);
  FTree.FMovingPixels = this;
}

TBaseGridTree::TMovingPixels::~TMovingPixels() {
  FTree.FMovingPixels = FOuter;
  FTree.FPixelFills.clear();
  for (const auto& [widget, region] : FAreas) widget->update(region);
}

bool TBaseGridTree::TMovingPixels::Moves(const QWidget* Widget) const {
  for (const auto& area : FAreas)
    if (area.first == Widget) return true;
  return FOuter && FOuter->Moves(Widget);
}

bool TBaseGridTree::MovingPixels(const QWidget* Widget) const { return FMovingPixels && FMovingPixels->Moves(Widget); }

void TBaseGridTree::PauseAnimation(std::chrono::steady_clock::time_point Until) { std::this_thread::sleep_until(Until); }

void TBaseGridTree::QueuePixelFill(const QRect& Rect, const QColor& Color) {
  if (!Rect.isEmpty()) FPixelFills.push_back({Rect, Color});
}

void TBaseGridTree::PaintPixelFills(QPainter& Canvas) {
  for (const TPixelFill& fill : FPixelFills) Canvas.fillRect(fill.Rect, fill.Color);
  FPixelFills.clear();
}

void TBaseGridTree::MovePixelsNow(QWidget& Widget, int DX, int DY, const QRect& Area) {
  if (Area.isEmpty()) return;
  Widget.scroll(DX, DY, Area);
  QRegion shown(DX != 0 ? UncoveredByHorizontalMove(Area, DX)
                        : DY < 0 ? QRect(Area.left(), Area.bottom() + 1 + DY, Area.width(), -DY)
                                 : QRect(Area.left(), Area.top(), Area.width(), DY));
  for (const TPixelFill& fill : FPixelFills) shown += fill.Rect;
  // The repaint paints what the scroll left dirty and puts the window on screen.
  Widget.repaint(shown & Widget.rect());
}

void TBaseGridTree::AnimateColumnEdge(int Edge, int Change) {
  const int DX = Change / ColumnSlideSteps;
  if (DX == 0 || !isVisible() || !HandleAllocated()) return;
  QWidget* header = FHeaderWidget->isVisible() ? FHeaderWidget : nullptr;
  QRect stripC(Edge, 0, ClientWidth() - Edge, ClientHeight());
  QRect stripH = header ? QRect(Edge, 0, header->width() - Edge, header->height()) : QRect();
  if (DX < 0) {
    // Shrinking: what lies right of the edge slides over the column's end.
    stripC.setLeft(stripC.left() + DX);
    stripH.setLeft(stripH.left() + DX);
  }
  if (stripC.isEmpty()) return;  // nothing of the slide is on screen
  std::vector<std::pair<QWidget*, QRegion>> moved{{viewport(), QRegion(stripC)}};
  if (header) moved.emplace_back(header, QRegion(stripH));
  TMovingPixels moving(*this, std::move(moved));
  if (DX > 0) {
    // Growing: the rows' part of the column's new room shows the tree's colour as it opens.
    const QRect opening(Edge, 0, DX, ClientHeight());
    QueuePixelFill(opening, ToColor(FColor));
    viewport()->repaint(opening);
  }
  for (int step = 0; step < ColumnSlideSteps; ++step) {
    const auto pauseEnd = std::chrono::steady_clock::now() + ColumnSlidePause;
    if (header) {
      MovePixelsNow(*header, DX, 0, stripH);
      stripH.setLeft(stripH.left() + DX);
    }
    MovePixelsNow(*viewport(), DX, 0, stripC);
    stripC.setLeft(stripC.left() + DX);
    PauseAnimation(pauseEnd);
  }
}

}  // namespace veltrum::grid
