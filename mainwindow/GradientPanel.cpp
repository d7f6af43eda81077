#include "mainwindow/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace veltrum::mainwindow {

TGradientPanel::TGradientPanel(QWidget* parent) : QWidget(parent) {}

void TGradientPanel::SetStartColor(toolkit::TColor color) {
  start_ = color;
  update();
}

void TGradientPanel::SetEndColor(toolkit::TColor color) {
  end_ = color;
  update();
}

void TGradientPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().topRight());
  gradient.setColorAt(0, toolkit::ToQColor(start_));
  gradient.setColorAt(1, toolkit::ToQColor(end_));
  painter.fillRect(rect(), gradient);
}

}  // namespace veltrum::mainwindow
