#include "components/VlGradient.h"

#include <QPainter>

#include "components/pickers/ColorMath.h"

namespace veltrum::components {

TVlGradient::TVlGradient(QWidget* parent) : TVlExGraphicControl(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetAlign(TAlign::alClient);
}

void TVlGradient::Invalidate() {
  FBufferWidth = 0;
  update();
}

void TVlGradient::SetStyle(TVlGradientStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Invalidate();
}

void TVlGradient::SetStartColor(TColor value) {
  if (value == FStartColor) return;
  FStartColor = value;
  Invalidate();
}

void TVlGradient::SetEndColor(TColor value) {
  if (value == FEndColor) return;
  FEndColor = value;
  Invalidate();
}

void TVlGradient::SetSteps(std::uint16_t value) {
  if (value == FSteps) return;
  FSteps = value;
  Invalidate();
}

void TVlGradient::SetLeft(int value) {
  FLoadedLeft = value;
  move(value, y());
}

void TVlGradient::SetTop(int value) {
  FLoadedTop = value;
  move(x(), value);
}

void TVlGradient::SetWidth(int value) {
  FLoadedWidth = value;
  resize(value, height());
}

void TVlGradient::SetHeight(int value) {
  FLoadedHeight = value;
  resize(width(), value);
}

void TVlGradient::Loaded() {
  const TAlign align = Align();
  if (align != TAlign::alTop && align != TAlign::alBottom && align != TAlign::alLeft && align != TAlign::alRight)
    move(FLoadedLeft, FLoadedTop);
  if (align != TAlign::alClient) resize(FLoadedWidth, FLoadedHeight);
}

TColor GradientBandColor(TColor startRGB, TColor endRGB, int band, int bands) {
  auto channel = [&](int shift) {
    const int s = (startRGB >> shift) & 0xFF;
    const int e = (endRGB >> shift) & 0xFF;
    const double delta = static_cast<double>(e - s) / bands;
    return (RoundHalfEven(s + band * delta) & 0xFF) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

namespace {

int CappedBands(int steps, int limit) {
  int n = steps > limit ? limit : steps;
  return n == 0 ? 1 : n;
}

void DrawLinearBands(QPainter& painter, bool horizontal, int width, int height, int steps, TColor s, TColor e) {
  const int length = horizontal ? width : height;
  const int n = CappedBands(steps, length);
  const double step = static_cast<double>(length) / n;
  for (int i = 0; i <= n; ++i) {
    const int from = RoundHalfEven(i * step);
    const int to = RoundHalfEven((i + 1) * step);
    const QColor colour = toolkit::ToQColor(GradientBandColor(s, e, i, n));
    if (horizontal)
      painter.fillRect(QRect(from, 0, to - from, height), colour);
    else
      painter.fillRect(QRect(0, from, width, to - from), colour);
  }
}

// Ellipses, rectangles or rounded rectangles shrinking towards the centre.
void DrawConcentricBands(QPainter& painter, TVlGradientStyle style, int width, int height, int steps, TColor s,
                         TColor e) {
  painter.fillRect(QRect(0, 0, width, height), toolkit::ToQColor(s));
  int n = steps > width / 2 ? width / 2 : steps;
  n = CappedBands(n, height / 2);
  const double xs = static_cast<double>(width) / n / 2;
  const double ys = static_cast<double>(height) / n / 2;
  for (int i = 0; i <= n; ++i) {
    const int top = RoundHalfEven(i * ys);
    const int left = RoundHalfEven(i * xs);
    const QRect band(left, top, width - 2 * left, height - 2 * top);
    const QColor colour = toolkit::ToQColor(GradientBandColor(s, e, i, n));
    if (style == TVlGradientStyle::grPyramid) {
      painter.fillRect(band, colour);
      continue;
    }
    painter.setPen(colour);
    painter.setBrush(colour);
    // Outlined shapes cover one pixel more to the right and below than their rectangle.
    const QRect outline = band.adjusted(0, 0, -1, -1);
    if (style == TVlGradientStyle::grEllipse)
      painter.drawEllipse(outline);
    else
      painter.drawRoundedRect(outline, band.width() / 2 / 2.0, band.height() / 2 / 2.0, Qt::AbsoluteSize);
  }
}

}  // namespace

void TVlGradient::RebuildBuffer() {
  const TColor s = toolkit::ColorToRGB(FStartColor, &palette());
  const TColor e = toolkit::ColorToRGB(FEndColor, &palette());
  FBuffer = QImage(FBufferWidth, FBufferHeight, QImage::Format_RGB32);
  QPainter painter(&FBuffer);
  painter.setRenderHint(QPainter::Antialiasing, false);
  switch (FStyle) {
    case TVlGradientStyle::grFilled:
      painter.fillRect(FBuffer.rect(), toolkit::ToQColor(s));
      break;
    case TVlGradientStyle::grHorizontal:
    case TVlGradientStyle::grVertical:
      DrawLinearBands(painter, FStyle == TVlGradientStyle::grHorizontal, FBufferWidth, FBufferHeight, FSteps, s, e);
      break;
    case TVlGradientStyle::grEllipse:
    case TVlGradientStyle::grPyramid:
    case TVlGradientStyle::grMount:
      DrawConcentricBands(painter, FStyle, FBufferWidth, FBufferHeight, FSteps, s, e);
      break;
  }
  if (OnPaint) OnPaint(this, painter);
}

void TVlGradient::paintEvent(QPaintEvent*) {
  if (width() != FBufferWidth || height() != FBufferHeight) {
    FBufferWidth = width();
    FBufferHeight = height();
    if (FBufferWidth == 0 || FBufferHeight == 0) return;
    RebuildBuffer();
  }
  QPainter painter(this);
  painter.drawImage(0, 0, FBuffer);
}

}  // namespace veltrum::components
