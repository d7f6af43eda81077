#include "mainwindow/program/TextClipProbe.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

namespace veltrum::mainwindow {
namespace {

// Half a pixel of antialiasing either side is no cut.
constexpr qreal kTolerance = 0.5;

// Paints nothing; keeps the text runs with their clips, both in device coordinates.
class TTextRecorder final : public QPaintEngine {
 public:
  TTextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawTextItem(const QPointF& position, const QTextItem& item) override {
    const QPainter* drawing = painter();
    if (drawing == nullptr || !drawing->hasClipping() || item.text().isEmpty()) return;
    const QTransform toDevice = drawing->combinedTransform();
    const QRectF run = toDevice.mapRect(
        QRectF(position.x(), position.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    Runs.push_back({item.text(), run, toDevice.mapRect(drawing->clipBoundingRect()), false});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<TClippedText> Runs;
};

class TRecordingDevice final : public QPaintDevice {
 public:
  explicit TRecordingDevice(const QWidget& like)
      : size_(like.size()), dpiX_(like.logicalDpiX()), dpiY_(like.logicalDpiY()) {}
  QPaintEngine* paintEngine() const override { return &recorder_; }
  TTextRecorder& Recorder() { return recorder_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / (dpiX_ * 10);
      case PdmHeightMM: return size_.height() * 254 / (dpiY_ * 10);
      case PdmNumColors: return 0x7FFFFFFF;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmPhysicalDpiX: return dpiX_;
      case PdmDpiY:
      case PdmPhysicalDpiY: return dpiY_;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  QSize size_;
  int dpiX_, dpiY_;
  mutable TTextRecorder recorder_;
};

std::vector<TClippedText> DrawnTexts(QWidget& widget) {
  TRecordingDevice device(widget);
  widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  return std::move(device.Recorder().Runs);
}

}  // namespace

std::vector<TClippedText> ClippedTexts(QWidget& widget) {
  std::vector<TClippedText> runs = DrawnTexts(widget);
  const qreal right = widget.width();
  std::vector<TClippedText> clipped;
  for (TClippedText& run : runs) {
    // A clip at the widget's own edge is where the view's pane ends, not the cell's width.
    if (run.Run.left() < run.Clip.left() - kTolerance) {
      run.Left = true;
      run.AtEdge = run.Clip.left() <= kTolerance;
      clipped.push_back(run);
    } else if (run.Run.right() > run.Clip.right() + kTolerance) {
      run.AtEdge = run.Clip.right() >= right - kTolerance;
      clipped.push_back(run);
    }
  }
  return clipped;
}

std::vector<QString> PaintedTexts(QWidget& widget) {
  std::vector<QString> texts;
  for (TClippedText& run : DrawnTexts(widget)) texts.push_back(std::move(run.Text));
  return texts;
}

std::vector<QString> TextsAtEdge(QWidget& widget) {
  const qreal right = widget.width();
  std::vector<QString> texts;
  for (TClippedText& run : DrawnTexts(widget)) {
    if (run.Clip.left() <= kTolerance || run.Clip.right() >= right - kTolerance) texts.push_back(std::move(run.Text));
  }
  return texts;
}

std::vector<QString> ElidedTexts(QWidget& widget) {
  std::vector<QString> elided;
  for (const TClippedText& run : DrawnTexts(widget)) {
    if (run.Text.contains(u'\u2026')) elided.push_back(run.Text);
  }
  return elided;
}

}  // namespace veltrum::mainwindow
