#include "components/pickers/TrackBarPicker.h"


#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>
#include <QWheelEvent>

#include "components/pickers/ColorMath.h"

namespace veltrum::components {

TcpTrackBarPicker::TcpTrackBarPicker(QWidget* parent) : QWidget(parent) {
  SetParentBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  resize(267, 22);
  FArrowPos = GetArrowPos();
  CalcPickRect();
}

void TcpTrackBarPicker::SetLayout(TTrackBarLayout value) {
  if (value == FLayout) return;
  FLayout = value;
  CalcPickRect();
  ExecuteBarAction(baRebuildStrip, nullptr);
  update();
}

void TcpTrackBarPicker::SetWebSafe(bool value) {
  if (value == FWebSafe) return;
  FWebSafe = value;
  ExecuteBarAction(baRebuildStrip, nullptr);
  update();
}

void TcpTrackBarPicker::SetArrowPlacement(TSliderPlacement value) {
  FPlacement = value;
  CalcPickRect();
  update();
}

void TcpTrackBarPicker::SetNewArrowStyle(bool value) {
  FNewArrowStyle = value;
  CalcPickRect();
  update();
}

void TcpTrackBarPicker::SetSelectionIndicator(TSelIndicator value) {
  FSelIndicator = value;
  CalcPickRect();
  update();
}

void TcpTrackBarPicker::SetBevels(TBevelCut inner, TBevelCut outer, int width, bool singleBorder) {
  FBevelInner = inner;
  FBevelOuter = outer;
  FBevelWidth = width;
  FSingleBorder = singleBorder;
  update();
}

TcpTrackBarPicker::BarGeometry TcpTrackBarPicker::Geometry() const {
  BarGeometry g;
  int e = 0;
  if (FSelIndicator == TSelIndicator::siArrows) {
    g.aw = FNewArrowStyle ? 8 : 6;
    g.ah = FNewArrowStyle ? 9 : 10;
    e = FNewArrowStyle ? 2 : 0;
    g.limit = 7;
  } else {
    g.aw = 4;
    g.ah = 5;
    g.limit = 3;
  }
  const int w = width();
  const int h = height();
  const int aw = g.aw;
  const int ah = g.ah;
  // The rectangles are given by their exclusive right and bottom edges.
  auto rectOf = [](int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  };
  const bool before = FPlacement != TSliderPlacement::spAfter;
  const bool after = FPlacement != TSliderPlacement::spBefore;
  if (FLayout == TTrackBarLayout::lyHorizontal) {
    if (FSelIndicator == TSelIndicator::siRect)
      g.pick = rectOf(aw, ah, w - 2 * aw + 1, h - ah);
    else
      g.pick = rectOf(aw, before ? ah + e : 0, w - aw, after ? h - ah - e : h);
  } else {
    if (FSelIndicator == TSelIndicator::siRect)
      g.pick = rectOf(ah, aw, w - 5, h - 2 * aw + 1);
    else
      g.pick = rectOf(before ? ah + e : 0, aw, after ? w - ah - e : w, h - aw);
  }
  return g;
}

void TcpTrackBarPicker::CalcPickRect() {
  const BarGeometry g = Geometry();
  Aw = g.aw;
  Ah = g.ah;
  FLimit = g.limit;
  FPickRect = g.pick;
}

int TcpTrackBarPicker::PositionFromPoint(const QPoint& point) const {
  if (FLayout == TTrackBarLayout::lyHorizontal) return ClampInt(point.x() - Aw, 0, width() - Aw - 1);
  return ClampInt(point.y() - Aw, 0, height() - Aw - 1);
}

QRect TcpTrackBarPicker::PickRect() const { return Geometry().pick; }

QString TcpTrackBarPicker::HintText() const { return ReplaceTokensByNumber(FHintFormat, BarHintTokens(), BarValue()); }

namespace {

// One ring of an edge: its top and left side in one colour, bottom and right in another.
void DrawEdgeRing(QPainter& painter, const QRect& ring, const QColor& topLeft, const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(ring.topLeft(), ring.topRight());
  painter.drawLine(ring.topLeft(), ring.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(ring.bottomLeft(), ring.bottomRight());
  painter.drawLine(ring.topRight(), ring.bottomRight());
}

}  // namespace

// An edge of an outer and an inner one-pixel ring. A raised outer ring is light at the
// top left and darkest at the bottom right, a lowered one shadow and highlight; the
// inner ring is highlight and shadow when raised, darkest and light when lowered. A
// space leaves its ring as it is; an inner ring without an outer one lies at the edge.
void TcpTrackBarPicker::DrawEdge(QPainter& painter, const QRect& rect) const {
  const auto colour = [this](TColor value) { return toolkit::ToQColor(value, &palette()); };
  const auto ring = [&](const QRect& at, TBevelCut cut, TColor raisedLight, TColor raisedDark, TColor loweredLight,
                        TColor loweredDark) {
    if (cut == TBevelCut::bvRaised) DrawEdgeRing(painter, at, colour(raisedLight), colour(raisedDark));
    if (cut == TBevelCut::bvLowered) DrawEdgeRing(painter, at, colour(loweredLight), colour(loweredDark));
  };
  using namespace toolkit;
  ring(rect, FBevelOuter, cl3DLight, cl3DDkShadow, clBtnShadow, clBtnHighlight);
  const QRect inner = FBevelOuter == TBevelCut::bvNone ? rect : rect.adjusted(1, 1, -1, -1);
  ring(inner, FBevelInner, clBtnHighlight, clBtnShadow, cl3DDkShadow, cl3DLight);
}

void TcpTrackBarPicker::DrawBevels(QPainter& painter) const {
  if (!FSingleBorder || FBevelWidth <= 0) return;
  QRect frame = FPickRect.adjusted(-(FBevelWidth - 1), -(FBevelWidth - 1), FBevelWidth - 1, FBevelWidth - 1);
  for (int i = 0; i <= FBevelWidth; ++i) {
    frame.adjust(-1, -1, 1, 1);
    DrawEdge(painter, frame);
  }
}

void TcpTrackBarPicker::DrawIndicator(QPainter& painter) const {
  const int w = width();
  const int h = height();
  const int p = FArrowPos;
  if (FSelIndicator == TSelIndicator::siRect) {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    if (FLayout == TTrackBarLayout::lyHorizontal)
      painter.drawRect(QRect(QPoint(p + Aw - 2, 2), QPoint(p + Aw + 2, h - 3)));
    else
      painter.drawRect(QRect(QPoint(2, p + Aw - 2), QPoint(w - 3, p + Aw + 2)));
    painter.restore();
    return;
  }
  QColor brush = FNewArrowStyle ? toolkit::ToQColor(toolkit::clWindow, &palette())
                                : (hasFocus() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
  QColor pen = FNewArrowStyle ? toolkit::ToQColor(toolkit::clBtnShadow, &palette()) : brush;
  painter.setPen(pen);
  painter.setBrush(brush);
  // Each arrow as offsets from its tip along (tip, cross) axes: the tip points at the strip.
  const QList<QPoint> oldShape = {{0, 0}, {-6, -4}, {-6, 4}};
  const QList<QPoint> newShape = {{0, 0}, {-4, -4}, {-6, -4}, {-7, -3}, {-7, 3}, {-6, 4}, {-4, 4}};
  const QList<QPoint>& shape = FNewArrowStyle ? newShape : oldShape;
  auto arrow = [&](bool horizontal, int tipAlong, int tipAcross, int direction) {
    QPolygon polygon;
    for (const QPoint& o : shape)
      polygon << (horizontal ? QPoint(tipAcross + o.y(), tipAlong + direction * o.x())
                             : QPoint(tipAlong + direction * o.x(), tipAcross + o.y()));
    painter.drawPolygon(polygon);
  };
  const bool horizontal = FLayout == TTrackBarLayout::lyHorizontal;
  const int a =
      horizontal ? ClampInt(p + Aw, Aw, w - Aw) : ClampInt(FNewArrowStyle ? p + Aw - 1 : p + Aw, Aw, h - Aw - 1);
  const int farSide = (horizontal ? h : w) - Aw - 1;
  if (FPlacement != TSliderPlacement::spBefore) arrow(horizontal, farSide, a, -1);
  if (FPlacement != TSliderPlacement::spAfter) arrow(horizontal, Aw, a, 1);
}

void TcpTrackBarPicker::paintEvent(QPaintEvent*) {
  CalcPickRect();
  QPainter painter(this);
  PaintBackground(*this, painter);
  FArrowPos = GetArrowPos();
  ExecuteBarAction(baPaintStrip, &painter);
  DrawBevels(painter);
  DrawIndicator(painter);
  if (FDoChange) {
    FDoChange = false;
    FireChange();
  }
}

void TcpTrackBarPicker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CalcPickRect();
  ExecuteBarAction(baResize, nullptr);
}

bool TcpTrackBarPicker::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (!ShowHint()) {
      event->ignore();
      return true;
    }
    const QPoint at = FLayout == TTrackBarLayout::lyVertical ? QPoint(width() + 2, help->pos().y() - 8)
                                                             : QPoint(help->pos().x() - 8, height() + 2);
    QToolTip::showText(mapToGlobal(at), HintText(), this, {}, 5000);
    FHintReshow.Start(1);  // the hint follows the pointer and the bar's value
    return true;
  }
  return QWidget::event(event);
}

