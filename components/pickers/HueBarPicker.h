// THueBarPicker: a track bar whose strip runs through the hues 0 to 359 at a fixed
// saturation and value; its position is the hue. Bars of 12 pixels or less have no
// room for positions: every position there means hue 0.
#pragma once

#include <QImage>

#include "components/pickers/TrackBarPicker.h"

namespace veltrum::components {

class THueBarPicker : public TcpTrackBarPicker {
 public:
  explicit THueBarPicker(QWidget* parent = nullptr);

  int Hue() const { return FHue; }
  void SetHue(int value);
  int Saturation() const { return FSat; }
  void SetSaturation(int value);
  int Value() const { return FVal; }
  void SetValue(int value);
  TColor SelectedColor() const;
  void SetSelectedColor(TColor value);

  int HueToPosition(int hue) const;
  int PositionToHue(int position) const;

 protected:
  void ExecuteBarAction(int action, QPainter* painter) override;
  int GetArrowPos() const override { return HueToPosition(FHue); }
  int BarValue() const override { return FHue; }

 private:
  int BarLength() const;
  void RebuildStrip();

  int FVal = 255;
  int FSat = 255;
  int FHue = 0;
  QImage FHBmp;
};

}  // namespace veltrum::components
