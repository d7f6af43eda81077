#include "treegrid/DrawingUtils.h"

#include "platform/toolkit/CustomImageList.h"
#include "treegrid/ViewTypes.h"

#include <algorithm>

namespace veltrum::grid {

namespace {

std::uint8_t Clamp255(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The source and destination rectangles cut to what both images hold, moved together.
bool ClampBlendArea(const QImage* source, const QImage& destination, QRect& R, QPoint& target) {
  int left = R.left(), top = R.top(), right = R.left() + R.width(), bottom = R.top() + R.height();
  int dx = target.x() - left, dy = target.y() - top;
  if (source) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, source->width());
    bottom = std::min(bottom, source->height());
  }
  left = std::max(left, -dx);
  top = std::max(top, -dy);
  right = std::min(right, destination.width() - dx);
  bottom = std::min(bottom, destination.height() - dy);
  if (right <= left || bottom <= top) return false;
  R = QRect(left, top, right - left, bottom - top);
  target = QPoint(left + dx, top + dy);
  return true;
}

}  // namespace

void BlendRect(const QImage* source, QImage& destination, QRect R, QPoint target, TRectBlendMode mode,
               int constantAlpha, int bias) {
  if (R.isEmpty() || destination.depth() != 32) return;
  if (mode != rbConstantAlphaAndColor && (!source || source->depth() != 32)) return;
  if (mode == rbConstantAlphaAndColor) source = nullptr;
  if (!ClampBlendArea(source, destination, R, target)) return;
  // The colour's bytes in pixel order: blue, green, red, 0.
  const int colour[4] = {toolkit::GetBValue(bias), toolkit::GetGValue(bias), toolkit::GetRValue(bias), 0};
  for (int y = 0; y < R.height(); ++y) {
    std::uint8_t* d = destination.scanLine(target.y() + y) + 4 * target.x();
    const std::uint8_t* s = source ? source->constScanLine(R.top() + y) + 4 * R.left() : nullptr;
    for (int x = 0; x < R.width(); ++x, d += 4) {
      if (mode == rbConstantAlphaAndColor) {
        for (int b = 0; b < 4; ++b) d[b] = static_cast<std::uint8_t>((d[b] * (256 - constantAlpha) + colour[b] * constantAlpha) / 256);
        continue;
      }
      int alpha = constantAlpha;
      if (mode == rbPerPixelAlpha) alpha = s[3];
      if (mode == rbMasterAlpha) alpha = s[3] * constantAlpha / 256;
      for (int b = 0; b < 4; ++b) d[b] = Clamp255((s[b] * alpha + d[b] * (256 - alpha)) / 256 + bias);
      s += 4;
    }
  }
}

QString EllipsizeText(const TTextMeasurer& measure, const QString& S, int Width, int EllipsisWidth) {
  if (S.isEmpty() || Width <= 0) return {};
  if (EllipsisWidth == 0) EllipsisWidth = measure(QStringLiteral("..."));
  int lo = 0, hi = static_cast<int>(S.size());
  while (lo < hi) {
    const int n = (lo + hi + 1) >> 1;
    if (measure(S.left(n)) + EllipsisWidth <= Width)
      lo = n;
    else
      hi = n - 1;
  }
  if (lo >= S.size()) return S;
  if (Width <= EllipsisWidth) return {};
  return S.left(lo) + QStringLiteral("...");
}

QString EllipsizeText(const QFontMetrics& metrics, const QString& S, int Width, int EllipsisWidth) {
  return EllipsizeText([&metrics](const QString& t) { return metrics.horizontalAdvance(t); }, S, Width,
                       EllipsisWidth);
}

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString Trimmed(const QString& S) {
  qsizetype first = 0, last = S.size();
  while (first < last && IsBlankOrControl(S[first])) ++first;
  while (last > first && IsBlankOrControl(S[last - 1])) --last;
  return S.mid(first, last - first);
}

// Joins a word to a line in reading order: appended left to right, prepended otherwise.
QString Joined(const QString& line, const QString& word, bool RTL) {
  if (line.isEmpty()) return word;
  return RTL ? word + QLatin1Char(' ') + line : line + QLatin1Char(' ') + word;
}

// How many characters of an over-long word (from its start, or its end with RTL) end
// the line: the largest k from length - 1 down to 2 that fits, else 1.
qsizetype FittingPiece(const TTextMeasurer& measure, const QString& word, int MaxWidth, bool RTL) {
  if (word.size() <= 1) return word.size();
  for (qsizetype k = word.size() - 1; k >= 2; --k)
    if (measure(RTL ? word.right(k) : word.left(k)) <= MaxWidth) return k;
  return 1;
}

}  // namespace

QString WrapText(const TTextMeasurer& measure, const QString& S, int MaxWidth, bool RTL) {
  const QString text = Trimmed(S);
  if (text.isEmpty()) return {};
  QStringList words = text.split(QLatin1Char(' '));
  if (RTL) std::reverse(words.begin(), words.end());
  QString result;
  qsizetype next = 0;
  while (next < words.size()) {
    QString line;
    bool lineHasWord = false;
    while (next < words.size()) {
      QString& word = words[next];
      const QString candidate = Joined(line, word, RTL);
      if (measure(candidate) <= MaxWidth) {
        line = candidate;
        lineHasWord = true;
        ++next;
        continue;
      }
      if (lineHasWord) break;
      const qsizetype k = FittingPiece(measure, word, MaxWidth, RTL);
      line = RTL ? word.right(k) : word.left(k);
      word = RTL ? word.left(word.size() - k) : word.mid(k);
      if (word.isEmpty()) ++next;
      break;
    }
    result += line + QLatin1Char('\n');
  }
  result.chop(1);
  return result;
}

