// TVlGradient: fills its area with bands running from StartColor towards EndColor in one
// of six patterns. The gradient is drawn into an off-screen image only when the size or
// a gradient property changed; every other paint copies that image.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "components/VlExControls.h"

class QPainter;

namespace veltrum::components {

enum class TVlGradientStyle : std::uint8_t { grFilled, grEllipse, grHorizontal, grVertical, grPyramid, grMount };

class TVlGradient : public TVlExGraphicControl {
 public:
  using TVlGradientPaintEvent = std::function<void(TVlGradient* Sender, QPainter& Canvas)>;

  explicit TVlGradient(QWidget* parent = nullptr);

  TVlGradientStyle Style() const { return FStyle; }
  void SetStyle(TVlGradientStyle value);
  TColor StartColor() const { return FStartColor; }
  void SetStartColor(TColor value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor value);
  int Steps() const { return FSteps; }
  void SetSteps(std::uint16_t value);

  // The position and size as a form gives them: recorded, then applied.
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  // Called once the form has set every property: brings back the recorded position
  // and size where the alignment does not decide them.
  void Loaded();

  TVlGradientPaintEvent OnPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Invalidate();
  void RebuildBuffer();

  TVlGradientStyle FStyle = TVlGradientStyle::grHorizontal;
  TColor FStartColor = 0xFF0000;
  TColor FEndColor = 0;
  std::uint16_t FSteps = 100;
  QImage FBuffer;
  int FBufferWidth = 0;
  int FBufferHeight = 0;
  int FLoadedLeft = 0;
  int FLoadedTop = 0;
  int FLoadedWidth = 0;
  int FLoadedHeight = 0;
};

// The colours of bands 0..n (band 0 is start, band n is end), per channel
// round(start + i * (end - start) / n) with halves to even.
TColor GradientBandColor(TColor startRGB, TColor endRGB, int band, int bands);

}  // namespace veltrum::components
