// TSatLumPicker: the saturation-lightness square for one hue. Saturation runs left to
// right, luminance (the largest channel) bottom to top; the user picks with the mouse or
// the arrow keys. Every conversion between pixels and values goes through MulDiv, so a
// control of 0 or 1 pixel never divides by zero.
#pragma once

#include <QImage>

#include "components/pickers/PickerControl.h"
#include "platform/toolkit/PointerConfinement.h"

namespace veltrum::components {

class TSatLumPicker : public TcpColorPickerControl {
 public:
  explicit TSatLumPicker(QWidget* parent = nullptr);

  int Hue() const { return FHue; }
  void SetHue(int value);
  int Saturation() const { return FSat; }
  void SetSaturation(int value);
  int Luminance() const { return FLum; }
  void SetLuminance(int value);
  TColor SelectedColor() const override;
  void SetSelectedColor(TColor value) override;
  TColor GetColorAtPoint(int x, int y) const override;
  bool Manual() const { return FManual; }
  const QImage& Square() const { return FBMP; }

  TNotifyEvent OnChange;

 protected:
  void WebSafeChanged() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RebuildSquare();
  void UpdateMarker();
  void SelectPoint(int x, int y);
  void PickAt(const QPoint& point);
  void Changed();

  bool FManual = false;
  int FHue = 0;
  int FSat = 0;
  int FLum = 255;
  bool FChange = true;
  QImage FBMP;
  toolkit::TPointerConfinement FConfinement;
};

}  // namespace veltrum::components