QString WrapText(const QFontMetrics& metrics, const QString& S, const QRect& Bounds, bool RTL) {
  return WrapText([&metrics](const QString& t) { return metrics.horizontalAdvance(t); }, S, Bounds.width(), RTL);
}

QRect MeasureTextBounds(const QFontMetrics& metrics, const QString& S, const QRect& Bounds, int flags) {
  const QRect start(Bounds.left(), Bounds.top(), 1, 1);
  return metrics.boundingRect(start, flags | Qt::TextDontClip, S);
}

void ClipCanvasTo(QPainter& canvas, const QRect& ClipRect, const QRegion* VisibleRegion) {
  if (VisibleRegion)
    canvas.setClipRegion(QRegion(ClipRect).intersected(*VisibleRegion));
  else
    canvas.setClipRect(ClipRect);
}

QRect OrderedRect(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return QRect(left, top, right - left, bottom - top);
}

void DrawFocusRect(QPainter& canvas, const QRect& R) {
  if (R.width() <= 0 || R.height() <= 0) return;
  // Every other pixel is white (inverted by the XOR), the rest black (left alone).
  static const QBrush dots = [] {
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
    return QBrush(pattern);
  }();
  canvas.save();
  canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const int left = R.left(), top = R.top(), right = RightEdge(R), bottom = BottomEdge(R);
  // Each pixel is covered once, so no corner is inverted twice.
  canvas.fillRect(RectFromEdges(left, top, right, top + 1), dots);
  if (R.height() > 1) canvas.fillRect(RectFromEdges(left, bottom - 1, right, bottom), dots);
  if (R.height() > 2) {
    canvas.fillRect(RectFromEdges(left, top + 1, left + 1, bottom - 1), dots);
    if (R.width() > 1) canvas.fillRect(RectFromEdges(right - 1, top + 1, right, bottom - 1), dots);
  }
  canvas.restore();
}

std::uint32_t ColorToListColor(toolkit::TColor Color) {
  if (Color == toolkit::clNone) return 0xFFFFFFFFu;
  if (Color == toolkit::clDefault) return 0xFF000000u;
  return static_cast<std::uint32_t>(toolkit::ColorToRGB(Color));
}

void DrawListImage(const toolkit::TCustomImageList& list, int index, QPainter& canvas, int x, int y, bool enabled,
                   bool blend50, const QColor& blendColor) {
  if (!blend50 || !blendColor.isValid() || !enabled) {
    list.Draw(canvas, x, y, index, enabled);
    return;
  }
  QImage blended(list.Width(), list.Height(), QImage::Format_ARGB32_Premultiplied);
  blended.fill(Qt::transparent);
  QPainter painter(&blended);
  list.Draw(painter, 0, 0, index, true);
  QColor tint = blendColor;
  tint.setAlpha(128);
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  painter.fillRect(blended.rect(), tint);
  painter.end();
  canvas.drawImage(x, y, blended);
}

void ComputeDragRectangles(int W, int H, int DX, int DY, TDragRectangles& R) {
  auto edges = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
  auto box = [](int x, int y, int w, int h) { return QRect(x, y, w, h); };
  R.ClipRect = edges(0, 0, W, H);
  if (DX > 0) {
    R.SampleRect1 = box(0, 0, DX, H);
    if (DY == 0) {
      R.ScrollRect = edges(0, 0, W - DX, H);
      R.DrawRect1 = box(W - DX, 0, DX, H);
    } else if (DY < 0) {
      R.ScrollRect = edges(0, -DY, W - DX, H);
      R.SampleRect2 = box(DX, H + DY, W - DX, -DY);
      R.DrawRect1 = box(0, 0, W - DX, -DY);
      R.DrawRect2 = box(W - DX, 0, DX, H);
    } else {
      R.ScrollRect = edges(0, 0, W - DX, H - DY);
      R.SampleRect2 = box(DX, 0, W - DX, DY);
      R.DrawRect1 = box(0, H - DY, W - DX, DY);
      R.DrawRect2 = box(W - DX, 0, DX, H);
    }
  } else if (DX == 0) {
    if (DY < 0) {
      R.ScrollRect = edges(0, -DY, W, H);
      R.SampleRect2 = box(0, H + DY, W, -DY);
      R.DrawRect2 = box(0, 0, W, -DY);
    } else {
      R.ScrollRect = edges(0, 0, W, H - DY);
      R.SampleRect2 = box(0, 0, W, DY);
      R.DrawRect2 = box(0, H - DY, W, DY);
    }
  } else {
    R.ScrollRect = edges(-DX, DY < 0 ? -DY : 0, W, H);
    if (DY > 0) {
      R.ScrollRect = edges(-DX, 0, W, H);
      R.SampleRect1 = box(0, 0, W + DX, DY);
      R.SampleRect2 = box(W + DX, 0, -DX, H);
      R.DrawRect1 = box(0, 0, -DX, H);
      R.DrawRect2 = box(-DX, H - DY, W + DX, DY);
    } else if (DY == 0) {
      R.SampleRect1 = box(W + DX, 0, -DX, H);
      R.DrawRect1 = box(0, 0, -DX, H);
    } else {
      R.SampleRect1 = box(0, H + DY, W + DX, -DY);
      R.SampleRect2 = box(W + DX, 0, -DX, H);
      R.DrawRect1 = box(0, 0, -DX, H);
      R.DrawRect2 = box(-DX, 0, W + DX, -DY);
    }
  }
}

void StretchDrawBitmapForPrinter(QPainter& canvas, const QRect& DestRect, const QImage& image) {
  canvas.drawImage(DestRect, image);
}

}  // namespace veltrum::grid
