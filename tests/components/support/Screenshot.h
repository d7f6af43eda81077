// Saves a widget's offscreen grab for a person to look at: into the suite's build folder,
// and also into VELTRUM_SHOTS_DIR when that is set.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "tests/support/Shots.h"

namespace veltrum::components::testing {

inline QImage GrabImage(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline void SaveScreenshot(QWidget& widget, const QString& name) {
  veltrum::testing::SaveTestShot(widget.grab().toImage(), name + QStringLiteral(".png"));
}

}  // namespace veltrum::components::testing
