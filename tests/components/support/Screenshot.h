// Saves a widget's offscreen grab for a person to look at: into the suite's build folder,
// and also into VELTRUM_SHOTS_DIR when that is set (tests/support/Shots.h).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdlib>

#include "tests/support/Shots.h"

namespace veltrum::components::testing {

inline QImage GrabImage(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// How far apart two colours are: the sum of their channels' differences.
inline int ColourDistance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The grab saved, for the test to hold what it shows.
inline QImage SaveScreenshot(QWidget& widget, const QString& name) {
  QImage shot = GrabImage(widget);
  veltrum::testing::SaveTestShot(shot, name + QStringLiteral(".png"));
  return shot;
}

}  // namespace veltrum::components::testing