void TcpTrackBarPicker::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TcpTrackBarPicker::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TcpTrackBarPicker::MoveTo(const QPoint& point, int action) {
  mx = point.x();
  my = point.y();
  FArrowPos = PositionFromPoint(point);
  ExecuteBarAction(action, nullptr);
  FManual = true;
  FDoChange = true;
  update();
}

void TcpTrackBarPicker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  MoveTo(event->position().toPoint(), baMouseDown);
}

void TcpTrackBarPicker::mouseMoveEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  if (event->buttons() & Qt::LeftButton) {
    FConfinement.Confine(*this);
    point = FConfinement.Keep(*this, point);
    MoveTo(point, baMouseMove);
  }
  if (OnMouseMove) OnMouseMove(this, event->modifiers(), point.x(), point.y());
}

void TcpTrackBarPicker::mouseReleaseEvent(QMouseEvent* event) {
  FConfinement.Release();
  if (event->button() == Qt::LeftButton) MoveTo(event->position().toPoint(), baMouseUp);
}

void TcpTrackBarPicker::RunUserAction(int action) {
  FChange = false;
  ExecuteBarAction(action, nullptr);
  FManual = true;
  FChange = true;
  FireChange();
}

void TcpTrackBarPicker::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  event->accept();
  RunUserAction(delta > 0 ? baWheelUp : baWheelDown);
}

void TcpTrackBarPicker::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool vertical = FLayout == TTrackBarLayout::lyVertical;
  int action = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      if (vertical) action = ctrl ? baCtrlUp : baUp;
      break;
    case Qt::Key_Down:
      if (vertical) action = ctrl ? baCtrlDown : baDown;
      break;
    case Qt::Key_Left:
      if (!vertical) action = ctrl ? baCtrlLeft : baLeft;
      break;
    case Qt::Key_Right:
      if (!vertical) action = ctrl ? baCtrlRight : baRight;
      break;
    default:
      break;
  }
  if (action < 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  RunUserAction(action);
  if (OnKeyDown) OnKeyDown(this, event->key(), event->modifiers());
}

}  // namespace veltrum::components
