// PLACEHOLDER until the gradient component lands: a panel filled left to right from
// StartColor to EndColor. Replaced by the component's gradient.
#pragma once

#include <QWidget>

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {

class TGradientPanel : public QWidget {
 public:
  explicit TGradientPanel(QWidget* parent = nullptr);

  toolkit::TColor StartColor() const { return start_; }
  void SetStartColor(toolkit::TColor color);
  toolkit::TColor EndColor() const { return end_; }
  void SetEndColor(toolkit::TColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  toolkit::TColor start_ = 0x00FFFF;
  toolkit::TColor end_ = 0xFFFFFF;
};

}  // namespace veltrum::mainwindow
