#include "components/pickers/PickerControl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace veltrum::components {

namespace {

// The inverting pen: every pixel under it is inverted.
void DrawInverted(QPainter& canvas, const std::function<void()>& draw) {
  canvas.save();
  canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  draw();
  canvas.restore();
}

}  // namespace

void DrawCircleMarker(int x, int y, QPainter& canvas) {
  DrawInverted(canvas, [&] { canvas.drawEllipse(QRect(x - 5, y - 5, 9, 9)); });
}

void DrawSquareMarker(int x, int y, QPainter& canvas) {
  DrawInverted(canvas, [&] { canvas.drawRect(QRect(x - 5, y - 5, 9, 9)); });
}

void DrawCrossMarker(int x, int y, QPainter& canvas, TColor color) {
  const QRect r(QPoint(x - 10, y - 10), QPoint(x + 8, y + 8));  // right/bottom exclusive at x+9, y+9
  const QColor colour = toolkit::ToQColor(color);
  auto bar = [&](int left, int top, int right, int bottom) {
    canvas.fillRect(QRect(left, top, right - left, bottom - top), colour);
  };
  const int right = r.right() + 1;
  const int bottom = r.bottom() + 1;
  bar(r.left(), r.top() + 8, r.left() + 5, r.top() + 11);
  bar(r.left() + 8, r.top(), r.left() + 11, r.top() + 5);
  bar(right - 5, r.top() + 8, right, r.top() + 11);
  bar(r.left() + 8, bottom - 5, r.left() + 11, bottom);
}

void DrawCrossedCircleMarker(int x, int y, QPainter& canvas, TColor color) {
  QRegion clip = canvas.hasClipping() ? canvas.clipRegion() : QRegion(canvas.viewport());
  clip -= QRegion(x - 6, y - 1, 12, 2);
  clip -= QRegion(x - 1, y - 6, 2, 12);
  canvas.setClipRegion(clip);  // stays excluded for the rest of this painting
  canvas.setPen(toolkit::ToQColor(color));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawEllipse(QRect(x - 5, y - 5, 9, 9));
  canvas.drawEllipse(QRect(x - 4, y - 4, 7, 7));
  canvas.setBrush(Qt::SolidPattern);
}

QString HintLines(const QString& text) {
  QString result = text;
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

TcpCustomPicker::TcpCustomPicker(QWidget* parent) : QWidget(parent), FHintFormat(DefaultPickerHintFormat()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

void TcpCustomPicker::SetMarkerStyle(TMarkerStyle value) {
  if (value == FMarkerStyle) return;
  FMarkerStyle = value;
  update();
}

void TcpCustomPicker::SetWebSafe(bool value) {
  if (value == FWebSafe) return;
  FWebSafe = value;
  WebSafeChanged();
}

TColor TcpCustomPicker::GetColorAtPoint(int, int) const { return toolkit::clNone; }

QString TcpCustomPicker::HintText() const {
  const TColor colour = GetColorUnderCursor();
  if (colour == toolkit::clNone) return {};
  return FormatColorHint(FHintFormat, colour);
}

void TcpCustomPicker::DrawMarker(QPainter& painter, int x, int y) const {
  const TColor under = GetColorAtPoint(x, y);
  const TColor inverse =
      toolkit::RGB(255 - toolkit::GetRValue(under), 255 - toolkit::GetGValue(under), 255 - toolkit::GetBValue(under));
  switch (FMarkerStyle) {
    case TMarkerStyle::msCircle:
      DrawCircleMarker(x, y, painter);
      break;
    case TMarkerStyle::msSquare:
      DrawSquareMarker(x, y, painter);
      break;
    case TMarkerStyle::msCross:
      DrawCrossMarker(x, y, painter, inverse);
      break;
    case TMarkerStyle::msCrossCirc:
      DrawCrossedCircleMarker(x, y, painter, inverse);
      break;
  }
}

bool TcpCustomPicker::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    mx = help->pos().x();
    my = help->pos().y();
    const QString text = HintText();
    if (!text.isEmpty() && ShowHint()) {
      QToolTip::showText(help->globalPos(), HintLines(text), this, {}, 5000);
      FHintReshow.Start(1);  // the hint follows the colour under the pointer
    } else {
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

void TcpCustomPicker::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TcpCustomPicker::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TcpCustomPicker::leaveEvent(QEvent* event) {
  mx = 0;
  my = 0;
  QWidget::leaveEvent(event);
}

void TcpCustomPicker::mouseMoveEvent(QMouseEvent* event) {
  mx = event->position().toPoint().x();
  my = event->position().toPoint().y();
  if (OnMouseMove) OnMouseMove(this, event->modifiers(), mx, my);
}

void TcpCustomPicker::mousePressEvent(QMouseEvent* event) {
  mx = event->position().toPoint().x();
  my = event->position().toPoint().y();
}

void TcpCustomPicker::mouseReleaseEvent(QMouseEvent* event) {
  mx = event->position().toPoint().x();
  my = event->position().toPoint().y();
}

}  // namespace veltrum::components
